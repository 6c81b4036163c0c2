#pragma once
// The editing core on a fixture marker, with a host that records what the
// core asked of the widgets.
#include <memory>
#include <vector>

#include "document/undo.h"
#include "views/core/marker_edit.h"
#include "view_fixture.h"

namespace view_test {

struct RecordingEditHost : views::EditHost {
    std::vector<const CPttn*> redrawn;
    int marker_invalidations = 0;
    int status_updates = 0;
    int beeps = 0;
    void RedrawPttnRect(CPttn& piece, bool) override { redrawn.push_back(&piece); }
    void InvalidateMarker(bool) override { ++marker_invalidations; }
    void UpdateMarkerStatus() override { ++status_updates; }
    void Beep() override { ++beeps; }
};

struct EditFixture : MarkerFixture {
    std::unique_ptr<CMarkerAppSettings> settings = make_settings();
    RecordingEditHost host;
    views::MarkerEdit edit{doc, *settings, host};

    explicit EditFixture(int32_t length = 100000, int32_t width = 50000) : MarkerFixture(length, width) {
        doc.m_def.m_length = length;
        doc.m_def.m_width = width;
    }

    // A placed rectangle taken from the box (its plies counted as placed).
    CPttn& take(int32_t x, int32_t y, int32_t w, int32_t h) {
        CPttn& p = place(x, y, w, h);
        p.m_pStylePttn->m_rows[0].remaining = 10;
        document::TakePttn(p, doc.m_def.m_plies);
        return p;
    }
    void select(std::initializer_list<CPttn*> pieces) {
        std::vector<CPttn*> list(pieces);
        doc.SelectOnMarker(&list);
    }
    std::vector<CPttn*> placed() const {
        std::vector<CPttn*> out;
        for (const auto& p : marker->m_placed)
            out.push_back(p.get());
        return out;
    }
};

}  // namespace view_test
