#include "geometry/outline_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"

namespace geometry {
namespace {

constexpr double kPlaceTolerance = 5.0;
constexpr double kTrimFactor = 0.05;

bool walk_from(const CPointList& list, CPoint p, double d, CPoint& out) {
    const auto v = list.ToVector();
    const auto spot = locate_on_outline(v, true, p, kPlaceTolerance);
    if (!spot)
        return false;
    const std::size_t n = v.size();
    std::vector<CPoint> ring{spot->point};
    const std::size_t e = static_cast<std::size_t>(spot->edge);
    if (d >= 0) {
        for (std::size_t k = 1; k <= n; ++k) {
            const CPoint q = v[(e + k) % n];
            if (!(spot->node && k == n))
                ring.push_back(q);
        }
    } else {
        const std::size_t first = spot->node ? 1 : 0;
        for (std::size_t k = first; k < n; ++k)
            ring.push_back(v[(e + n - k) % n]);
        if (!spot->node)
            ring.push_back(v[(e + 1) % n]);
    }
    out = point_at_arc_length(ring, true, std::fabs(d));
    return true;
}

// Places p on the ring `v`: its vertex index, inserting the located point
// after its edge when p is not a vertex. -1 when too far.
int place_on_ring(std::vector<CPoint>& v, CPoint p, double tolerance) {
    const auto spot = locate_on_outline(v, true, p, tolerance);
    if (!spot)
        return -1;
    if (spot->node)
        return spot->edge;
    const auto at = static_cast<std::ptrdiff_t>(spot->edge) + 1;
    v.insert(v.begin() + at, spot->point);
    return static_cast<int>(at);
}

// The head part (up to the point, then the point) or the tail part (the point,
// then the rest).
void trim_polyline(double u, const CPointList& list, CPoint point, bool head, CPointList& out) {
    const auto v = list.ToVector();
    if (!v.empty() && v.front() == point && v.back() == point) {
        out = list;
        return;
    }
    CPointList part;
    const auto spot = locate_on_outline(v, false, point, kTrimFactor * u);
    if (spot && v.size() >= 2) {
        const auto edge = static_cast<std::size_t>(spot->edge);
        if (head) {
            for (std::size_t k = 0; k < (spot->node ? edge : edge + 1); ++k)
                part.AddTail(v[k]);
            part.AddTail(point);
        } else {
            part.AddTail(point);
            for (std::size_t k = edge + 1; k < v.size(); ++k)
                part.AddTail(v[k]);
        }
    }
    out = std::move(part);
}

}  // namespace

double arc_length(const std::vector<CPoint>& v, bool closed) {
    const std::size_t n = v.size();
    const std::size_t edges = n < 2 ? 0 : (closed ? n : n - 1);
    double total = 0;
    for (std::size_t i = 0; i < edges; ++i)
        total += std::hypot(double(v[(i + 1) % n].x) - v[i].x, double(v[(i + 1) % n].y) - v[i].y);
    return total;
}

CPoint point_at_arc_length(const std::vector<CPoint>& v, bool closed, double s) {
    const std::size_t n = v.size();
    if (n == 0)
        return {};
    const double total = arc_length(v, closed);
    if (!(total > 0))
        return v[0];
    if (closed)
        s = std::fmod(s, total);
    const std::size_t edges = closed ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        const CPoint a = v[i], b = v[(i + 1) % n];
        const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        if (s <= len && len > 0) {
            const double t = s / len;
            return {RoundToInt(a.x + t * (double(b.x) - a.x)), RoundToInt(a.y + t * (double(b.y) - a.y))};
        }
        s -= len;
    }
    return closed ? v[0] : v[n - 1];
}

