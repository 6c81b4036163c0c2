#pragma once
#include <cstdint>

#include "geometry/point.h"

// Exact integer predicates shared by the kernel's .cpp files. Coordinate
// differences of int32 values need 33 bits and their products 66, so cross and
// dot products are taken in 128 bits.
namespace geometry::exact {

using Wide = __int128;

inline int64_t diff(int32_t a, int32_t b) { return int64_t{a} - b; }

// (a - o) x (b - o): positive when o -> a -> b turns counter-clockwise in a
// y-up frame (clockwise on the y-down screen).
inline Wide cross(CPoint o, CPoint a, CPoint b) {
    return Wide{diff(a.x, o.x)} * diff(b.y, o.y) - Wide{diff(a.y, o.y)} * diff(b.x, o.x);
}

// (b - a) x (d - c): zero for parallel directions.
inline Wide cross_dir(CPoint a, CPoint b, CPoint c, CPoint d) {
    return Wide{diff(b.x, a.x)} * diff(d.y, c.y) - Wide{diff(b.y, a.y)} * diff(d.x, c.x);
}

// 0 <= num / den <= 1 without dividing (den != 0).
inline bool unit_fraction(Wide num, Wide den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return num >= 0 && num <= den;
}

// a + (b - a) * num / den for den != 0. The whole part is exact, so points
// that fall on integers come out exactly.
inline double lerp(int32_t a, int32_t b, Wide num, Wide den) {
    const Wide scaled = Wide{diff(b, a)} * num;
    const Wide whole = scaled / den;
    const Wide rest = scaled % den;
    return static_cast<double>(a + whole) + static_cast<double>(rest) / static_cast<double>(den);
}

// (a - o) . (b - o)
inline Wide dot(CPoint o, CPoint a, CPoint b) {
    return Wide{diff(a.x, o.x)} * diff(b.x, o.x) + Wide{diff(a.y, o.y)} * diff(b.y, o.y);
}

inline int sign(Wide v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

inline bool between(int32_t v, int32_t a, int32_t b) {
    return a <= b ? (a <= v && v <= b) : (b <= v && v <= a);
}

// p on the closed segment a-b, exactly.
inline bool on_segment(CPoint p, CPoint a, CPoint b) {
    return cross(a, b, p) == 0 && between(p.x, a.x, b.x) && between(p.y, a.y, b.y);
}

// The closed segments a-b and c-d share at least one point.
inline bool segments_touch(CPoint a, CPoint b, CPoint c, CPoint d) {
    const int d1 = sign(cross(c, d, a));
    const int d2 = sign(cross(c, d, b));
    const int d3 = sign(cross(a, b, c));
    const int d4 = sign(cross(a, b, d));
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    return (d1 == 0 && on_segment(a, c, d)) || (d2 == 0 && on_segment(b, c, d)) ||
           (d3 == 0 && on_segment(c, a, b)) || (d4 == 0 && on_segment(d, a, b));
}

// The segments cross at one point inside both (no end point, no collinear run).
inline bool segments_cross_properly(CPoint a, CPoint b, CPoint c, CPoint d) {
    const int d1 = sign(cross(c, d, a));
    const int d2 = sign(cross(c, d, b));
    const int d3 = sign(cross(a, b, c));
    const int d4 = sign(cross(a, b, d));
    return d1 * d2 < 0 && d3 * d4 < 0;
}

}  // namespace geometry::exact
