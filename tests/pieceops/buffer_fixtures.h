#pragma once
// Outlines and ring comparisons shared by the buffer tests.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/dbl_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "geometry/rounding.h"

namespace pieceops_test {

// A rectangle in the piece orientation (rightwards along its top).
inline std::vector<CPoint> rect_outline(int32_t l, int32_t t, int32_t r, int32_t b) {
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

// Each coordinate rounded half away from zero, consecutive repeats and a
// closing repeat of the first point dropped.
inline std::vector<CPoint> as_points(const std::vector<CDblPoint>& pts) {
    std::vector<CPoint> out;
    for (const CDblPoint& p : pts) {
        const CPoint q(geometry::round_half_away(p.x), geometry::round_half_away(p.y));
        if (out.empty() || out.back() != q)
            out.push_back(q);
    }
    while (out.size() > 1 && out.back() == out.front())
        out.pop_back();
    return out;
}

inline std::vector<CPoint> open_ring(std::vector<CPoint> pts) {
    while (pts.size() > 1 && pts.back() == pts.front())
        pts.pop_back();
    return pts;
}

// The same cyclic sequence in the same direction, from any start.
inline bool same_ring(std::vector<CPoint> a, std::vector<CPoint> b) {
    a = open_ring(std::move(a));
    b = open_ring(std::move(b));
    if (a.size() != b.size())
        return false;
    if (a.empty())
        return true;
    for (std::size_t s = 0; s < b.size(); ++s) {
        bool all = true;
        for (std::size_t i = 0; i < a.size() && all; ++i)
            all = a[i] == b[(s + i) % b.size()];
        if (all)
            return true;
    }
    return false;
}

inline std::string describe(const std::vector<CPoint>& pts) {
    std::ostringstream s;
    for (const CPoint& p : pts)
        s << "(" << p.x << ", " << p.y << ") ";
    return s.str();
}

// Every vertex of `inner` inside or on `outer`, and no edges crossing.
inline bool encloses(const std::vector<CPoint>& outer, const std::vector<CPoint>& inner) {
    const std::vector<CPoint> o = open_ring(outer);
    if (o.size() < 3)
        return false;
    for (const CPoint& p : inner)
        if (geometry::point_in_polygon(o.data(), o.size(), p) < 0)
            return false;
    return !geometry::outlines_cross_properly(o, inner);
}

}  // namespace pieceops_test
