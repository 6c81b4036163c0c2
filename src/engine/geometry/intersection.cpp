#include "engine/geometry/intersection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qlk {

namespace {

int64_t cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; }

uint64_t square_sum(int64_t dx, int64_t dy) {
    return static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
}

bool is_vertical(const segment_t& s) { return s.dx == 0; }
bool is_horizontal(const segment_t& s) { return s.dy == 0; }
bool is_slanted(const segment_t& s) { return s.dx != 0 && s.dy != 0; }

}  // namespace

int intersect_edges(const segment_t& a, const segment_t& b, rational_t& ta, rational_t& tb) {
    const int64_t d = cross(a.dx, a.dy, b.dx, b.dy);
    const int64_t ox = diff32(b.x1, a.x1), oy = diff32(b.y1, a.y1);
    ta.den = d;
    if (d != 0) {
        ta.num = cross(ox, oy, b.dx, b.dy);
        tb.num = cross(ox, oy, a.dx, a.dy);
        tb.den = d;
        return 1;
    }
    return ox * a.dy == oy * a.dx ? 0 : -1;
}

int edge_intersection_point(const segment_t& a, const segment_t& b, point_t& out, rational_t& ta, rational_t& tb) {
    const int r = intersect_edges(a, b, ta, tb);
    if (r != 1)
        return r;
    const point_t pa = edge_point_at(a, ta), pb = edge_point_at(b, tb);
    if (std::llabs(int64_t{pa.x} - pb.x) > 2 || std::llabs(int64_t{pa.y} - pb.y) > 2)
        return -2;
    out = pa;
    return 1;
}

int segments_cross(const segment_t& a, const segment_t& b, rational_t& ta, rational_t& tb) {
    const int64_t d = cross(a.dx, a.dy, b.dx, b.dy);
    if (d == 0)
        return 0;
    const int64_t ox = diff32(b.x1, a.x1), oy = diff32(b.y1, a.y1);
    ta = {cross(ox, oy, b.dx, b.dy), d};
    if (rational_check_range(ta))
        return 0;
    tb = {cross(ox, oy, a.dx, a.dy), d};
    return rational_check_range(tb) ? 0 : 1;
}

int segments_parallel(const segment_t& a, const segment_t& b) {
    if ((is_vertical(a) && is_vertical(b)) || (is_horizontal(a) && is_horizontal(b)))
        return 1;
    return int64_t{a.dy} * b.dx == int64_t{a.dx} * b.dy ? 1 : 0;
}

int segments_intersect(const segment_t& a, const segment_t& b) {
    if (b.max_x < a.min_x || b.max_y < a.min_y || a.max_x < b.min_x || a.max_y < b.min_y)
        return 0;
    const bool both_slanted_crossing =
        is_slanted(a) && is_slanted(b) && int64_t{a.dy} * b.dx != int64_t{a.dx} * b.dy;
    const bool mixed = (is_vertical(a) && !is_vertical(b)) || (is_horizontal(a) && !is_horizontal(b)) ||
                       (is_slanted(a) && !is_slanted(b));
    if (both_slanted_crossing || mixed) {
        rational_t ta, tb;
        return segments_cross(a, b, ta, tb);
    }
    if ((a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) ||
        (a.x1 == b.x2 && a.y1 == b.y2 && a.x2 == b.x1 && a.y2 == b.y1))
        return 1;
    if (engine_point_side(a, {b.x1, b.y1}) != side_on)
        return 0;
    const bool touching = rational_in_unit(edge_parameter_of_point(b, {a.x1, a.y1})) ||
                          rational_in_unit(edge_parameter_of_point(b, {a.x2, a.y2})) ||
                          rational_in_unit(edge_parameter_of_point(a, {b.x1, b.y1})) ||
                          rational_in_unit(edge_parameter_of_point(a, {b.x2, b.y2}));
    return touching ? 1 : 0;
}

int segment_crosses_box(point_t p, point_t q, point_t c, point_t d) {
    const point_t e{c.x, d.y}, f{d.x, c.y};
    auto separates = [&](point_t u, point_t v) { return orientation_sign(p, q, u) != orientation_sign(p, q, v); };
    if (c.x >= std::min(p.x, q.x) && separates(c, e))
        return 1;
    if (d.x <= std::max(p.x, q.x) && separates(d, f))
        return 1;
    if (c.y >= std::min(p.y, q.y) && separates(c, f))
        return 1;
    if (std::max(p.y, q.y) >= d.y && separates(d, e))
        return 1;
    return 0;
}

