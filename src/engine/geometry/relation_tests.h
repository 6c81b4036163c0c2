#pragma once
// Point tests against pair results: the relation tree of a result evaluated
// at a point of its frame, the region test of a no-fit leaf with its holes
// and overlap lanes, the boundary band of an outline, and distance queries
// on slab-indexed outlines. Everything here only reads shared records, so
// any number of threads may test at once, each with its own test context.
#include <cstdint>
#include <vector>

#include "engine/geometry/monotone.h"
#include "engine/geometry/nfp_record.h"
#include "engine/geometry/overlap.h"
#include "engine/geometry/pair_result.h"

namespace qlk {

// Per task, never shared: the classification scratch is written by every
// region test.
struct position_test_t {
    int32_t t = 0;
    // A point is inside a region only when it lies more than m inside it, so
    // touching positions (within t of the boundary) stay allowed.
    int32_t m = 1;
    point_class_scratch_t scratch;
    // Lower bound of box leaves: a box allows positions up to t + 1 outside.
    int32_t e = -1;
    // The result whose entries the node tests read; set before testing a
    // result with a header.
    const pair_result_t* result = nullptr;
};

void position_test_create(position_test_t& ctx, int32_t tolerance);
void position_test_destroy(position_test_t& ctx);

// The band of half-width given by the edge's threshold around one edge,
// inside the edge's box grown strictly by c; axis-parallel edges are decided
// by the box alone.
int point_in_sweep_edge_band(const sweep_edge_t& e, int32_t x, int32_t y, int32_t c);
int point_in_lane_band(const lane_t& lane, int32_t x, int32_t y, int32_t c);

// 1 when (x, y) lies in the band of half-width tol around an edge of the
// outer loop or of a hole loop.
int point_on_outline_band(const nfp_t& outline, int32_t x, int32_t y, int32_t tol);
int point_in_lanes(const std::vector<lane_t>& lanes, int32_t x, int32_t y, int32_t tol);
// The main lanes, then those of each hole of the record.
int point_in_any_lane(const nfp_t& record, const lane_set_t& set, int32_t x, int32_t y, int32_t tol);
// 1 when (x, y) lies in a hole or within m of one.
int point_in_holes(const nfp_t& record, position_test_t& ctx, int32_t x, int32_t y);

// Region test of a no-fit leaf at a point of the record's own frame: 1 when
// the point lies more than m inside the outer loop, in no hole and in none
// of the lanes (lanes may be null).
int nfp_leaf_inside(position_test_t& ctx, const nfp_t& record, const lane_set_t* lanes, int32_t x, int32_t y);

// Children of node tested in order against ctx.result's entries; kinds
// other than leaf, box, all, any and never are passed over.
int relation_all_hold(position_test_t& ctx, const relation_node_t& node, int32_t x, int32_t y);
int relation_any_holds(position_test_t& ctx, const relation_node_t& node, int32_t x, int32_t y);
// A whole result at a point of its frame: a single result holds outside its
// record's region; a header is evaluated from its root (all for an all
// root, any otherwise); a result without entries places no constraint.
// Sets ctx.result.
int pair_result_holds(position_test_t& ctx, const pair_result_t& result, int32_t x, int32_t y);

// Distance along one axis to the outline: horizontal = 1 scans the point
// array along y = p.y, horizontal = 0 searches the slabs along x = p.x.
// Returns the edge index (edge i runs from point i to i + 1); d = 1e30 when
// no edge meets the line.
int outline_axis_distance(const slab_outline_t& outline, point_t p, double& d, int horizontal);
// Nearest edge by Euclidean distance, or -1 when the outline has no edges.
int outline_nearest_edge(const slab_outline_t& outline, point_t p, double& d);
// Appends the indices of the edges that lie in or cross the box [c0, c1].
void outline_edges_in_box(const slab_outline_t& outline, point_t c0, point_t c1, std::vector<int32_t>& out);

}  // namespace qlk
