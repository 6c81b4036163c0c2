#pragma once
// A document with one active marker and rectangular pieces placed on it,
// built in code for the marker view tests.
#include <memory>
#include <string>
#include <vector>

#include "appcore/marker_app_settings.h"
#include "document/marker_doc.h"
#include "model/pttn.h"
#include "model/style.h"
#include "platform/prompt.h"
#include "platform/string_table.h"

namespace view_test {

// Settings at their defaults with the unit names the status texts use.
inline std::unique_ptr<CMarkerAppSettings> make_settings() {
    auto s = std::make_unique<CMarkerAppSettings>(appcore::SettingsFiles::in_folder("/nonexistent"));
    for (size_t i = 0; i < 6; ++i)
        s->m_strLengthUnitNames[i] = platform::strings().get(20265 + static_cast<int>(i));
    s->SetDefaultColors();
    return s;
}

struct MarkerFixture {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc{prompt};
    CMarker* marker = nullptr;
    CStyle* style = nullptr;

    // A marker `length` x `width` (hundredths of a millimetre) with one
    // style of one size "M" whose order asks for `sets` sets.
    explicit MarkerFixture(int32_t length = 100000, int32_t width = 50000, int sets = 1) {
        auto m = std::make_unique<CMarker>();
        m->m_def.m_length = length;
        m->m_def.m_width = width;
        auto st = std::make_unique<CStyle>();
        st->m_nResolution = 100;
        st->m_strName = "style";
        st->SetSizeCount(1);
        st->m_arSizeNames[0] = "M";
        st->m_arSets[0] = sets;
        style = st.get();
        m->m_styles.push_back(std::move(st));
        marker = doc.m_set.Add(std::move(m));
        doc.ActivateMarker(0);
    }

    // A w x h rectangle placed with its top-left corner at (x, y).
    CPttn& place(int32_t x, int32_t y, int32_t w, int32_t h, int set = 1) {
        return place_polygon({{0, 0}, {w, 0}, {w, h}, {0, h}}, x, y, set);
    }

    // A piece of these outline points (style units, a hundredth of a
    // millimetre) placed with its origin at (x, y).
    CPttn& place_polygon(const std::vector<CPoint>& points, int32_t x, int32_t y, int set = 1) {
        auto piece = std::make_unique<CPttn>();
        piece->m_strPttnName = "piece" + std::to_string(style->m_plstPttns.size());
        piece->SetRowCount(1);
        CPttnElement outline(model::kElemOutline);
        for (const CPoint& p : points) {
            CGradedItem item;
            item.AddSize(0, p.x, p.y);
            outline.m_listItems.push_back(item);
        }
        piece->m_arOutline.push_back(outline);
        CPttn* source = style->AddPttn(std::move(piece));
        std::unique_ptr<CPttn> copy = source->CloneRows(0, true);
        copy->m_offset_x = x;
        copy->m_offset_y = y;
        copy->m_iQueue = set;
        copy->Rebuild();
        CPttn& placed = *copy;
        marker->m_placed.push_back(std::move(copy));
        return placed;
    }
};

// One graded point of an element at size row 0: its code and position, or
// a value in x.
struct ElementItem {
    int32_t code, x, y;
};

// An element of the items added to the piece; `outer`: it lies on the cut
// outline's side, not the net line's.
inline CPttnElement& add_element(CPttn& piece, int type, const std::vector<ElementItem>& items, bool outer = true) {
    auto e = std::make_unique<CPttnElement>(type);
    for (const ElementItem& i : items) {
        CGradedItem g;
        g.AddSize(i.code, i.x, i.y);
        e->m_listItems.push_back(g);
    }
    e->ResizeRows(1);
    e->m_arOnOutline[0] = outer ? 1 : 0;
    return *piece.AddElement(std::move(e));
}

}  // namespace view_test
