#include "geometry/overlap_polygon.h"

#include <algorithm>

#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"

namespace geometry {

int32_t overlap_allowance(double max_overlap_mm) {
    return RoundToInt(max_overlap_mm * 100) + 21;
}

}  // namespace geometry

namespace {

constexpr int32_t kProbe = 2;

bool boxes_meet(const CRect& a, const CRect& b) {
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

// Box holding its right and bottom edges, as the outline's own box does.
bool in_box(const CRect& box, CPoint p) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

bool vertex_strictly_inside(const std::vector<CPoint>& vertices, const std::vector<CPoint>& ring, const CRect& box) {
    return std::any_of(vertices.begin(), vertices.end(), [&](CPoint p) {
        return in_box(box, p) && geometry::point_in_polygon(ring.data(), ring.size(), p) > 0;
    });
}

// A vertex of `vertices` on the boundary of `ring` with a probe point around
// it strictly inside both outlines.
bool boundary_vertex_overlaps(const std::vector<CPoint>& vertices, const std::vector<CPoint>& ring, const CRect& box) {
    for (CPoint p : vertices) {
        if (!in_box(box, p) || geometry::point_in_polygon(ring.data(), ring.size(), p) != 0)
            continue;
        for (int dx = -kProbe; dx <= kProbe; dx += kProbe) {
            for (int dy = -kProbe; dy <= kProbe; dy += kProbe) {
                if (dx == 0 && dy == 0)
                    continue;
                const CPoint q(p.x + dx, p.y + dy);
                if (geometry::point_in_polygon(ring.data(), ring.size(), q) > 0 &&
                    geometry::point_in_polygon(vertices.data(), vertices.size(), q) > 0)
                    return true;
            }
        }
    }
    return false;
}

bool meet(const std::vector<CPoint>& a, const CRect& ra, const std::vector<CPoint>& b, const CRect& rb) {
    if (!boxes_meet(ra, rb))
        return false;
    return geometry::outlines_cross_properly(a, b) || vertex_strictly_inside(a, b, rb) || vertex_strictly_inside(b, a, ra);
}

}  // namespace

void COverlapPolygon::SetPoints(const CPoint* points, int count) {
    m_points.assign(points, points + std::max(count, 0));
    m_rcBound = geometry::bound_rect_inclusive(m_points);
}

void COverlapPolygon::Clear() {
    m_points.clear();
    m_points.shrink_to_fit();
    m_rcBound = CRect();
}

bool COverlapPolygon::Overlaps(const COverlapPolygon& other, int32_t allowance) const {
    if (m_points.empty() || other.m_points.empty() || !boxes_meet(m_rcBound, other.m_rcBound))
        return false;
    if (geometry::outlines_cross_properly(m_points, other.m_points)) {
        std::vector<CPoint> moved(other.m_points.size());
        for (int sx = -1; sx <= 1; ++sx) {
            for (int sy = -1; sy <= 1; ++sy) {
                if (sx == 0 && sy == 0)
                    continue;
                const int32_t dx = sx * allowance, dy = sy * allowance;
                std::transform(other.m_points.begin(), other.m_points.end(), moved.begin(),
                               [&](CPoint p) { return CPoint(p.x + dx, p.y + dy); });
                CRect box = other.m_rcBound;
                box.OffsetRect(dx, dy);
                if (!meet(m_points, m_rcBound, moved, box))
                    return false;
            }
        }
        return true;
    }
    const CRect& mine = m_rcBound;
    const CRect& theirs = other.m_rcBound;
    return vertex_strictly_inside(m_points, other.m_points, theirs) ||
           vertex_strictly_inside(other.m_points, m_points, mine) ||
           boundary_vertex_overlaps(m_points, other.m_points, theirs) ||
           boundary_vertex_overlaps(other.m_points, m_points, mine);
}

int COverlapPolygon::PtInPolygon(int32_t x, int32_t y) const {
    return geometry::point_in_polygon(m_points.data(), m_points.size(), CPoint(x, y));
}
