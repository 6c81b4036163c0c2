#include "geometry/overlap_check.h"

#include <algorithm>
#include <cmath>

#include "geometry/clip.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"

namespace {

int region_depth(const std::vector<CDblPoint>& region) {
    double l = region[0].x, r = l, t = region[0].y, b = t;
    for (const CDblPoint& p : region) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    return geometry::round_half_away(std::min(r - l, b - t));
}

bool all_vertices_within(const std::vector<CPoint>& vertices, const std::vector<CPoint>& ring) {
    return std::all_of(vertices.begin(), vertices.end(), [&](CPoint p) {
        return geometry::point_in_polygon(ring.data(), ring.size(), p) >= 0;
    });
}

}  // namespace

void COverlapCheck::SetOutlines(std::vector<CPoint> outline, std::vector<std::vector<CPoint>> others, CRect marker) {
    m_outline = std::move(outline);
    m_others = std::move(others);
    m_rcMarker = marker;
}

int COverlapCheck::FindOverlapRegions(int start) const {
    int result = start;
    if (m_outline.empty())
        return result;
    const CRect box = geometry::bound_rect_inclusive(m_outline);
    result = std::max({result, m_rcMarker.left - box.left, m_rcMarker.top - box.top, box.right - m_rcMarker.right,
                       box.bottom - m_rcMarker.bottom});
    for (const auto& other : m_others) {
        if (other.size() < 3)
            continue;
        const CRect ob = geometry::bound_rect_inclusive(other);
        if (ob.right <= box.left || box.right <= ob.left || ob.bottom <= box.top || box.bottom <= ob.top)
            continue;
        const bool crossing = geometry::outlines_cross_properly(m_outline, other);
        if (!crossing && all_vertices_within(other, m_outline) &&
            std::any_of(other.begin(), other.end(), [&](CPoint p) {
                return geometry::point_in_polygon(m_outline.data(), m_outline.size(), p) > 0;
            }))
            return kCovered;
        const auto regions = geometry::intersect_outlines(m_outline, other);
        if (crossing && regions.empty())
            return kNoRegion;
        for (const auto& region : regions)
            result = std::max(result, region_depth(region));
    }
    return result;
}
