#include "engine/geometry/nfp_record.h"

#include <algorithm>
#include <cstdlib>

namespace qlk {

namespace {

// Strips of a loop whose points are already in the record's frame.
void build_strips(nfp_record_builder_t& b, slab_outline_t& outline) {
    b.strips.target = &outline;
    b.strips.dx = b.strips.dy = 0;
    b.strips.translated = 1;
    b.strips.open = 0;
    b.strips.measure = 0;
    b.strips.tolerance = b.tolerance_abs;
    monotone_build(b.strips);
    b.strips.target = nullptr;
}

void run_matcher(nfp_record_builder_t& b, nfp_t& out) {
    out.preferred.clear();
    if (!b.a || !b.b || out.outline.points.empty())
        return;
    b.matcher.a = b.a->match;
    b.matcher.b = b.b->match;
    b.matcher.loop = out.outline.points;
    b.matcher.preferred.clear();
    match_pockets(b.matcher);
    out.preferred = b.matcher.preferred;
    b.matcher.loop = {};
}

void reset_record(nfp_t& r) {
    free_prepared_outline(r);
    r.outline = slab_outline_t{};
    r.references.store(0, std::memory_order_relaxed);
    r.never_free = false;
}

size_t outline_size(const slab_outline_t& o) {
    size_t n = o.points.capacity() * sizeof(point_t) + o.slabs.capacity() * sizeof(slab_t);
    for (const slab_t& s : o.slabs)
        n += s.edges.capacity() * sizeof(sweep_edge_t);
    return n;
}

}  // namespace

nfp_record_builder_t::~nfp_record_builder_t() { nfp_builder_destroy(pairwise); }

void nfp_record_builder_init(nfp_record_builder_t& b, int32_t t) {
    b.tolerance = t;
    b.tolerance_abs = t == INT32_MIN ? INT32_MAX : std::abs(t);
    b.inner_margin = t < 0 ? 1 - t : -t - 1;
    b.outer_margin = t + 1;
    b.strips = monotone_builder_t{};
    b.strips.splits.reserve(128);
    if (!b.pairwise)
        b.pairwise = nfp_builder_create();
    b.pairwise->margin = b.tolerance_abs;
    b.a = b.b = nullptr;
    b.reverse = nullptr;
    b.out = nullptr;
}

bool nfp_build_fresh(nfp_record_builder_t& b, nfp_t& out) {
    reset_record(out);
    b.out = &out;
    b.reverse = nullptr;
    if (!b.a || !b.b || !b.a->pairwise || !b.b->pairwise || !b.pairwise ||
        !pair_compute(*b.pairwise, *b.a->pairwise, *b.b->pairwise)) {
        out.never_free = true;
        return false;
    }
    nfp_loop_t loop;
    if (!nfp_get_loop(*b.pairwise, 0, loop)) {
        out.never_free = true;
        return false;
    }
    out.outline = std::move(loop.outline);
    out.outline.max_x_margin = out.outline.max_x - b.outer_margin;
    out.outline.max_y_margin = out.outline.max_y - b.outer_margin;
    const int32_t holes = nfp_hole_count(*b.pairwise);
    out.holes.resize(static_cast<size_t>(holes));
    for (int32_t i = 0; i < holes; ++i) {
        nfp_loop_t& h = out.holes[static_cast<size_t>(i)];
        point_t min{};
        nfp_get_loop(*b.pairwise, i + 1, h, &min, nullptr, &h.extreme_a, &h.extreme_b);
        h.min_x = min.x;
        h.min_y = min.y;
        h.outline.max_x_margin = h.outline.max_x + b.outer_margin;
        h.outline.max_y_margin = h.outline.max_y + b.outer_margin;
        h.lo_limit_x = min.x - b.outer_margin;
        h.lo_limit_y = min.y - b.outer_margin;
    }
    run_matcher(b, out);
    return true;
}

void nfp_holes_copy_reflected(nfp_record_builder_t& b, std::vector<nfp_loop_t>& dst,
                              const std::vector<nfp_loop_t>& src, point_t corner) {
    std::vector<nfp_loop_t> holes(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        const nfp_loop_t& s = src[i];
        nfp_loop_t& h = holes[i];
        interval_set_slot_copy(h.intervals, s.intervals);
        h.outline.points.reserve(s.outline.points.size());
        for (const point_t p : s.outline.points)
            h.outline.points.push_back({corner.x - p.x, corner.y - p.y});
        point_t min, max;
        loop_extremes(h.outline.points, min, max, h.extreme_a, h.extreme_b);
        h.min_x = min.x;
        h.min_y = min.y;
        h.outline.max_x = max.x;
        h.outline.max_y = max.y;
        h.outline.max_x_margin = max.x + b.outer_margin;
        h.outline.max_y_margin = max.y + b.outer_margin;
        h.lo_limit_x = min.x - b.outer_margin;
        h.lo_limit_y = min.y - b.outer_margin;
        build_strips(b, h.outline);
    }
    dst = std::move(holes);
}

void nfp_build_reflected(nfp_record_builder_t& b, const nfp_t& reverse, nfp_t& out) {
    reset_record(out);
    b.out = &out;
    b.reverse = &reverse;
    out.never_free = reverse.never_free;
    interval_set_slot_copy(out.intervals, reverse.intervals);
    const point_t corner{reverse.width(), reverse.height()};
    out.outline.points.reserve(reverse.outline.points.size());
    for (const point_t p : reverse.outline.points)
        out.outline.points.push_back({corner.x - p.x, corner.y - p.y});
    nfp_holes_copy_reflected(b, out.holes, reverse.holes, corner);
    out.outline.max_x = corner.x;
    out.outline.max_y = corner.y;
    out.outline.max_x_margin = corner.x - b.outer_margin;
    out.outline.max_y_margin = corner.y - b.outer_margin;
    build_strips(b, out.outline);
    run_matcher(b, out);
}

void nfp_box_record(nfp_t& out, int32_t width, int32_t height, int32_t t) {
    reset_record(out);
    out.outline.max_x = width;
    out.outline.max_y = height;
    out.outline.max_x_margin = width + t + 1;
    out.outline.max_y_margin = height + t + 1;
}

void nfp_holes_copy(std::vector<nfp_loop_t>& dst, const std::vector<nfp_loop_t>& src) {
    if (&dst == &src)
        return;
    // Strip edges refer to their loop's points by index, so a member-wise
    // copy re-bases them onto the copied points.
    dst = src;
}

void nfp_copy(nfp_t& dst, const nfp_t& src) {
    if (&dst == &src)
        return;
    dst.outline = src.outline;
    interval_set_slot_copy(dst.intervals, src.intervals);
    dst.preferred = src.preferred;
    nfp_holes_copy(dst.holes, src.holes);
    dst.never_free = src.never_free;
    dst.references.store(0, std::memory_order_relaxed);
}

void free_prepared_outline(nfp_t& r) {
    slab_outline_t empty;
    empty.max_x = r.outline.max_x;
    empty.max_y = r.outline.max_y;
    empty.max_x_margin = r.outline.max_x_margin;
    empty.max_y_margin = r.outline.max_y_margin;
    r.outline = std::move(empty);
    r.intervals.reset();
    std::vector<int32_t>().swap(r.preferred);
    std::vector<nfp_loop_t>().swap(r.holes);
}

void nfp_reference_add(const nfp_t& r) { r.references.fetch_add(1, std::memory_order_relaxed); }

int32_t nfp_reference_release(const nfp_t& r) {
    int32_t n = r.references.load(std::memory_order_relaxed);
    while (n > 0 && !r.references.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel))
        ;
    return n > 0 ? n - 1 : 0;
}

size_t nfp_loop_size(const nfp_loop_t& loop) {
    return sizeof(nfp_loop_t) + outline_size(loop.outline) + interval_set_slot_size(loop.intervals);
}

size_t nfp_record_size(const nfp_t& r) {
    size_t n = sizeof(nfp_t) + outline_size(r.outline) + interval_set_slot_size(r.intervals) +
               r.preferred.capacity() * sizeof(int32_t);
    for (const nfp_loop_t& h : r.holes)
        n += nfp_loop_size(h);
    return n;
}

}  // namespace qlk
