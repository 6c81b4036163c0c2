#include "controls/core/marker_view_layout.h"

#include <algorithm>

#include "geometry/rounding.h"

namespace controls {

void MarkerViewLayout::Layout(int32_t cw, int32_t ch, int32_t title_bottom, int32_t bar_height, int32_t W,
                              int32_t L) {
    if (cw <= 10 || ch <= 10)
        return;
    if (W <= 0 || L <= 0) {
        // No usable scale: the window shows nothing for such a marker.
        *this = MarkerViewLayout{};
        return;
    }
    m_bar = false;
    m_pos = 0;
    m_max = 0;
    CRect area(5, title_bottom + 3, cw - 5, ch - 3);
    if (area.top >= area.bottom) {
        m_usable = false;
        return;
    }
    m_area = area;
    m_usable = true;
    m_scale = static_cast<double>(area.Height()) / W;
    if (static_cast<double>(area.Width()) / L >= m_scale)
        return;
    // Too long: the bar takes its height and the scale follows the smaller area.
    area = CRect(5, title_bottom + 3, cw - 5, ch - bar_height - 5);
    if (area.top >= area.bottom) {
        m_usable = false;
        return;
    }
    m_bar = true;
    m_area = area;
    m_scale = static_cast<double>(area.Height()) / W;
    m_max = std::max(0, geometry::RoundToInt(L * m_scale - area.Width()));
}

bool MarkerViewLayout::Scroll(ScrollCode code, int32_t thumb) {
    const int32_t w = m_area.Width();
    const int32_t line = geometry::RoundToInt(w / 8.0);
    const int32_t page = geometry::RoundToInt(4.0 * w / 5.0);
    int32_t pos = m_pos;
    switch (code) {
    case ScrollCode::LineLeft: pos = std::max(0, m_pos - line); break;
    case ScrollCode::LineRight: pos = std::min(m_max, m_pos + line); break;
    case ScrollCode::PageLeft: pos = std::max(0, m_pos - page); break;
    case ScrollCode::PageRight: pos = std::min(m_max, m_pos + page); break;
    case ScrollCode::ThumbTrack: pos = std::clamp(thumb, 0, m_max); break;
    case ScrollCode::Other: break;
    }
    if (pos == m_pos)
        return false;
    m_pos = pos;
    return true;
}

}  // namespace controls
