#pragma once
// Exact integer predicates on simple polygons, independent of the engine's
// own point and crossing tests so that they can judge them: point in
// polygon, interiors meeting, and one polygon lying within another (holes
// respected). Cross products are taken in 128 bits; points on a boundary
// are decided exactly, never by a tolerance.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/geometry/primitives.h"

namespace exact_regions {

using qlk::point_t;

// Coordinates doubled, so that midpoints between integer points stay exact.
struct pt2 {
    int64_t x, y;
};
using loop2 = std::vector<pt2>;

inline loop2 doubled(const std::vector<point_t>& loop, point_t shift = {0, 0}) {
    loop2 out;
    out.reserve(loop.size());
    for (point_t p : loop)
        out.push_back({2 * (int64_t{p.x} + shift.x), 2 * (int64_t{p.y} + shift.y)});
    return out;
}

inline int sign_of(__int128 v) { return (v > 0) - (v < 0); }

inline int orient(pt2 a, pt2 b, pt2 c) {
    return sign_of(static_cast<__int128>(b.x - a.x) * (c.y - a.y) - static_cast<__int128>(b.y - a.y) * (c.x - a.x));
}

// p on the closed segment [a, b].
inline bool on_segment(pt2 a, pt2 b, pt2 p) {
    return orient(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

enum where { on_boundary = 0, inside = 1, outside = 2 };

// Winding number with exact side tests; either orientation of the loop.
inline where locate(const loop2& loop, pt2 p) {
    const size_t n = loop.size();
    int winding = 0;
    for (size_t i = 0; i < n; ++i) {
        const pt2 a = loop[i], b = loop[(i + 1) % n];
        if (on_segment(a, b, p))
            return on_boundary;
        if (a.y <= p.y) {
            if (b.y > p.y && orient(a, b, p) > 0)
                ++winding;
        } else if (b.y <= p.y && orient(a, b, p) < 0) {
            --winding;
        }
    }
    return winding != 0 ? inside : outside;
}

// Two segments meeting in one point interior to both.
inline bool cross_properly(pt2 p0, pt2 p1, pt2 q0, pt2 q1) {
    const int s0 = orient(p0, p1, q0), s1 = orient(p0, p1, q1);
    const int s2 = orient(q0, q1, p0), s3 = orient(q0, q1, p1);
    return s0 != 0 && s1 != 0 && s0 != s1 && s2 != 0 && s3 != 0 && s2 != s3;
}

inline bool any_proper_crossing(const loop2& a, const loop2& b) {
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            if (cross_properly(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()]))
                return true;
    return false;
}

// Where the pieces of a's boundary lie against region: each edge of a is cut
// at the vertices of region on it, and without proper crossings every piece
// lies wholly inside, wholly outside or on region's boundary, as its
// midpoint does.
struct pieces_t {
    bool inside = false, outside = false, on = false;
};

inline pieces_t locate_pieces(const loop2& a, const loop2& region) {
    pieces_t out;
    std::vector<__int128> cuts;
    for (size_t i = 0; i < a.size(); ++i) {
        const pt2 p = a[i], q = a[(i + 1) % a.size()];
        const int64_t dx = q.x - p.x, dy = q.y - p.y;
        const __int128 len = static_cast<__int128>(dx) * dx + static_cast<__int128>(dy) * dy;
        auto along = [&](pt2 v) { return static_cast<__int128>(v.x - p.x) * dx + static_cast<__int128>(v.y - p.y) * dy; };
        cuts.assign({0, len});
        for (const pt2 v : region)
            if (on_segment(p, q, v))
                cuts.push_back(along(v));
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        // Cut points are vertices of either loop, so even coordinates: the
        // midpoint of two of them is a lattice point of the doubled grid.
        std::vector<pt2> stops;
        stops.reserve(cuts.size());
        for (const __int128 c : cuts) {
            if (c == 0) {
                stops.push_back(p);
                continue;
            }
            if (c == len) {
                stops.push_back(q);
                continue;
            }
            for (const pt2 v : region)
                if (on_segment(p, q, v) && along(v) == c) {
                    stops.push_back(v);
                    break;
                }
        }
        for (size_t k = 0; k + 1 < stops.size(); ++k) {
            const pt2 m{(stops[k].x + stops[k + 1].x) / 2, (stops[k].y + stops[k + 1].y) / 2};
            switch (locate(region, m)) {
                case inside: out.inside = true; break;
                case outside: out.outside = true; break;
                case on_boundary: out.on = true; break;
            }
        }
    }
    return out;
}

// A region: an outer loop and its holes, all in doubled coordinates.
struct region2 {
    loop2 outer;
    std::vector<loop2> holes;
};

// Whether the closed polygon a lies within the closed region r. Without
// proper crossings and with every boundary piece of a in r's outer closure
// and out of the open holes, a's boundary lies in r; a simply connected
// outer loop then holds a's inside too, unless a whole hole sits inside a.
inline bool lies_within(const loop2& a, const region2& r) {
    if (any_proper_crossing(a, r.outer) || locate_pieces(a, r.outer).outside)
        return false;
    for (const loop2& h : r.holes) {
        if (any_proper_crossing(a, h) || locate_pieces(a, h).inside)
            return false;
        if (locate_pieces(h, a).inside)
            return false;
    }
    return true;
}

// Whether the interiors of two simple polygons meet.
inline bool interiors_meet(const loop2& a, const loop2& b) {
    if (any_proper_crossing(a, b))
        return true;
    const pieces_t pa = locate_pieces(a, b), pb = locate_pieces(b, a);
    if (pa.inside || pb.inside)
        return true;
    // Boundaries that touch only where they coincide: one equals the other.
    return !pa.outside && !pb.outside;
}

}  // namespace exact_regions
