#include "engine/geometry/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/geometry/wide_math.h"

namespace qlk {

namespace {

void set_box_and_deltas(segment_t& s) {
    s.min_x = std::min(s.x1, s.x2);
    s.max_x = std::max(s.x1, s.x2);
    s.min_y = std::min(s.y1, s.y2);
    s.max_y = std::max(s.y1, s.y2);
    s.dx = diff32(s.x2, s.x1);
    s.dy = diff32(s.y2, s.y1);
}

uint64_t magnitude(int64_t v) {
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

bool is_negative(rational_t t) { return t.num != 0 && ((t.num < 0) != (t.den < 0)); }

}  // namespace

void init_segment(segment_t& s, point_t start, point_t end) {
    s.x1 = start.x;
    s.y1 = start.y;
    s.x2 = end.x;
    s.y2 = end.y;
    set_box_and_deltas(s);
}

void init_segment_with_length(segment_t& s, point_t start, point_t end) {
    init_segment(s, start, end);
    if (s.dx != 0 && s.dy != 0)
        s.length2 = int64_t{s.dx} * s.dx + int64_t{s.dy} * s.dy;
}

void segment_from_vertex(segment_t& s, std::span<const point_t> vertices, int i, int32_t ox, int32_t oy) {
    const auto n = static_cast<int>(vertices.size());
    const point_t a = vertices[i];
    const point_t b = vertices[i + 1 < n ? i + 1 : 0];
    init_segment(s, {a.x + ox, a.y + oy}, {b.x + ox, b.y + oy});
}

void extend_segment(segment_t& s, int32_t length) {
    const int64_t len2 = int64_t{s.dx} * s.dx + int64_t{s.dy} * s.dy;
    if (len2 == 0)
        return;
    const double f = length / std::sqrt(static_cast<double>(len2));
    s.x2 = round_half_away(s.x1 + s.dx * f);
    s.y2 = round_half_away(s.y1 + s.dy * f);
    set_box_and_deltas(s);
}

point_t offset_point_left(const segment_t& s, point_t p, int32_t distance) {
    if (s.dx == 0)
        return s.dy <= 0 ? point_t{p.x + distance, p.y} : point_t{p.x - distance, p.y};
    if (s.dy == 0)
        return s.dx > 0 ? point_t{p.x, p.y + distance} : point_t{p.x, p.y - distance};
    const double f = distance / std::sqrt(double(s.dx) * s.dx + double(s.dy) * s.dy);
    return {round_half_away(p.x - s.dy * f), round_half_away(p.y + s.dx * f)};
}

point_t midpoint(point_t a, point_t b) {
    // The 33-bit sum and an arithmetic shift give the floor of the half.
    return {static_cast<int32_t>((int64_t{a.x} + b.x) >> 1), static_cast<int32_t>((int64_t{a.y} + b.y) >> 1)};
}

point_t point_towards(point_t a, point_t b, double distance) {
    if (a == b)
        return a;
    const double length = std::sqrt(static_cast<double>(distance2(a, b)));
    const double f = distance / length;
    return {round_half_away(a.x + (double(b.x) - a.x) * f), round_half_away(a.y + (double(b.y) - a.y) * f)};
}

void corner_bisector(point_t& corner, point_t& direction, point_t previous, point_t c, point_t next) {
    corner = c;
    const int side = orientation_sign(previous, c, next);
    direction = c;
    if (side != side_on) {
        const point_t m = midpoint(point_towards(c, previous, 10000.0), point_towards(c, next, 10000.0));
        direction = side == side_left ? m : point_t{2 * c.x - m.x, 2 * c.y - m.y};
    }
    if (direction == c)
        direction = {c.x + (previous.y - c.y), c.y + (c.x - previous.x)};
}

void bisector_segment(segment_t& s, point_t previous, point_t corner, point_t next) {
    point_t start, end;
    corner_bisector(start, end, previous, corner, next);
    init_segment(s, start, end);
}

double direction_angle(point_t a, point_t b) {
    constexpr double pi = std::numbers::pi;
    if (a.x == b.x)
        return a.y > b.y ? pi / 2 : 3 * pi / 2;
    return std::fmod(std::atan2(double(b.y) - a.y, double(b.x) - a.x) + pi, 2 * pi);
}

int direction_octant(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2)
        return y1 >= y2 ? 2 : 6;
    if (y1 == y2)
        return x1 > x2 ? 0 : 4;
    if (x1 > x2)
        return y1 > y2 ? 1 : 7;
    return y1 > y2 ? 3 : 5;
}

rational_t edge_parameter_of_point(const segment_t& s, point_t p) {
    if (s.dx != 0)
        return {diff32(p.x, s.x1), s.dx};
    return {diff32(p.y, s.y1), s.dy};
}

point_t edge_point_at_ratio(const segment_t& s, rational_t t) {
    const double f = static_cast<double>(t.num) / static_cast<double>(t.den);
    return {s.x1 + round_half_away(s.dx * f), s.y1 + round_half_away(s.dy * f)};
}

point_t edge_point_at(const segment_t& s, rational_t t) {
    if (t.num == 0)
        return {s.x1, s.y1};
    if (t.num == t.den)
        return {s.x2, s.y2};
    return edge_point_at_ratio(s, t);
}

void normalize_rational(rational_t& t) {
    if ((t.num > 0 && t.den < 0) || (t.num < 0 && t.den > 0))
        t.den = -t.den;
}

void rational_numerator_nonneg(rational_t& t) {
    if (t.num < 0) {
        t.num = -t.num;
        t.den = -t.den;
    } else if (t.num == 0 && t.den < 0) {
        t.den = -t.den;
    }
}

int compare_rationals(rational_t a, rational_t b) {
    const bool na = is_negative(a), nb = is_negative(b);
    if (na != nb)
        return na ? -1 : 1;
    const int c = compare_int128(mul_u64_full(magnitude(a.num), magnitude(b.den)),
                                 mul_u64_full(magnitude(b.num), magnitude(a.den)));
    return na ? -c : c;
}

int compare_nonneg_rationals(rational_t a, rational_t b) {
    if (a.num == 0)
        return b.num == 0 ? 0 : -1;
    if (b.num == 0)
        return 1;
    if (a.num == b.num && a.den == b.den)
        return 0;
    return compare_int128(mul_u64_full(static_cast<uint64_t>(a.num), static_cast<uint64_t>(b.den)),
                          mul_u64_full(static_cast<uint64_t>(a.den), static_cast<uint64_t>(b.num)));
}

void init_orientation(orientation_t& o, int32_t pivot_x, int32_t pivot_y, int32_t rotation, int mirror_x,
                      int mirror_y) {
    o.pivot_x = pivot_x;
    o.pivot_y = pivot_y;
    o.rotation = rotation;
    if (rotation != 0) {
        o.radians = rotation / 10000.0 * 3.141592653589793 / 180.0;
        o.cos = std::cos(o.radians);
        o.sin = std::sin(o.radians);
        o.tx = (1 - o.cos) * pivot_x + o.sin * pivot_y;
        o.ty = (1 - o.cos) * pivot_y - o.sin * pivot_x;
    }
    const bool fx = mirror_x != 0, fy = mirror_y != 0;
    o.mirror_mode = (fx ? 1 : 0) + (fy ? 2 : 0);
    if (fx)
        o.twice_pivot_x = 2 * pivot_x;
    if (fy)
        o.twice_pivot_y = 2 * pivot_y;
}

void pack_orientation(packed_orientation& word, int64_t angle, int mirror_x, int mirror_y) {
    constexpr int64_t full = 3600000, half = 1800000;
    if (angle >= full)
        angle %= full;
    else if (angle < 0)
        angle = angle + full + ((-angle - 1) / full) * full;
    const uint32_t fx = mirror_x & 1, fy = mirror_y & 1;
    // A half turn equals mirroring in both axes.
    if (angle < half)
        word = static_cast<uint32_t>(angle) * 8 + 2 * fy + fx;
    else
        word = static_cast<uint32_t>(angle - half) * 8 + 2 * (fy ^ 1) + (fx ^ 1);
}

void compose_orientation(packed_orientation& a, packed_orientation b) {
    int64_t angle = a >> 3;
    if (a & 4)
        angle = -angle;
    // A single mirror reverses the sense of rotation.
    if (((b ^ (b >> 1)) & 1) != 0)
        angle = -angle;
    if (b >= 8) {
        const int64_t angle_b = b >> 3;
        angle += (b & 4) ? -angle_b : angle_b;
    }
    const uint32_t flags = a ^ b;
    pack_orientation(a, angle, flags & 1, (flags >> 1) & 1);
}

void engine_mirror_point(const orientation_t& o, point_t& p) {
    switch (o.mirror_mode) {
    case 1:
        p.x = o.twice_pivot_x - p.x;
        break;
    case 2:
        p.y = o.twice_pivot_y - p.y;
        break;
    case 3:
        p.x = o.twice_pivot_x - p.x;
        p.y = o.twice_pivot_y - p.y;
        break;
    case 4: {
        const double e = (double(p.x) - o.pivot_x) * o.ux + (double(p.y) - o.pivot_y) * o.uy;
        p.x = round_half_away(2 * (o.pivot_x + o.ux * e)) - p.x;
        p.y = round_half_away(2 * (o.pivot_y + o.uy * e)) - p.y;
        break;
    }
    default:
        break;
    }
}

void transform_point(point_t& p, const orientation_t& o) {
    if (o.mirror_mode != 0)
        engine_mirror_point(o, p);
    if (o.rotation != 0) {
        const double x = p.x, y = p.y;
        p.x = round_half_away(x * o.cos - y * o.sin + o.tx);
        p.y = round_half_away(y * o.cos + x * o.sin + o.ty);
    }
}

}  // namespace qlk
