#include "views/core/view_mapping.h"

#include "geometry/rounding.h"

namespace views {

using geometry::RoundToInt;

void ViewMapping::MarkerToScreen(CPoint& p) const {
    p.x = RoundToInt(p.x * kx()) - m_ptScroll.x + kViewBorder;
    p.y = RoundToInt(p.y * ky()) - m_ptScroll.y + kViewBorder;
}

void ViewMapping::MarkerToScreenRect(CRect& r) const {
    const double sx = kx();
    const double sy = ky();
    r = CRect(RoundToInt(r.left * sx) - m_ptScroll.x, RoundToInt(r.top * sy) - m_ptScroll.y,
              RoundToInt(r.right * sx) - m_ptScroll.x, RoundToInt(r.bottom * sy) - m_ptScroll.y);
    r.NormalizeRect();
    r.OffsetRect(kViewBorder, kViewBorder);
}

void ViewMapping::ScreenToMarker(CPoint& p) const {
    p.Offset(-kViewBorder, -kViewBorder);
    p.x = RoundToInt((p.x + m_ptScroll.x) / kx());
    p.y = RoundToInt((p.y + m_ptScroll.y) / ky());
}

void ViewMapping::ScreenToMarkerRect(CRect& r) const {
    CPoint a = r.TopLeft();
    CPoint b = r.BottomRight();
    ScreenToMarker(a);
    ScreenToMarker(b);
    r = CRect(a, b);
    r.NormalizeRect();
}

}  // namespace views
