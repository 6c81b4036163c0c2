#include "engine/search/free_rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/geometry/pair_outline.h"
#include "engine/geometry/point_list.h"

namespace qlk {

namespace {

constexpr double units_per_radian = 180.0 * 10000.0 / std::numbers::pi;

int32_t reduce(int64_t angle) {
    return static_cast<int32_t>(angle >= full_turn ? angle - full_turn : angle);
}

int32_t truncated_units(double radians) { return static_cast<int32_t>(radians * units_per_radian); }

// [c, f] as one or, across the full turn, two pieces.
void caliper_pieces(std::vector<interval_t>& pieces, int32_t c, int32_t f) {
    pieces.clear();
    if (f < c) {
        pieces.push_back({c, full_turn});
        pieces.push_back({0, f});
    } else {
        pieces.push_back({c, f});
    }
}

// Appends [low, high] (units, any turn) rounded inwards, reduced to one
// turn and split where it crosses the full turn.
void append_turn_interval(std::vector<interval_t>& out, double low, double high) {
    double lo = std::ceil(low), hi = std::floor(high);
    if (hi < lo)
        return;
    const double shift = std::floor(lo / full_turn) * full_turn;
    lo -= shift;
    hi -= shift;
    if (hi - lo >= full_turn) {
        out.push_back({0, full_turn});
        return;
    }
    if (hi > full_turn) {
        out.push_back({static_cast<int32_t>(lo), full_turn});
        out.push_back({0, static_cast<int32_t>(hi - full_turn)});
    } else {
        out.push_back({static_cast<int32_t>(lo), static_cast<int32_t>(hi)});
    }
}

// The angles at which the pair's vector (dx, dy), turned counter-clockwise,
// spans no more than h across (y) or along (x). With psi its own angle and
// alpha = psi + angle: across needs |sin alpha| <= h / l, along |cos alpha| <= h / l.
// (Measuring the pair by the unsigned angle to its axis, as a symmetric set
// around 0 and the half turn, loses the side the pair leans to and admits
// angles at which the shape does not fit.)
void pair_allowed(std::vector<interval_t>& out, double dx, double dy, double l, double h, int across) {
    out.clear();
    if (!(l > 0)) {
        out.push_back({0, full_turn});
        return;
    }
    const double psi = std::atan2(dy, dx) * units_per_radian;
    const double half = 1800000;
    if (across) {
        const double u = std::asin(std::min(1.0, h / l)) * units_per_radian;
        append_turn_interval(out, -u - psi, u - psi);
        append_turn_interval(out, half - u - psi, half + u - psi);
    } else {
        const double w = std::acos(std::min(1.0, h / l)) * units_per_radian;
        append_turn_interval(out, w - psi, half - w - psi);
        append_turn_interval(out, half + w - psi, 2 * half - w - psi);
    }
}

}  // namespace

int32_t edge_direction(int64_t dx, int64_t dy) {
    if (dx == 0)
        return dy > 0 ? 2700000 : 900000;
    if (dy == 0)
        return dx > 0 ? 0 : 1800000;
    const int32_t a = truncated_units(-std::atan(static_cast<double>(dy) / static_cast<double>(dx)));
    if (dy > 0)
        return dx < 0 ? a + 1800000 : a + 3600000;
    return dx < 0 ? a + 1800000 : a;
}

void rotating_calipers(rotation_work_t& work, const std::vector<int32_t>& a_dirs, int32_t start_a,
                       const std::vector<int32_t>& b_dirs, int32_t start_b, int32_t limit, int across,
                       std::vector<interval_t>& out) {
    const int32_t n = static_cast<int32_t>(work.points.size());
    if (n < 1)
        return;
    auto next = [n](int32_t i) { return i + 1 == n ? 0 : i + 1; };
    auto prev = [n](int32_t i) { return i == 0 ? n - 1 : i - 1; };
    int32_t ia = start_a % n, ib = start_b % n;
    int32_t a = a_dirs[static_cast<size_t>(ia)];
    const int32_t b = b_dirs[static_cast<size_t>(ib)];
    // Bring the two sequences to a common start angle; the bounds keep a
    // sequence with no direction above the other's start from circling.
    if (b < a) {
        for (int32_t k = 0; k < n && b_dirs[static_cast<size_t>(ib)] < a; ++k)
            ib = next(ib);
        ib = prev(ib);
    } else {
        ia = next(ia);
        for (int32_t k = 0; k < n && a_dirs[static_cast<size_t>(ia)] < b; ++k)
            ia = next(ia);
        ia = prev(ia);
        a = b;
    }
    int32_t c = a;
    int64_t wrap_a = 0, wrap_b = 0;
    const double h = limit;
    for (int32_t step = 0; step < 2 * n; ++step) {
        const int32_t na = a_dirs[static_cast<size_t>(next(ia))], nb = b_dirs[static_cast<size_t>(next(ib))];
        if (na < a_dirs[static_cast<size_t>(ia)])
            wrap_a = full_turn;
        if (nb < b_dirs[static_cast<size_t>(ib)])
            wrap_b = full_turn;
        const bool event_b = nb + wrap_b <= na + wrap_a;
        const int32_t f = event_b ? nb : na;
        const point_t r = work.points[static_cast<size_t>(ia)], s = work.points[static_cast<size_t>(ib)];
        const double dy = static_cast<double>(int64_t{s.y} - r.y), dx = static_cast<double>(int64_t{s.x} - r.x);
        const double l = std::sqrt(dx * dx + dy * dy);
        caliper_pieces(work.caliper, c, f);
        if (h > l) {
            out.insert(out.end(), work.caliper.begin(), work.caliper.end());
        } else {
            pair_allowed(work.allowed, dx, dy, l, h, across);
            intersect_interval_lists(work.meet, work.allowed, work.caliper);
            out.insert(out.end(), work.meet.begin(), work.meet.end());
        }
        if (event_b)
            ib = next(ib);
        else
            ia = next(ia);
        c = f;
    }
}

namespace {

// A point, a segment or a collinear outline (no hull of three vertices):
// its two farthest points make the only pair, over the whole turn.
void fixed_pair_ranges(rotation_work_t& work, std::span<const point_t> outline, std::vector<interval_t>& out) {
    // On one line the farthest points are the least and the greatest.
    auto before = [](point_t a, point_t b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    const point_t r = *std::min_element(outline.begin(), outline.end(), before);
    const point_t s = *std::max_element(outline.begin(), outline.end(), before);
    const double dx = static_cast<double>(int64_t{s.x} - r.x), dy = static_cast<double>(int64_t{s.y} - r.y);
    const double l = std::sqrt(dx * dx + dy * dy);
    work.caliper = {{0, full_turn}};
    for (int pass = 0; pass < 2; ++pass) {
        const double h = pass == 0 ? work.width_limit : work.length_limit;
        std::vector<interval_t>& result = work.passes[pass];
        if (h > l)
            result = work.caliper;
        else
            pair_allowed(result, dx, dy, l, h, pass == 0 ? 1 : 0);
    }
    if (work.length_limit != 0)
        intersect_interval_lists(work.meet, work.passes[0], work.passes[1]);
    else
        work.meet = work.passes[0];
    sort_and_merge_ranges(work.meet, out);
}

}  // namespace

void free_rotation_ranges(rotation_work_t& work, std::span<const point_t> outline, std::vector<interval_t>& out) {
    out.clear();
    if (outline.empty())
        return;
    // The extent of an outline is that of its convex hull, on which the
    // calipers see every antipodal pair.
    // The hull is taken of the engine's clockwise order, in which the edge
    // directions rise.
    work.source.assign(outline.begin(), outline.end());
    if (shoelace_sum(work.source) > 0)
        std::reverse(work.source.begin(), work.source.end());
    work.points.clear();
    if (outline.size() >= 3)
        for (int32_t i : outline_hull_indices(work.source))
            work.points.push_back(work.source[static_cast<size_t>(i)]);
    if (work.points.size() < 3) {
        fixed_pair_ranges(work, outline, out);
        return;
    }

    const std::span<const point_t> hull = work.points;
    const int32_t n = static_cast<int32_t>(hull.size());
    for (std::vector<int32_t>& d : work.directions)
        d.resize(static_cast<size_t>(n));
    work.min_x = work.max_x = hull[0].x;
    work.min_y = work.max_y = hull[0].y;
    for (const point_t& p : hull)
        widen_box(work, p);
    int32_t first_min_y = -1, first_max_y = -1, first_min_x = -1, first_max_x = -1;
    for (int32_t i = 0; i < n; ++i) {
        const point_t p = hull[static_cast<size_t>(i)];
        const point_t before = hull[static_cast<size_t>(i == 0 ? n - 1 : i - 1)];
        const int32_t u = edge_direction(int64_t{before.x} - p.x, int64_t{before.y} - p.y);
        for (int k = 0; k < 4; ++k)
            work.directions[k][static_cast<size_t>(i)] = reduce(int64_t{u} + int64_t{k} * 900000);
        if (first_min_y < 0 && p.y == work.min_y)
            first_min_y = i;
        if (first_max_y < 0 && p.y == work.max_y)
            first_max_y = i;
        if (first_min_x < 0 && p.x == work.min_x)
            first_min_x = i;
        if (first_max_x < 0 && p.x == work.max_x)
            first_max_x = i;
    }
    const int32_t ca = (first_min_y + 1) % n, cb = (first_max_y + 1) % n;
    const int32_t cc = (first_min_x + 1) % n, cd = (first_max_x + 1) % n;
    work.passes[0].clear();
    rotating_calipers(work, work.directions[0], ca, work.directions[2], cb, work.width_limit, 1, work.passes[0]);
    std::vector<interval_t>* result = &work.passes[0];
    if (work.length_limit != 0) {
        work.passes[1].clear();
        rotating_calipers(work, work.directions[3], cc, work.directions[1], cd, work.length_limit, 0,
                          work.passes[1]);
        intersect_interval_lists(work.meet, work.passes[0], work.passes[1]);
        result = &work.meet;
    }
    sort_and_merge_ranges(*result, work.merged);
    out = work.merged;
}

void sort_and_merge_ranges(std::vector<interval_t>& list, std::vector<interval_t>& out) {
    std::sort(list.begin(), list.end(), [](const interval_t& x, const interval_t& y) {
        return x.low != y.low ? x.low < y.low : x.high < y.high;
    });
    out.clear();
    for (const interval_t& v : list) {
        if (!out.empty() && v.low == out.back().high)
            out.back().high = std::max(out.back().high, v.high);
        else
            out.push_back(v);
    }
}

void rotation_work_init(rotation_work_t& work, int32_t width_limit, int32_t length_limit) {
    work.width_limit = width_limit;
    work.length_limit = length_limit < 0 ? 0 : length_limit;
    for (std::vector<int32_t>& d : work.directions)
        d.reserve(256);
    work.points.reserve(256);
    work.passes[0].reserve(16);
    work.passes[1].reserve(16);
}

void free_rotation_ranges_all(rotation_work_t& work, std::vector<free_rotation_shape_t>& shapes) {
    for (free_rotation_shape_t& shape : shapes) {
        shape.ranges.clear();
        if (shape.rotation_mode != 4)
            continue;
        bool compute = true;
        if (!shape.in_rotation_group)
            for (const free_rotation_shape_t::link_t& link : shape.links)
                if ((work.length_limit == 0 || work.length_limit >= link.value) && link.marked) {
                    compute = false;
                    break;
                }
        if (compute)
            free_rotation_ranges(work, shape.outline, shape.ranges);
    }
}

}  // namespace qlk