int compare_sweep_edges(const segment_t& a, const segment_t& b) {
    if (a.dx == 0)
        return a.x1 - b.x1;
    const double offset = static_cast<double>(diff32(b.y1, a.y1)) * a.dx / a.dy;
    return a.x1 + static_cast<int32_t>(std::trunc(offset)) - b.x1;
}

uint64_t clamped_point_distance2(const segment_t& s, point_t p, rational_t& t) {
    point_t at;
    if (t.num == 0 || ((t.num < 0) != (t.den < 0))) {
        t = {0, 1};
        at = {s.x1, s.y1};
    } else if (std::llabs(t.num) >= std::llabs(t.den)) {
        t = {1, 1};
        at = {s.x2, s.y2};
    } else {
        at = edge_point_at_ratio(s, t);
    }
    return static_cast<uint64_t>(distance2(p, at));
}

uint64_t point_segment_distance2(const segment_t& s, point_t p, rational_t* out_t) {
    rational_t t{0, 1};
    uint64_t result;
    if (s.dx != 0 && s.dy != 0) {
        t = {int64_t{s.dy} * diff32(p.y, s.y1) + int64_t{s.dx} * diff32(p.x, s.x1), s.length2};
        result = clamped_point_distance2(s, p, t);
    } else if (s.dy == 0 && s.dx != 0) {
        if (p.x >= s.min_x && p.x <= s.max_x) {
            t = {diff32(p.x, s.x1), s.dx};
            const int64_t off = diff32(p.y, s.y1);
            result = static_cast<uint64_t>(off * off);
        } else if (p.x > s.max_x) {
            t = s.dx > 0 ? rational_t{1, 1} : rational_t{0, 1};
            result = static_cast<uint64_t>(distance2(p, {s.max_x, s.max_y}));
        } else {
            t = s.dx <= 0 ? rational_t{1, 1} : rational_t{0, 1};
            result = static_cast<uint64_t>(distance2(p, {s.min_x, s.min_y}));
        }
    } else if (s.dx == 0 && s.dy != 0) {
        if (p.y >= s.min_y && p.y <= s.max_y) {
            t = {diff32(p.y, s.y1), s.dy};
            const int64_t off = diff32(p.x, s.x1);
            result = static_cast<uint64_t>(off * off);
        } else if (p.y > s.max_y) {
            t = s.dy > 0 ? rational_t{1, 1} : rational_t{0, 1};
            result = static_cast<uint64_t>(distance2(p, {s.max_x, s.max_y}));
        } else {
            t = s.dy <= 0 ? rational_t{1, 1} : rational_t{0, 1};
            result = static_cast<uint64_t>(distance2(p, {s.min_x, s.min_y}));
        }
    } else {
        result = static_cast<uint64_t>(distance2(p, {s.min_x, s.min_y}));
    }
    if (out_t)
        *out_t = t;
    return result;
}

uint64_t point_segment_distance2_dir(point_t start, point_t end, int32_t dx, int32_t dy, point_t p) {
    int64_t ox, oy;
    if (dx == 0) {
        ox = diff32(p.x, start.x);
        const int32_t lo = std::min(start.y, end.y), hi = std::max(start.y, end.y);
        oy = p.y < lo ? diff32(p.y, lo) : (p.y > hi ? diff32(p.y, hi) : 0);
    } else if (dy == 0) {
        oy = diff32(p.y, start.y);
        const int32_t lo = std::min(start.x, end.x), hi = std::max(start.x, end.x);
        ox = p.x < lo ? diff32(p.x, lo) : (p.x > hi ? diff32(p.x, hi) : 0);
    } else {
        const int64_t n = int64_t{dx} * diff32(p.x, start.x) + int64_t{dy} * diff32(p.y, start.y);
        const int64_t l = int64_t{dx} * dx + int64_t{dy} * dy;
        if (n >= l) {
            ox = diff32(p.x, end.x);
            oy = diff32(p.y, end.y);
        } else if (n <= 0) {
            ox = diff32(p.x, start.x);
            oy = diff32(p.y, start.y);
        } else {
            const double t = static_cast<double>(n) / static_cast<double>(l);
            ox = diff32(p.x, start.x) - static_cast<int64_t>(std::trunc(t * dx));
            oy = diff32(p.y, start.y) - static_cast<int64_t>(std::trunc(t * dy));
        }
    }
    return square_sum(ox, oy);
}

}  // namespace qlk
