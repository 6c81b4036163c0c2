#include "views/core/marker_rects.h"

#include <algorithm>

#include "document/marker_doc.h"
#include "views/core/output_primitives.h"
#include "views/core/pttn_colors.h"

namespace views {

namespace {

constexpr size_t kRectColor = 11;

// Each rectangle that starts before `cut_off`, its right side moved back to it.
template <class Draw>
void each_rect(const CMarkerDoc& doc, int32_t cut_off, Draw draw) {
    if (!doc.m_annotations)
        return;
    for (CRect r : doc.m_annotations->rects) {
        if (r.left > cut_off)
            continue;
        r.right = std::min(r.right, cut_off);
        draw(r);
    }
}

}  // namespace

void DrawMarkerRects(DrawOutput& out, const CMarkerDoc& doc, const ViewSettings& settings) {
    const bool printing = out.is_printing();
    const Pen kept = out.pen();
    out.set_pen(printing && !settings.Preferences.PrintColor ? Pen{kPenDot, 1, 0}
                                                              : Pen{kPenSolid, 1, SchemeColor(settings, kRectColor)});
    each_rect(doc, printing ? doc.m_figures.used_length : doc.m_def.m_length, [&](const CRect& r) {
        OutputMoveTo(out, {r.left, r.bottom});
        OutputLineTo(out, {r.left, r.top});
        OutputLineTo(out, {r.right, r.top});
        OutputLineTo(out, {r.right, r.bottom});
        OutputLineTo(out, {r.left, r.bottom});
    });
    out.set_pen(kept);
}

void PlotMarkerRects(DrawOutput& out, const CMarkerDoc& doc) {
    each_rect(doc, doc.m_figures.used_length, [&](const CRect& r) {
        OutputMoveTo(out, {r.left, r.top});
        OutputLineTo(out, {r.right, r.top});
        OutputLineTo(out, {r.right, r.bottom});
        OutputLineTo(out, {r.left, r.bottom});
        OutputLineTo(out, {r.left, r.top});
    });
}

}  // namespace views