std::optional<OutlineSpot> locate_on_outline(const std::vector<CPoint>& v, bool closed, CPoint p, double tolerance,
                                             bool later_wins) {
    const auto hit = std::find(v.begin(), v.end(), p);
    if (hit != v.end())
        return OutlineSpot{p, 0, static_cast<int>(hit - v.begin()), true};
    const std::size_t n = v.size();
    const std::size_t edges = n < 2 ? 0 : (closed ? n : n - 1);
    std::optional<OutlineSpot> best;
    for (std::size_t i = 0; i < edges; ++i) {
        double d = 0;
        const CDblPoint f = nearest_point_on_segment(p, v[i], v[(i + 1) % n], d);
        if (d > tolerance)
            continue;
        if (!best || d < best->distance || (later_wins && d == best->distance))
            best = OutlineSpot{{RoundToInt(f.x), RoundToInt(f.y)}, d, static_cast<int>(i), false};
    }
    return best;
}

int NearestPointOnPolyline(const CPointList& list, CPoint p, CPoint& out, double& distance) {
    if (list.IsEmpty())
        return 0;
    const auto v = list.ToVector();
    if (v.size() == 1) {
        out = v[0];
        distance = std::hypot(double(v[0].x) - p.x, double(v[0].y) - p.y);
        return 1;
    }
    const auto spot = locate_on_outline(v, false, p, std::numeric_limits<double>::infinity());
    out = spot->point;
    distance = spot->distance;
    return 1;
}

int NearestPointOnPolyline(const CPointList& list, double search, CPoint p, CPoint& out, double& distance, int& edge) {
    const auto v = list.ToVector();
    if (v.size() < 2)
        return 0;
    const auto spot = locate_on_outline(v, false, p, search);
    if (!spot)
        return 0;
    out = spot->point;
    distance = spot->distance;
    edge = spot->edge;
    return 1;
}

bool IntersectLineWithOutline(const CPointList& list, double tolerance, int32_t x, int32_t y, CPoint& out) {
    int edge = 0;
    return NearestPointOnOutline(list, tolerance, CPoint(x, y), out, edge) != 0;
}

int NearestPointOnOutline(const CPointList& list, double distance, CPoint p, CPoint& out, int& edge) {
    const auto v = list.ToVector();
    if (v.size() < 3)
        return 0;
    const auto spot = locate_on_outline(v, true, p, distance, true);
    if (!spot)
        return 0;
    out = spot->point;
    edge = spot->edge;
    return 1;
}

int IntersectSegWithPolyline(const CPointList& list, double tolerance, CPoint p) {
    const auto v = list.ToVector();
    if (v.size() < 2)
        return 0;
    return locate_on_outline(v, false, p, tolerance) ? 1 : 0;
}

bool InsertPointOnOutline(const CPointList& list, CPoint p, double d, CPoint& out) {
    return walk_from(list, p, d, out);
}

int PointAlongOutline(const CPointList& list, CPoint p, double d, CPoint& out) {
    return walk_from(list, p, d, out) ? 1 : 0;
}

int ExtractOutlinePart(double u, const CPointList& outline, CPoint p1, CPoint p2, CPointList& out) {
    std::vector<CPoint> v = outline.ToVector();
    if (v.size() < 3)
        return 0;
    if (PolygonArea(v) < 0)
        std::reverse(v.begin(), v.end());
    const double tolerance = kTrimFactor * u;
    int i1 = place_on_ring(v, p1, tolerance);
    if (i1 < 0)
        return 0;
    const std::size_t before = v.size();
    const int i2 = place_on_ring(v, p2, tolerance);
    if (i2 < 0)
        return 0;
    if (v.size() != before && i2 <= i1)
        ++i1;
    const std::size_t n = v.size();
    CPointList part;
    std::size_t k = static_cast<std::size_t>(i1);
    part.AddTail(v[k]);
    do {
        k = (k + 1) % n;
        if (part.GetTail() != v[k])
            part.AddTail(v[k]);
    } while (k != static_cast<std::size_t>(i2));
    out = std::move(part);
    return 1;
}

void TrimPolylineEnd(double u, const CPointList& list, CPoint point, CPointList& out) {
    trim_polyline(u, list, point, true, out);
}

void TrimPolylineStart(double u, const CPointList& list, CPoint point, CPointList& out) {
    trim_polyline(u, list, point, false, out);
}

}  // namespace geometry
