#pragma once
// Exact integer primitives of the engine: points, segments, edges, rationals
// and orientations. Coordinates are int32 micrometres with y pointing up.
// Every side decision compares exact 64-bit products of 32-bit differences;
// floating point only produces new coordinates, rounded half away from zero.
#include <cstdint>
#include <span>

namespace qlk {

struct point_t {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const point_t&, const point_t&) = default;
};

// Side codes of a point relative to a directed line.
inline constexpr int side_on = 0;
inline constexpr int side_right = 1;  // clockwise turn
inline constexpr int side_left = 2;   // counter-clockwise turn

struct segment_t {
    int32_t x1 = 0, y1 = 0;
    int32_t x2 = 0, y2 = 0;
    int32_t min_x = 0, min_y = 0;
    int32_t max_x = 0, max_y = 0;
    int32_t dx = 0, dy = 0;
    // Valid only for slanted segments built with init_segment_with_length.
    int64_t length2 = 0;
};

// An edge of a prepared polygon. The link is an index into the owning edge
// list (-1 for horizontal edges), so lists copy as plain blocks.
struct edge_t : segment_t {
    uint8_t upward = 0;
    uint8_t east_code = 0;
    uint8_t west_code = 0;
    int32_t link = -1;
};

// t = num / den; as a position along a segment, start + t * (dx, dy).
struct rational_t {
    int64_t num = 0;
    int64_t den = 1;
};

struct orientation_t {
    int32_t pivot_x = 0, pivot_y = 0;
    int32_t rotation = 0;  // counter-clockwise, 1/10000 degree
    double radians = 0, cos = 1, sin = 0;
    double tx = 0, ty = 0;
    int32_t mirror_mode = 0;  // 0 none, 1 x, 2 y, 3 both, 4 across (ux, uy)
    int32_t twice_pivot_x = 0, twice_pivot_y = 0;
    double ux = 0, uy = 0;
};

// Packed orientation word: bit 0 mirror x, bit 1 mirror y, bit 2 negative
// angle, bits 3.. angle magnitude in 1/10000 degree.
using packed_orientation = uint32_t;

// 32-bit two's complement difference; inputs keep their differences in range.
constexpr int32_t diff32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Grows a record's box (min_x, min_y, max_x, max_y) to hold p.
template <class Box>
constexpr void widen_box(Box& box, point_t p) {
    box.min_x = p.x < box.min_x ? p.x : box.min_x;
    box.min_y = p.y < box.min_y ? p.y : box.min_y;
    box.max_x = p.x > box.max_x ? p.x : box.max_x;
    box.max_y = p.y > box.max_y ? p.y : box.max_y;
}

// Grows a record's box to hold another record's box.
template <class Box, class Other>
constexpr void widen_box_by_box(Box& box, const Other& other) {
    widen_box(box, point_t{other.min_x, other.min_y});
    widen_box(box, point_t{other.max_x, other.max_y});
}

// Half away from zero: 2.5 -> 3, -2.5 -> -3, -0.4 -> 0. Values beyond the
// 32-bit range (a crossing far outside its segments) clamp to it.
constexpr int32_t round_half_away(double v) {
    const double r = v >= 0 ? v + 0.5 : v - 0.5;
    if (!(r > -2147483649.0))
        return INT32_MIN;
    if (r >= 2147483648.0)
        return INT32_MAX;
    return static_cast<int32_t>(r);
}

// Side code of (x, y) relative to the line through p0 with direction (ux, uy).
constexpr int side_code(int32_t ox, int32_t oy, int32_t ux, int32_t uy, int32_t x, int32_t y) {
    const int64_t p = int64_t{diff32(x, ox)} * uy;
    const int64_t q = int64_t{diff32(y, oy)} * ux;
    return p == q ? side_on : (p < q ? side_left : side_right);
}

constexpr int orientation_sign(point_t p0, point_t p1, point_t p2) {
    return side_code(p0.x, p0.y, diff32(p1.x, p0.x), diff32(p1.y, p0.y), p2.x, p2.y);
}
constexpr int orientation_sign_alt(point_t p0, point_t p1, point_t p2) {
    return orientation_sign(p0, p1, p2) == side_left ? 1 : 0;
}
constexpr int is_right_turn(point_t p0, point_t p1, point_t p2) {
    return orientation_sign(p0, p1, p2) == side_right ? 1 : 0;
}
constexpr int engine_point_side(const segment_t& s, point_t p) {
    return side_code(s.x1, s.y1, s.dx, s.dy, p.x, p.y);
}
constexpr int point_side_of_line(point_t p0, point_t p1, int32_t x, int32_t y) {
    return side_code(p0.x, p0.y, diff32(p1.x, p0.x), diff32(p1.y, p0.y), x, y);
}

constexpr int64_t distance2(point_t a, point_t b) {
    const int64_t dx = diff32(a.x, b.x);
    const int64_t dy = diff32(a.y, b.y);
    return dx * dx + dy * dy;
}

void init_segment(segment_t& s, point_t start, point_t end);
void init_segment_with_length(segment_t& s, point_t start, point_t end);
// Segment from vertex i to vertex i + 1 (0 after the last), moved by (ox, oy).
void segment_from_vertex(segment_t& s, std::span<const point_t> vertices, int i, int32_t ox, int32_t oy);
// Moves the end to distance length from the start along the segment.
void extend_segment(segment_t& s, int32_t length);
point_t offset_point_left(const segment_t& s, point_t p, int32_t distance);
point_t midpoint(point_t a, point_t b);
point_t point_towards(point_t a, point_t b, double distance);
// Corner c and a direction point on the outer side of a clockwise outline.
void corner_bisector(point_t& corner, point_t& direction, point_t previous, point_t c, point_t next);
void bisector_segment(segment_t& s, point_t previous, point_t corner, point_t next);
double direction_angle(point_t a, point_t b);
int direction_octant(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

rational_t edge_parameter_of_point(const segment_t& s, point_t p);
point_t edge_point_at_ratio(const segment_t& s, rational_t t);
point_t edge_point_at(const segment_t& s, rational_t t);

void normalize_rational(rational_t& t);
void rational_numerator_nonneg(rational_t& t);
constexpr int rational_is_one(rational_t t) { return t.num == t.den ? 1 : 0; }
constexpr int rational_signs_agree(rational_t t) { return (t.num > 0) == (t.den > 0) ? 1 : 0; }
constexpr int rational_not_positive(rational_t t) {
    return t.num == 0 || ((t.num > 0) != (t.den > 0)) ? 1 : 0;
}
// 1 when t lies outside [0, 1]; a zero denominator with a non-zero numerator is outside.
constexpr int rational_check_range(rational_t t) {
    if (t.num == 0)
        return 0;
    if (t.num > 0)
        return t.den >= t.num ? 0 : 1;
    return t.den <= t.num ? 0 : 1;
}
constexpr bool rational_in_unit(rational_t t) { return rational_check_range(t) == 0; }
int compare_rationals(rational_t a, rational_t b);
int compare_nonneg_rationals(rational_t a, rational_t b);

void init_orientation(orientation_t& o, int32_t pivot_x, int32_t pivot_y, int32_t rotation, int mirror_x, int mirror_y);
void pack_orientation(packed_orientation& word, int64_t angle, int mirror_x, int mirror_y);
void compose_orientation(packed_orientation& a, packed_orientation b);
void engine_mirror_point(const orientation_t& o, point_t& p);
void transform_point(point_t& p, const orientation_t& o);

}  // namespace qlk
