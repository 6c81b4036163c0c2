#pragma once
// Checks run before a marker is plotted, cut or printed. Each looks at the
// document's active marker, buffer marker and piece box, may ask the user
// through the document's Prompt, and returns 1 to go on or 0 to stop.
#include <cstdint>
#include <vector>

#include "geometry/rect.h"

class CMarkerDoc;
class CPttn;

namespace nesting {

// The "Preferences" switches the checks read (on when not 0).
struct OutputCheckSettings {
    int32_t WarnUnSymmetryBeforePlot = 1;
    int32_t WarnBufferPttnBeforePlot = 1;
    int32_t WarnUnNestedBeforePlot = 0;
    int32_t WarnDifferentMaterialBeforePlot = 1;
    int32_t SymmetricCutting = 1;
    int32_t ShowOverlapByNestBorder = 0;

    template <class Settings>
    static OutputCheckSettings Of(const Settings& s) {
        const auto& p = s.Preferences;
        return {p.WarnUnSymmetryBeforePlot, p.WarnBufferPttnBeforePlot, p.WarnUnNestedBeforePlot,
                p.WarnDifferentMaterialBeforePlot, p.SymmetricCutting, p.ShowOverlapByNestBorder};
    }
};

// What the checks need of the marker views.
class OutputCheckHost {
public:
    virtual ~OutputCheckHost() = default;
    // Takes the pieces off the marker, their quantities back to the piece
    // box, and refreshes the marker figures, the status panes and the
    // document's open dialogs.
    virtual void RemoveFromMarker(const std::vector<CPttn*>& pieces) = 0;
    // Repaints the marker view (and the buffer marker view).
    virtual void RepaintViews(bool buffer_too) = 0;
};

struct OutputChecks {
    CMarkerDoc& doc;
    OutputCheckHost& host;
    OutputCheckSettings settings;

    // 1 when every paired size is balanced; otherwise 0, the placed copies of
    // each unbalanced size appended to `out`, each once.
    int FindUnbalancedPairedPttns(std::vector<CPttn*>& out) const;
    int ConfirmSymmetricPttns();
    int ConfirmSymmetricCutPoints();
    int ConfirmPttnsInsideMarker();
    int IsSelectionInsideMarker() const;
    int ConfirmBufferMarkerEmpty();
    int ConfirmPieceBoxEmpty();
    int ConfirmSingleFabric();

    // The chains of the output commands; each stops at the first 0.
    // Plot: nothing is checked while an HP-GL drawing is shown.
    int ConfirmBeforePlot();
    int ConfirmBeforePrint();

    // The piece's rectangle the border checks measure.
    const CRect& piece_rect(const CPttn& piece) const;
};

// A piece lies far outside the marker (length x width) when it reaches
// beyond an edge by more than four fifths of its own width or height.
bool IsFarOutsideMarker(const CRect& piece, int32_t length, int32_t width);

}  // namespace nesting
