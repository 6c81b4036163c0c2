#include "engine/geometry/nfp_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace qlk {

double edge_count_factor(int n) {
    if (n < 50)
        return 0.05;
    if (n >= 200)
        return 0.2;
    static constexpr double xs[] = {50, 100, 150, 200};
    static constexpr double ys[] = {0.05, 0.1, 0.15, 0.2};
    for (int k = 0; k < 3; ++k)
        if (n < xs[k + 1])
            return ys[k] + ((n - xs[k]) / (xs[k + 1] - xs[k])) * (ys[k + 1] - ys[k]);
    return 0.2;
}

int64_t pair_work_estimate(const pair_outline_t& m, const pair_outline_t& f) {
    const double e = edge_count_factor(m.count()) * (static_cast<double>(f.convex_list.size()) * m.count()) +
                     edge_count_factor(f.count()) * (static_cast<double>(m.convex_list.size()) * f.count());
    return static_cast<int64_t>(e >= 0 ? e + 0.5 : e - 0.5);
}

bool runs_method_chosen(int64_t e, const index_params_t& params, double long_share) {
    const double g = params.grid_min;
    const int64_t bound = static_cast<int64_t>(g / (1 - long_share) + 0.5);
    return e > params.grid_min && e > bound;
}

void nfp_builder_reset(nfp_builder_t& b) {
    b.runs_method = false;
    b.long_run = 3;
    b.params = index_params_t{};
    b.long_share = 0.33;
    b.margin = 0;
    outline_clear(b.loop0, pair_kind_empty);
    b.loop0_valid = false;
    b.holes.holes.clear();
    b.output.splits.reserve(128);
    b.segments.stats = &b.stats;
    b.tracer.index_set = &b.index_set;
    b.holes.index_set = &b.index_set;
    b.holes.loop0 = &b.loop0;
    b.holes.tracer = &b.tracer;
}

nfp_builder_t* nfp_builder_create() {
    auto* b = new (std::nothrow) nfp_builder_t;
    if (b)
        nfp_builder_reset(*b);
    return b;
}

nfp_builder_t* nfp_builder_setup(int32_t distance) {
    nfp_builder_t* b = nfp_builder_create();
    if (b)
        b->margin = distance == INT32_MIN ? INT32_MAX : std::abs(distance);
    return b;
}

void nfp_builder_destroy(nfp_builder_t* builder) { delete builder; }

int32_t nfp_hole_count(const nfp_builder_t& b) { return static_cast<int32_t>(b.holes.holes.size()); }

bool pair_compute(nfp_builder_t& b, const pair_outline_t& m, const pair_outline_t& f) {
    b.loop0_valid = false;
    outline_clear(b.loop0, pair_kind_empty);
    b.holes.holes.clear();
    b.holes.moving = b.holes.fixed = nullptr;
    const int64_t e = pair_work_estimate(m, f);
    b.runs_method = runs_method_chosen(e, b.params, b.long_share);
    b.long_run = 3;
    segment_set_reset(b.segments);
    b.segments.long_run = b.long_run;
    b.segments.stats = &b.stats;
    b.stats = run_stats_t{};
    if (b.runs_method) {
        convolve_moving_pass(b.segments, m, f);
        convolve_fixed_pass(b.segments, m, f);
    } else {
        convolve_direct(b.segments, m, f);
    }
    index_set_build(b.index_set, b.segments, b.params, b.stats, b.runs_method, b.long_run, b.long_share);
    b.tracer.index_set = &b.index_set;
    b.tracer.mark_bits = 1;
    b.tracer.record_visits = false;
    if (b.index_set.count == 0)
        return false;
    const bool closed = trace_outer(b.tracer, nullptr);
    // An open or partial walk is no boundary: placing by it would let parts
    // overlap, so the pair keeps no loop 0 at all.
    if (!closed)
        return false;
    pair_outline_copy(b.loop0, b.tracer.output);
    const bool cleaned =
        loop_cleanup(b.loop0, b.removal_flags, b.tracer.flag_count > 0 ? &b.tracer.flags : nullptr);
    if (!cleaned || !outline_close(b.loop0)) {
        outline_clear(b.loop0, pair_kind_empty);
        return false;
    }
    b.loop0.min_x = b.loop0.min_y = INT32_MAX;
    b.loop0.max_x = b.loop0.max_y = INT32_MIN;
    for (const pair_edge_t& edge : b.loop0.edges)
        widen_box(b.loop0, edge.start);
    b.loop0.area = pair_area_unknown;
    b.loop0_valid = true;
    b.holes.moving = &m;
    b.holes.fixed = &f;
    find_holes(b.holes);
    return true;
}

