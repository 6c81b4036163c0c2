#include "geometry/polygon.h"

#include <algorithm>
#include <cmath>

#include "geometry/edge_sweep.h"
#include "geometry/exact.h"
#include "geometry/polyline.h"
#include "geometry/segment.h"

namespace geometry {
namespace {

constexpr double kPickTolerance = 3.0;

double projected_distance(CPoint p, CPoint a, CPoint b) {
    double d = 0;
    nearest_point_on_segment(p, a, b, d);
    return d;
}

int lenient_in_polygon(const CPoint* pts, std::size_t n, CPoint p) {
    if (n < 3)
        return 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (pts[i] == p || projected_distance(p, pts[i], pts[(i + 1) % n]) <= kPickTolerance)
            return 1;
    }
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint a = pts[i], b = pts[(i + 1) % n];
        // With integer y, "above y + 0.5" is "above y".
        if ((a.y > p.y) == (b.y > p.y))
            continue;
        // Crossing x beyond p.x, scaled by 2 (b.y - a.y) to stay in integers.
        const exact::Wide dy = exact::diff(b.y, a.y);
        const exact::Wide num = 2 * exact::Wide{exact::diff(a.x, p.x)} * dy +
                                exact::Wide{2 * int64_t{p.y} + 1 - 2 * int64_t{a.y}} * exact::diff(b.x, a.x);
        if ((num > 0) == (dy > 0) && num != 0)
            inside = !inside;
    }
    return inside ? 1 : 0;
}

}  // namespace

int point_in_polygon(const CPoint* pts, std::size_t n, CPoint p) {
    if (n == 0)
        return -1;
    if (n < 3) {
        return exact::on_segment(p, pts[0], pts[n - 1]) ? 0 : -1;
    }
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint a = pts[i], b = pts[(i + 1) % n];
        if ((a.y > p.y) == (b.y > p.y)) {
            // Not spanning p's height: only a horizontal edge or an end at that
            // height can hold p.
            if ((a.y == p.y || b.y == p.y) && exact::on_segment(p, a, b))
                return 0;
            continue;
        }
        // Spanning p's height: collinear means on the edge.
        const int c = exact::sign(exact::cross(a, b, p));
        if (c == 0)
            return 0;
        if ((c > 0) == (b.y > a.y))
            inside = !inside;
    }
    return inside ? 1 : -1;
}

int PtInPointList(CPoint p, const CPointList& list) {
    const auto v = list.ToVector();
    return lenient_in_polygon(v.data(), v.size(), p);
}

int PtInPointList(CPoint p, const CPoint* points, int count) {
    return count <= 0 ? 0 : lenient_in_polygon(points, static_cast<std::size_t>(count), p);
}

int PtInPointList(int32_t x, int32_t y, const CPointList& list) {
    const auto v = list.ToVector();
    return point_in_polygon(v.data(), v.size(), CPoint(x, y));
}

bool outlines_cross_properly(const std::vector<CPoint>& a, const std::vector<CPoint>& b) {
    const std::size_t na = a.size(), nb = b.size();
    return detail::any_edge_pair(detail::sweep_edges(a), detail::sweep_edges(b), [&](uint32_t i, uint32_t j) {
        return exact::segments_cross_properly(a[i], a[(i + 1) % na], b[j], b[(j + 1) % nb]);
    });
}

bool PointListsOverlap(const CPointList& la, const CPointList& lb) {
    const auto a = la.ToVector(), b = lb.ToVector();
    if (a.empty() || b.empty())
        return false;
    const CRect ra = GetPtListBoundRectEx(a), rb = GetPtListBoundRectEx(b);
    if (ra.right <= rb.left || rb.right <= ra.left || ra.bottom <= rb.top || rb.bottom <= ra.top)
        return false;
    const std::size_t na = a.size(), nb = b.size();
    const bool touch = detail::any_edge_pair(detail::sweep_edges(a), detail::sweep_edges(b), [&](uint32_t i, uint32_t j) {
        return exact::segments_touch(a[i], a[(i + 1) % na], b[j], b[(j + 1) % nb]);
    });
    if (touch)
        return true;
    // No boundary contact: one inside the other, or apart.
    return point_in_polygon(b.data(), nb, a[0]) >= 0 || point_in_polygon(a.data(), na, b[0]) >= 0;
}

}  // namespace geometry
