#pragma once
// Separation analysis of two placed parts: whether B's position relative to
// A lies in the forbidden region of their pair result, and which boundary
// chain of that region (a convex piece of a no-fit loop, an overlap lane or
// an inner-fit box) is the one to keep the pair behind, with its signed
// value. The compaction builds its linear constraints from the answer.
//
// Values are room: positive where the position is free. A chain's value is
// the smallest signed distance of the position to its edges' lines,
// positive outside the outer loop (records run clockwise) and inside a
// hole; a box's value is the depth inside the allowed box and minus the
// distance outside it; a lane's value is minus the distance to the lane.
#include <cstdint>
#include <vector>

#include "engine/geometry/interval_lists.h"
#include "engine/geometry/loop_chains.h"
#include "engine/geometry/nfp_record.h"
#include "engine/geometry/pair_result.h"
#include "engine/geometry/relation_tests.h"

namespace qlk {

// Chain candidate kinds: a loop of mode 1 (whole outline) makes kind 0, of
// mode 0 (pockets) kind 1.
inline constexpr int32_t separation_kind_chain_whole = 0;
inline constexpr int32_t separation_kind_chain_pocket = 1;
inline constexpr int32_t separation_kind_lane = 2;
inline constexpr int32_t separation_kind_box = 3;

struct separation_candidate_t {
    const interval_list_t* chain = nullptr;  // vertex ranges of the loop
    const slab_outline_t* loop = nullptr;
    int32_t overlap = 0;  // made for a conflicting position
    double value = 0;
    int32_t fixed = 0;  // value is final (lanes)
    const lane_t* lane = nullptr;
    int32_t box_x0 = 0, box_y0 = 0, box_x1 = 0, box_y1 = 0;
    int32_t kind = 0;
    int32_t off_x = 0, off_y = 0;  // added to the offset to give P
    int32_t box_outside = 0;
    int32_t loop_index = 0;  // 0 the outer loop, i + 1 hole i
};

struct candidate_list_t {
    std::vector<separation_candidate_t> candidates;
    double value = 0;
};

// Where the chains of a record's loops come from: `chains` answers the set
// of loop `loop` (0 outer, i + 1 hole i) or null when it has none yet;
// `compute` makes them in the given mode (1 whole outline, 0 pockets) and
// answers 1 when they are ready. The default source reads the loops'
// published slots and computes missing chains by the convex cover, each
// computation in a work store of its own unless `user` is the caller's
// relation_work_store_t (see make_cover_chain_source). A source without
// `compute` only reads; one without `chains` reads the published slots.
struct chain_source_t {
    const interval_list_set_t* (*chains)(void* user, const nfp_t& record, int32_t loop) = published_loop_chains;
    int (*compute)(void* user, const nfp_t& record, int32_t loop, int32_t mode) = cover_loop_chains;
    void* user = nullptr;
};

// The default source computing in `store` (one per thread; null: a fresh
// store per computation).
chain_source_t make_cover_chain_source(relation_work_store_t* store);

// The run's options as the analysis reads them.
struct separation_options_t {
    int32_t margin = 0;
    double distance_threshold = 0;
    chain_source_t chains;
};

struct separation_anchors_t {
    point_t reach_low{0, 0};   // the edge box runs from P - reach_low ...
    point_t reach_high{0, 0};  // ... to P + reach_high
    int32_t dir_x = 0, dir_y = 0;  // direction of the separation; 0, 0: any
    int32_t signed_mode = 0;
};

// Node types.
inline constexpr int32_t separation_all_of = 1;
inline constexpr int32_t separation_any_of = 2;
inline constexpr int32_t separation_box_leaf = 3;
inline constexpr int32_t separation_loop_leaf = 4;

struct separation_node_t {
    int32_t type = 0;
    const pair_result_t* pair = nullptr;
    std::vector<separation_node_t> children;
    std::vector<candidate_list_t> lists;
    // Root only.
    int32_t ref_x = 0, ref_y = 0;
    const point_t* reach_low = nullptr;
    const point_t* reach_high = nullptr;
    int32_t dir_x = 0, dir_y = 0;
    const void* part_a = nullptr;
    const void* part_b = nullptr;
    point_t offset{0, 0};  // B's position relative to A
    const pair_result_t* pair_ref = nullptr;
    const separation_options_t* options = nullptr;
    int32_t conflict = 0;
    int32_t ambiguous = 0;
    int32_t signed_mode = 0;
    position_test_t* test = nullptr;  // the caller's, per thread
};

// Builds the evaluation tree under `node` from the relation node `rel` of
// the root's pair (null for a single-record pair).
void separation_build(separation_node_t& root, separation_node_t& node, const relation_node_t* rel);
// Post-order; afterwards `node` holds exactly one list.
void separation_evaluate(separation_node_t& root, separation_node_t& node);

// The pair result is that of B moving against A fixed; A's reference sits
// at a_ref, so B's offset relative to A is b_pos - a_ref, mapped into the
// result's frame by its slack and size. root.test must be set. 1 when the
// pair conflicts, or when its nearest candidate is not below the distance
// threshold; 0 otherwise (also for a pair without entries).
int separation_test(const separation_options_t& options, separation_node_t& root, const pair_result_t& pair,
                    point_t a_pos, point_t b_pos, point_t a_ref, const void* part_a, const void* part_b,
                    const separation_anchors_t& anchors);

// Computes the chains of every loop the pair result refers to; 1 when all
// are ready. `context` supplies the computation. Outer loops are covered
// by pockets (mode 0) and hole loops whole (mode 1): a chain's value is
// the smallest room over its edges, which measures the inside of a convex
// free piece (a pocket piece, a piece of a hole) or the outside of one hull
// edge. Only a single result without its `built` flag asks the other way
// round.
int prepare_pair_chains(const chain_source_t& context, const pair_result_t& pair);

// The kind of contact a candidate stands for, as the row builders read it:
// a chain of an outer loop (edges in outline order), a chain of a hole
// (against it), a box range, or a lane (a segment contact).
inline constexpr int32_t contact_outer_chain = 1;
inline constexpr int32_t contact_hole_chain = 2;
inline constexpr int32_t contact_box_range = 3;
inline constexpr int32_t contact_lane_segment = 4;
int32_t contact_kind(const separation_candidate_t& candidate);

// Evaluation pieces, for tests and the row builders.
double separation_candidate_value(const separation_node_t& root, separation_candidate_t& c);
// 1 when the challenger beats the incumbent.
int separation_candidate_wins(separation_node_t& root, const separation_candidate_t& incumbent,
                              const separation_candidate_t& challenger);
int separation_list_wins(separation_node_t& root, const candidate_list_t& incumbent,
                         const candidate_list_t& challenger);
int separation_tie_break(separation_node_t& root, const separation_candidate_t& incumbent,
                         const separation_candidate_t& challenger);
// The smallest signed distance of P to the lines of the chain's edges;
// 1e30 for an empty chain.
double separation_chain_distance(const separation_candidate_t& c, point_t p);

}  // namespace qlk