void loop_extremes(std::span<const point_t> pts, point_t& min, point_t& max, int32_t& a, int32_t& b) {
    min = {INT32_MAX, INT32_MAX};
    max = {INT32_MIN, INT32_MIN};
    a = b = 0;
    if (pts.empty())
        return;
    size_t l = 0, r = 0, d = 0, u = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const point_t p = pts[i];
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
        if (p.x < pts[l].x || (p.x == pts[l].x && p.y < pts[l].y))
            l = i;
        if (p.x > pts[r].x || (p.x == pts[r].x && p.y > pts[r].y))
            r = i;
        if (p.y < pts[d].y || (p.y == pts[d].y && p.x < pts[d].x))
            d = i;
        if (p.y > pts[u].y || (p.y == pts[u].y && p.x > pts[u].x))
            u = i;
    }
    if (distance2(pts[l], pts[r]) > distance2(pts[d], pts[u])) {
        a = static_cast<int32_t>(l);
        b = static_cast<int32_t>(r);
    } else {
        a = static_cast<int32_t>(d);
        b = static_cast<int32_t>(u);
    }
}

void loop_points_extreme(const pair_outline_t& loop, point_t shift, std::vector<point_t>& pts, int32_t* a,
                         int32_t* b) {
    pts.clear();
    for (const pair_edge_t& e : loop.edges)
        pts.push_back({e.start.x + shift.x, e.start.y + shift.y});
    if (!a || !b || pts.empty())
        return;
    point_t min, max;
    loop_extremes(pts, min, max, *a, *b);
}

bool nfp_get_loop(nfp_builder_t& b, int i, nfp_loop_t& loop, point_t* min_corner, point_t* shrunk_corner,
                  int32_t* extreme_a, int32_t* extreme_b) {
    if (!b.loop0_valid || i < 0 || i > nfp_hole_count(b))
        return false;
    const pair_outline_t& src = i == 0 ? b.loop0 : b.holes.holes[static_cast<size_t>(i - 1)];
    const int32_t bm = i == 0 ? b.margin + 1 : -(b.margin + 1);
    const point_t shift{-b.loop0.min_x, -b.loop0.min_y};
    loop_points_extreme(src, shift, b.scratch, extreme_a, extreme_b);
    slab_outline_t& out = loop.outline;
    out = slab_outline_t{};
    out.points = b.scratch;
    int32_t max_x = INT32_MIN, max_y = INT32_MIN, min_x = INT32_MAX, min_y = INT32_MAX;
    for (const pair_edge_t& e : src.edges) {
        max_x = std::max(max_x, e.start.x);
        max_y = std::max(max_y, e.start.y);
        min_x = std::min(min_x, e.start.x);
        min_y = std::min(min_y, e.start.y);
    }
    out.max_x = max_x + shift.x;
    out.max_y = max_y + shift.y;
    out.max_x_margin = out.max_x - bm;
    out.max_y_margin = out.max_y - bm;
    if (min_corner)
        *min_corner = {min_x + shift.x, min_y + shift.y};
    if (shrunk_corner)
        *shrunk_corner = {min_x + shift.x + bm, min_y + shift.y + bm};
    b.output.target = &out;
    b.output.dx = b.output.dy = 0;
    b.output.translated = 1;
    b.output.open = 0;
    b.output.measure = 0;
    b.output.tolerance = b.margin;
    monotone_build(b.output);
    b.output.target = nullptr;
    return true;
}

}  // namespace qlk
