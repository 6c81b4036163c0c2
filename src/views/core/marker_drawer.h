#pragma once
// What the marker view paints, in order: the marker background inside the
// margins, the placed pieces that meet the update rectangle, the stripe
// lines, the used-length line, the guide lines, the page-break lines and the
// marker's rectangles, with the margins and the marker frame first. Everything goes through a screen
// DrawOutput (one with a mapping); the plot and print code reuse the pieces.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "views/core/draw_output.h"
#include "views/core/pttn_drawer.h"

class CMarkerDoc;

namespace views {

class MarkerDrawer {
public:
    // Neither is owned. Nothing is drawn until a document is set.
    MarkerDrawer(const ViewSettings& settings, PttnDrawer& pieces);
    void set_document(CMarkerDoc* doc) { m_doc = doc; }

    // The whole paint for an update rectangle in pixels.
    void OnDraw(DrawOutput& out, const CRect& update);
    void DrawMarginsAndFrame(DrawOutput& out, bool bExport);
    // The marker background inside the margins, then every piece whose
    // mapped buffer rectangle meets the update rectangle.
    void DrawPieces(DrawOutput& out, const CRect& update);
    void DrawStripeLines(DrawOutput& out);
    void DrawGuideLines(DrawOutput& out);
    void DrawPageBreakLines(DrawOutput& out);
    // The used-length line (and the used-width and previous-length lines
    // when the settings ask for them).
    void DrawUsedLengthLines(DrawOutput& out);

    // End points of stripe line d of the horizontal (vertical) family within
    // the rectangle; appended to `out`, their number returned.
    size_t GetStripeSegmentH(std::vector<CPoint>& out, const CRect& r, int d) const;
    size_t GetStripeSegmentV(std::vector<CPoint>& out, const CRect& r, int d) const;

    bool m_bPlotPreview = false;
    // The marker texts (pttn_texts.h), drawn under or over the stripe lines
    // as "MarkTextOnTop" asks. Unset: none.
    std::function<void(DrawOutput&)> m_draw_marker_texts;
    // How many pieces the last DrawPieces drew (the rest missed the update rectangle).
    size_t m_drawn = 0;

private:
    size_t stripe_segment(std::vector<CPoint>& out, const CRect& r, int d, bool horizontal) const;
    void stripe_family(DrawOutput& out, const CRect& r, bool horizontal);

    const ViewSettings m_settings;
    CMarkerDoc* m_doc = nullptr;
    PttnDrawer& m_pieces;
};

}  // namespace views
