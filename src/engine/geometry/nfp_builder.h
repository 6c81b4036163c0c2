#pragma once
// The no-fit builder: for a moving and a fixed pair outline it generates the
// convolution segments (directly, or by runs when the work estimate is
// large), indexes them, traces the outer boundary of the no-fit region
// (loop 0) and searches its holes. An offset t (added to every point of the
// moving outline) lies inside loop 0 and outside every hole exactly when the
// two outlines overlap. One builder per worker; it keeps its storage
// between computations.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/interval_lists.h"
#include "engine/geometry/monotone.h"
#include "engine/geometry/nfp_holes.h"

namespace qlk {

struct nfp_builder_t {
    bool runs_method = false;
    int32_t long_run = 3;
    segment_set_t segments;
    run_stats_t stats;
    index_set_t index_set;
    nfp_tracer_t tracer;
    std::vector<uint8_t> removal_flags;
    nfp_hole_finder_t holes;
    index_params_t params;
    double long_share = 0.33;
    pair_outline_t loop0;
    // False after a failed outer trace: the pair has no usable region and
    // callers must treat it as never free.
    bool loop0_valid = false;
    std::vector<point_t> scratch;
    monotone_builder_t output;
    int32_t margin = 0;  // s: sweep-edge tolerance factor and loop box margin
};

// The builder owns everything it allocates; destroy frees it.
nfp_builder_t* nfp_builder_create();
void nfp_builder_destroy(nfp_builder_t* builder);
void nfp_builder_reset(nfp_builder_t& builder);
// The search's set-up of a worker's builder: margin s = |distance|.
nfp_builder_t* nfp_builder_setup(int32_t distance);

// Computes loop 0 and the holes, replacing the previous results. False when
// the outer boundary could not be traced closed: the builder then holds no
// loop 0 and no holes.
bool pair_compute(nfp_builder_t& builder, const pair_outline_t& moving, const pair_outline_t& fixed);
int32_t nfp_hole_count(const nfp_builder_t& builder);

// One loop of the last computation, shifted by minus loop 0's lower-left
// corner: its points, its sweep slabs (threshold s x length on slanted
// edges) and its box values (max corner, and the max corner less b, where
// b = s + 1 for loop 0 and -(s + 1) for a hole).
//
// As a hole loop of a no-fit record the loop also keeps its min corner, its
// box grown by the tolerance (hi limits in outline.max_*_margin, lo limits
// below) and the two extreme vertices of loop_extremes. Its convex cover is
// published once, like loop 0's (see interval_set_slot_t).
struct nfp_loop_t {
    slab_outline_t outline;
    interval_set_slot_t intervals;
    int32_t min_x = 0, min_y = 0;
    int32_t lo_limit_x = 0, lo_limit_y = 0;
    int32_t extreme_a = 0, extreme_b = 0;
};

// i = 0 loop 0, i >= 1 hole i - 1. False when there is no such loop.
bool nfp_get_loop(nfp_builder_t& builder, int i, nfp_loop_t& loop, point_t* min_corner = nullptr,
                  point_t* shrunk_corner = nullptr, int32_t* extreme_a = nullptr, int32_t* extreme_b = nullptr);

// Steps of the computation, for the tests that run them one by one.
double edge_count_factor(int n);
int64_t pair_work_estimate(const pair_outline_t& moving, const pair_outline_t& fixed);
bool runs_method_chosen(int64_t estimate, const index_params_t& params, double long_share);
// The vertices of a loop, shifted; with extremes, the farther-apart pair of
// (bottom, top) and (left, right) as vertex indices.
void loop_points_extreme(const pair_outline_t& loop, point_t shift, std::vector<point_t>& points, int32_t* a,
                         int32_t* b);
// Box of a loop and its two extreme vertices: L, R the leftmost and
// rightmost (ties: lower, higher), D, U the lowest and highest (ties: left,
// right); (L, R) when they lie farther apart than (D, U), else (D, U). An
// empty loop leaves the box inverted and the extremes 0.
void loop_extremes(std::span<const point_t> points, point_t& min, point_t& max, int32_t& a, int32_t& b);

}  // namespace qlk
