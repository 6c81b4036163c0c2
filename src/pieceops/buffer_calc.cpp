#include "pieceops/buffer_calc.h"

std::vector<CDblPoint> CPttnBufferCalc::Calc(std::span<const CPoint> outline, CRect buffer, int32_t unit_scale,
                                             int32_t right_angle_pref) {
    SetSideFlags(buffer.left, buffer.top, buffer.right, buffer.bottom);
    if (buffer.left <= 0 && buffer.top <= 0 && buffer.right <= 0 && buffer.bottom <= 0) {
        std::vector<CDblPoint> copy;
        copy.reserve(outline.size());
        for (const CPoint& p : outline)
            copy.emplace_back(p);
        return copy;
    }
    if (right_angle_pref == kRightAngle)
        return CalcRightAngle(outline, buffer.left, buffer.top, buffer.right, buffer.bottom);
    return CalcBySides(outline, buffer.left, buffer.top, buffer.right, buffer.bottom, unit_scale);
}

void CPttnBufferCalc::SetSideFlags(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_side_flags[0] = (m_side_mask & kLeft) && left >= 1;
    m_side_flags[1] = (m_side_mask & kRight) && right >= 1;
    m_side_flags[2] = (m_side_mask & kTop) && top >= 1;
    m_side_flags[3] = (m_side_mask & kBottom) && bottom >= 1;
}
