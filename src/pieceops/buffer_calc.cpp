#include "pieceops/buffer_calc.h"

#include "geometry/polygon.h"
#include "geometry/rounding.h"

namespace {

// The buffer as the piece will store it (rounded half away from zero) holds
// every vertex of the outline and no edge of the two crosses the other.
bool encloses_outline(const std::vector<CDblPoint>& buffer, std::span<const CPoint> outline) {
    std::vector<CPoint> ring;
    ring.reserve(buffer.size());
    for (const CDblPoint& p : buffer) {
        const CPoint q(geometry::round_half_away(p.x), geometry::round_half_away(p.y));
        if (ring.empty() || ring.back() != q)
            ring.push_back(q);
    }
    while (ring.size() > 1 && ring.back() == ring.front())
        ring.pop_back();
    if (ring.size() < 3)
        return false;
    for (const CPoint& p : outline)
        if (geometry::point_in_polygon(ring.data(), ring.size(), p) < 0)
            return false;
    return !geometry::outlines_cross_properly(ring, std::vector<CPoint>(outline.begin(), outline.end()));
}

}  // namespace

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
    // Both constructions can cut into a piece whose spikes or notches are
    // narrower than twice the distance; such a buffer would let neighbours
    // overlap the piece, so it is not handed out. The side chains then fall
    // back to square corners, which cope with narrow notches.
    const bool grows_only = buffer.left >= 0 && buffer.top >= 0 && buffer.right >= 0 && buffer.bottom >= 0;
    const auto checked = [&](std::vector<CDblPoint> built) {
        if (grows_only && !built.empty() && !encloses_outline(built, outline))
            built.clear();
        return built;
    };
    const auto right_angle = [&] {
        return checked(CalcRightAngle(outline, buffer.left, buffer.top, buffer.right, buffer.bottom));
    };
    if (right_angle_pref == kRightAngle)
        return right_angle();
    std::vector<CDblPoint> by_sides =
        checked(CalcBySides(outline, buffer.left, buffer.top, buffer.right, buffer.bottom, unit_scale));
    if (by_sides.empty() && grows_only)
        return right_angle();
    return by_sides;
}

void CPttnBufferCalc::SetSideFlags(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_side_flags[0] = (m_side_mask & kLeft) && left >= 1;
    m_side_flags[1] = (m_side_mask & kRight) && right >= 1;
    m_side_flags[2] = (m_side_mask & kTop) && top >= 1;
    m_side_flags[3] = (m_side_mask & kBottom) && bottom >= 1;
}
