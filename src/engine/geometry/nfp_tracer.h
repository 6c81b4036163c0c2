#pragma once
// Walks the outer face of the convolution segments' arrangement clockwise
// (outside on the left), always taking the segment that turns furthest to
// the left at the nearest point ahead, and records one vertex per segment
// entered. Positions along segments are exact rationals; only recorded
// vertices are rounded. The traced loop is then cleaned of duplicate,
// overlap and collinear vertices.
#include <cstdint>
#include <vector>

#include "engine/geometry/nfp_segments.h"

namespace qlk {

struct trace_ref_t {
    const pair_edge_t* segment = nullptr;  // not owned
    int32_t item = -1;
    int32_t chain = -1;  // -1: the main index
};

// How a segment was entered.
inline constexpr int32_t enter_none = 0;
inline constexpr int32_t enter_right_turn = 1;
inline constexpr int32_t enter_collinear = 2;
inline constexpr int32_t enter_left = 3;  // left turn or crossing

struct trace_best_t {
    int32_t kind = enter_none;
    trace_ref_t ref;
    rational_t entry;       // on the candidate
    rational_t on_current;  // on the current segment
};

struct nfp_tracer_t {
    index_set_t* index_set = nullptr;  // not owned
    int32_t state = enter_none;
    trace_ref_t current;
    rational_t position{0, 1};
    rational_t position_on_previous{0, 1};
    trace_best_t best;
    pair_outline_t output;
    std::vector<uint8_t> flags;  // 1: remove in the clean-up
    int32_t flag_count = 0;
    bool record_visits = false;
    std::vector<trace_ref_t> visits;
    int32_t mark_bits = 1;
    int32_t vertex_bound = 0;
};

void tracer_reset(nfp_tracer_t& tracer);
// True when the loop closed; the output holds what was traced either way.
// With a start the walk begins there at position 0, entered by a left turn.
bool trace_outer_list(nfp_tracer_t& tracer, const trace_ref_t* start);
bool trace_outer_grid(nfp_tracer_t& tracer, const trace_ref_t* start);
bool trace_outer_chains(nfp_tracer_t& tracer, const trace_ref_t* start);
// The variant the index set calls for: chains, else grid, else list.
bool trace_outer(nfp_tracer_t& tracer, const trace_ref_t* start);

// False when every vertex carries a tracer flag (the outline is unchanged).
bool loop_cleanup(pair_outline_t& loop, std::vector<uint8_t>& removal_flags, const std::vector<uint8_t>* tracer_flags);

// Crossing primitives on pair edges. cross = cross(C.d, S.d).
bool pair_edges_parallel(const pair_edge_t& s, const pair_edge_t& c, int64_t& cross);
// True when the lines cross at t_s in [0, 1] on S and t_c in [0, 1] on C.
bool pair_edges_cross(const pair_edge_t& s, const pair_edge_t& c, int64_t cross, rational_t& t_s, rational_t& t_c);
rational_t pair_edge_parameter(const pair_edge_t& s, point_t p);

// Steps of the walk, for the tests that drive them one by one.
// Considers one candidate against the current segment and the best so far.
void tracer_consider(nfp_tracer_t& tracer, const trace_ref_t& candidate);
bool tracer_find_start(nfp_tracer_t& tracer, bool chains, trace_ref_t& start);
int32_t& tracer_item_marks(index_set_t& set, const trace_ref_t& ref);

}  // namespace qlk
