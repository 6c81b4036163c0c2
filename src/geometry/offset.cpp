#include "geometry/offset.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/edge_sweep.h"
#include "geometry/exact.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"

namespace geometry {
namespace {

constexpr double kMitreLimit = 10.0;

CPoint rounded(double x, double y) {
    return {RoundToInt(x), RoundToInt(y)};
}

struct Line {
    double x0, y0, x1, y1;
};

bool cross_lines(const Line& a, const Line& b, double& x, double& y) {
    const double rx = a.x1 - a.x0, ry = a.y1 - a.y0, sx = b.x1 - b.x0, sy = b.y1 - b.y0;
    const double den = rx * sy - ry * sx;
    if (std::fabs(den) < 1e-12 * (std::hypot(rx, ry) * std::hypot(sx, sy)))
        return false;
    const double t = ((b.x0 - a.x0) * sy - (b.y0 - a.y0) * sx) / den;
    x = a.x0 + t * rx;
    y = a.y0 + t * ry;
    return true;
}

// A crossing of edges i and j (not neighbours) of the list, if any.
bool find_self_crossing(const std::vector<CPoint>& v, bool closed, std::size_t& i, std::size_t& j) {
    const std::size_t n = v.size();
    auto edges = detail::sweep_edges(v);
    if (!closed)
        std::erase_if(edges, [n](const detail::SweepEdge& e) { return e.index == n - 1; });
    return detail::any_edge_pair(edges, edges, [&](uint32_t a, uint32_t b) {
        if (a > b)
            std::swap(a, b);
        if (a == b)
            return false;
        const bool adjacent = b == a + 1 || (closed && a == 0 && b == n - 1);
        if (adjacent)
            return false;
        if (!exact::segments_cross_properly(v[a], v[(a + 1) % n], v[b], v[(b + 1) % n]))
            return false;
        i = a;
        j = b;
        return true;
    });
}

}  // namespace

void OffsetPolyline(const CPointList& in, double d_start, double d_end, int side, CPointList& out) {
    CPointList compact = in;
    CompactPointList(compact);
    const auto v = compact.ToVector();
    if (v.size() < 2) {
        out = compact;
        return;
    }
    std::vector<double> at(v.size(), 0.0);  // arc length at each vertex
    for (std::size_t k = 1; k < v.size(); ++k)
        at[k] = at[k - 1] + std::hypot(double(v[k].x) - v[k - 1].x, double(v[k].y) - v[k - 1].y);
    const double total = at.back();
    const auto dist_at = [&](std::size_t k) {
        return total > 0 ? d_start + (d_end - d_start) * at[k] / total : d_start;
    };
    const double sign = side == 1 ? 1.0 : -1.0;
    std::vector<Line> lines;
    for (std::size_t k = 1; k < v.size(); ++k) {
        const double dx = double(v[k].x) - v[k - 1].x, dy = double(v[k].y) - v[k - 1].y;
        const double len = std::hypot(dx, dy);
        const double nx = sign * dy / len, ny = -sign * dx / len;
        const double d0 = dist_at(k - 1), d1 = dist_at(k);
        lines.push_back({v[k - 1].x + nx * d0, v[k - 1].y + ny * d0, v[k].x + nx * d1, v[k].y + ny * d1});
    }
    CPointList result;
    const auto add = [&](CPoint p) {
        if (result.IsEmpty() || result.GetTail() != p)
            result.AddTail(p);
    };
    add(rounded(lines.front().x0, lines.front().y0));
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const Line& a = lines[k - 1];
        const Line& b = lines[k];
        const double reach = kMitreLimit * std::max(std::fabs(dist_at(k)), 1.0);
        double x = 0, y = 0;
        if (cross_lines(a, b, x, y) && std::hypot(x - v[k].x, y - v[k].y) <= reach) {
            add(rounded(x, y));
        } else {
            add(rounded(a.x1, a.y1));
            add(rounded(b.x0, b.y0));
        }
    }
    add(rounded(lines.back().x1, lines.back().y1));
    out = std::move(result);
}

void RemoveSelfLoops(CPointList& list, int close) {
    std::vector<CPoint> v = list.ToVector();
    const bool closed = close != 0;
    // Every cut removes at least one vertex, so this ends.
    for (std::size_t guard = v.size(); guard > 0 && v.size() > 3; --guard) {
        std::size_t i = 0, j = 0;
        if (!find_self_crossing(v, closed, i, j))
            break;
        const std::size_t n = v.size();
        const CPoint a = v[i], b = v[(i + 1) % n], c = v[j], d = v[(j + 1) % n];
        const exact::Wide den = exact::cross_dir(a, b, c, d);
        const exact::Wide num = exact::cross_dir(a, c, c, d);
        const CPoint x = rounded(exact::lerp(a.x, b.x, num, den), exact::lerp(a.y, b.y, num, den));
        std::vector<CPoint> loop{x};
        loop.insert(loop.end(), v.begin() + static_cast<std::ptrdiff_t>(i) + 1, v.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        std::vector<CPoint> rest(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        rest.push_back(x);
        rest.insert(rest.end(), v.begin() + static_cast<std::ptrdiff_t>(j) + 1, v.end());
        if (closed && std::fabs(PolygonArea(loop)) > std::fabs(PolygonArea(rest)))
            v = std::move(loop);
        else
            v = std::move(rest);
    }
    CPointList out;
    for (CPoint p : v) {
        if (out.IsEmpty() || out.GetTail() != p)
            out.AddTail(p);
    }
    if (closed && out.GetCount() >= 2 && out.GetHead() == out.GetTail())
        out.RemoveTail();
    list = std::move(out);
}

}  // namespace geometry
