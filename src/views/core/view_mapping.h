#pragma once
// Marker coordinates (hundredths of a millimetre, x along the length, y across
// the width) to view pixels and back. Per axis a pixel is
// RoundToInt(value x scale / (1 - shrinkage / 100)) - scroll + 2: shrinkage
// enlarges the picture so the drawn marker is the fabric before it shrinks.
#include "geometry/point.h"
#include "geometry/rect.h"

namespace views {

// The fixed gap between the view's edge and the marker's origin, in pixels.
inline constexpr int32_t kViewBorder = 2;

struct ViewMapping {
    double m_dScaleX = 1.0;  // pixels per hundredth of a millimetre, before shrinkage
    double m_dScaleY = 1.0;
    double m_dShrinkX = 0.0;  // percent, along the length
    double m_dShrinkY = 0.0;  // percent, across the width
    CPoint m_ptScroll;        // the view's copy of the scroll position, pixels

    // Scale with the shrinkage added. A shrinkage of 100 % divides by zero;
    // the marker definition keeps it below that.
    double kx() const { return m_dScaleX / (1.0 - m_dShrinkX / 100.0); }
    double ky() const { return m_dScaleY / (1.0 - m_dShrinkY / 100.0); }

    // All four convert in place and never allocate: they run for every drawn point.
    void MarkerToScreen(CPoint& p) const;
    // Each edge rounded on its own, then normalised, then offset by the border.
    void MarkerToScreenRect(CRect& r) const;
    void ScreenToMarker(CPoint& p) const;
    void ScreenToMarkerRect(CRect& r) const;
};

}  // namespace views
