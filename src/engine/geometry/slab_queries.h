#pragma once
// Queries on slab-indexed outlines: bisection inside a slab, proximity and
// nearest-edge distance of a point, and the crossing points between two
// outlines or between an edge and an outline. Searches prune by slab boxes
// in min-x order and bisect inside slabs.
#include <cstdint>
#include <vector>

#include "engine/geometry/monotone.h"
#include "engine/geometry/overlap.h"

namespace qlk {

// Index of the edge in [low, high] whose x range holds x.
int sorted_ranges_search(const slab_t& slab, int low, int high, int32_t x);
int point_near_slab_outline(const slab_outline_t& outline, int32_t px, int32_t py, int32_t tolerance);

// The outline's edges (edge i from point i to point i + 1, built with
// init_segment_with_length in the slab outline's coordinates), its slabs and
// the classification scratch; hint and radius carry over between calls, so
// each worker keeps its own context.
struct point_distance_context_t {
    const std::vector<segment_t>* edges = nullptr;
    const slab_outline_t* outline = nullptr;
    point_class_scratch_t scratch;
    int hint = -1;
    int64_t radius = 0;
};

// Distance to the nearest edge, negative when the point lies outside.
double point_outline_distance(point_distance_context_t& ctx, point_t p);

// Emits every crossing of A's edges moved by (offset_a - offset_b) with B's
// edges, in B's coordinates (plus the context's first offset). Slabs of A
// wholly below or left of corner are skipped.
void collect_edges_in_range(probe_context_t& ctx, const slab_outline_t& a, point_t offset_a, const slab_outline_t& b,
                            point_t corner, point_t offset_b);
// Crossings of edges [first_a, end_a] of slab a moved by (shift_x, shift_y)
// with edges [first_b, last_b] of slab b.
void slab_pair_crossings(probe_context_t& ctx, const slab_t& a, int first_a, int end_a, const slab_t& b, int first_b,
                         int last_b, int32_t shift_x, int32_t shift_y);
void edge_outline_crossings(probe_context_t& ctx, const slab_outline_t& outline, const sweep_edge_t& e);
// Edge index (edge i runs from point i to i + 1) of the first outline edge
// crossing e away from e's ends, or -1.
int first_crossing_edge(const slab_outline_t& outline, const sweep_edge_t& e);
// Index of the outline edge that a sweep edge of the slab stands for.
int slab_edge_index(const slab_outline_t& outline, const slab_t& slab, const sweep_edge_t& e);

// 1 when n / d >= 1.
constexpr int rational_at_least_one(rational_t t) { return t.den > 0 ? (t.num >= t.den) : (t.den >= t.num); }

}  // namespace qlk
