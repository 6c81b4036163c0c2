#pragma once
// The layout of the reference marker window: the scale that fits the shown
// marker's width to the window's height, and the horizontal scroll range
// when its length then runs past the window. Pixels; marker values in
// 0.01 mm.
#include <cstdint>

#include "geometry/rect.h"

namespace controls {

enum class ScrollCode { LineLeft, LineRight, PageLeft, PageRight, ThumbTrack, Other };

class MarkerViewLayout {
public:
    // Lays the miniature out in a client area of `client_width` x
    // `client_height` below a title ending at `title_bottom`; `bar_height`
    // is what the scroll bar takes from the bottom when it is shown. A client
    // of 10 pixels or less either way keeps the layout as it was; a width or
    // length of 0 or less lays nothing out (the window draws nothing).
    void Layout(int32_t client_width, int32_t client_height, int32_t title_bottom, int32_t bar_height,
                int32_t marker_width, int32_t marker_length);
    // The new position for a scroll request; true when it changed.
    bool Scroll(ScrollCode code, int32_t thumb);

    bool usable() const { return m_usable; }
    bool bar_shown() const { return m_bar; }
    double scale() const { return m_scale; }
    const CRect& area() const { return m_area; }
    int32_t scroll_max() const { return m_max; }
    int32_t scroll_pos() const { return m_pos; }
    // The pixel of the marker origin: the area's corner less the scroll
    // position while the bar is shown.
    CPoint origin() const { return CPoint(m_area.left - (m_bar ? m_pos : 0), m_area.top); }

private:
    bool m_usable = false;
    bool m_bar = false;
    double m_scale = 0.0;
    CRect m_area;
    int32_t m_max = 0;
    int32_t m_pos = 0;
};

}  // namespace controls
