#pragma once
// Candidate positions of a moving unit: points where it touches what is
// already placed. They lie on the no-fit loops of the pair results between
// the moving unit and each placed unit: the loops' vertices, their crossings
// with axis-parallel lines, and the crossings of the loops of two placed
// units with each other. Inside an overlap lane a boundary crossing is
// replaced by the crossings of the lane itself, unless no lane crossed.
//
// A context belongs to one task; the pair results, records and lanes it
// walks are shared and only read. Candidates accumulate until the caller
// clears them; nothing here removes one.
#include <cstdint>
#include <vector>

#include "engine/geometry/monotone.h"
#include "engine/geometry/nfp_record.h"
#include "engine/geometry/pair_result.h"
#include "engine/geometry/pair_support.h"

namespace qlk {

// A contact point that lies inside lane spans, held until the lanes of the
// call have been crossed. The lane list keeps its storage between calls.
struct crossing_record_t {
    int32_t x = 0, y = 0;
    std::vector<int32_t> lanes;
};

// A pair result placed at (x, y) by the caller: entry i of its header lies
// at (x + dx_i, y + dy_i); a single result is one entry at (x, y).
struct placed_pair_t {
    const pair_result_t* result = nullptr;
    int32_t x = 0, y = 0;
};

struct sliding_options_t {
    bool preferred = false;      // the pocket matcher's chosen vertices
    bool hole_extremes = false;  // the two extreme vertices of every hole
    bool strip_starts = false;   // left ends of strips running forward
};

// Appends base + i for every lane i one of whose spans holds the boundary
// point (strip, edge index in the strip, parameter along the edge from its
// left end).
using lane_span_test_fn = void (*)(const std::vector<lane_t>& lanes, const slab_t* strip, int32_t edge,
                                   rational_t parameter, int32_t base, std::vector<int32_t>& out);

struct sliding_context_t {
    // Candidates, with the tag stored on those reported through the
    // reference point (probe.tag; normally the placed pair being walked).
    probe_context_t probe;
    // Added to candidates reported through the reference. Points at offset
    // except inside a loop-loop crossing call.
    const point_t* reference = nullptr;
    // Lowest coordinates, in the frame of the loop probed or crossed, that
    // probes and loop-loop crossings consider.
    point_t lower{INT32_MIN, INT32_MIN};
    sliding_options_t options;
    // Position of the current loop: placed position plus entry offset.
    point_t offset;
    const nfp_t* current = nullptr;
    const lane_set_t* current_lanes = nullptr;
    std::vector<crossing_record_t> crossings;  // size is the capacity
    int32_t crossing_count = 0;
    std::vector<int32_t> lane_scratch;
    std::vector<int32_t> lane_marks;
    // Line probes start at this coordinate of the caller's frame.
    int32_t probe_limit = -1;
    const placed_pair_t* placed = nullptr;
    lane_span_test_fn lane_spans = nullptr;
    // The two loops' offsets of a loop-loop crossing call, so that
    // reference may point at them.
    point_t side_offset[2];

    // Single-region walks of the moving entry (pair_support.h).
    int32_t second[2] = {0, 0};
    bool emit_marked = false;
    bool collect_subs = false;
    bool emit_slab_starts = false;
    const sliding_outline_t* fixed = nullptr;  // not owned
    const void* fixed_data = nullptr;
    std::vector<const void*> sub_data;      // one per sub-outline, or empty
    touching_kernels_t* kernels = nullptr;  // not owned
};

// tolerance: the overlap tolerance t; the probe limit starts at -t - 1.
void sliding_context_create(sliding_context_t& ctx, int32_t tolerance);
// Empties the candidates and crossing records; storage and settings stay.
void sliding_context_reset(sliding_context_t& ctx);
void sliding_context_destroy(sliding_context_t& ctx);

void add_candidate_ref(sliding_context_t& ctx, int32_t x, int32_t y);
void add_candidate_offset(sliding_context_t& ctx, int32_t x, int32_t y);

// The lanes' own span test (lane_span_contains).
void sliding_lane_spans_default(const std::vector<lane_t>& lanes, const slab_t* strip, int32_t edge,
                                rational_t parameter, int32_t base, std::vector<int32_t>& out);

// Length of a probe starting at c (in the loop's frame): the whole line for
// c <= 0, up to 2147483646 while that is ahead, else 1.
int64_t sliding_probe_length(int64_t c);

// Vertex candidates of every loop of the placed pair (options select which).
void mark_pair_loops(sliding_context_t& ctx);
// Crossings of the line x = v (axis 1) or y = v (axis 0) with every loop.
void shift_pair_loops(sliding_context_t& ctx, int32_t v, int axis);
// Crossings of the lines y = y_low, x = x_left and y = y_high with every
// loop and hole of the placed pair; candidates through the offset, untagged.
void test_pair_loops(sliding_context_t& ctx, int32_t y_low, int32_t x_left, int32_t y_high);
// Crossings of every loop of the placed pair with every loop of other.
void collect_pair_loops(sliding_context_t& ctx, const placed_pair_t& other);

// Half-line y = v, x >= probe limit - offset.x (in the loop's frame).
void probe_offset_x(sliding_context_t& ctx, const slab_outline_t& loop, int32_t v);
// Half-line x = v, y >= probe limit - offset.y.
void probe_offset_y(sliding_context_t& ctx, const slab_outline_t& loop, int32_t v);

// Contact points of loop p at p_offset with loop q at q_offset; lanes may be
// null or empty. The lower corner applies in q's frame.
void compute_touching_offsets(sliding_context_t& ctx, const slab_outline_t& p, const std::vector<lane_t>* p_lanes,
                              point_t p_offset, const slab_outline_t& q, const std::vector<lane_t>* q_lanes,
                              point_t q_offset);
// Crossings of the current record (outer loop and holes, at offset) with
// another record (outer loop and holes) at other_offset.
void compute_touching_offsets_multi(sliding_context_t& ctx, const nfp_t& other, const lane_set_t* other_lanes,
                                    point_t other_offset);

// Crossings of a segment given in the caller's frame with the current
// loop and its holes, or with every loop of the placed pair.
void sliding_segment_crossings(sliding_context_t& ctx, const sweep_edge_t& segment);
void sliding_segment_crossings_pair(sliding_context_t& ctx, const sweep_edge_t& segment);

// Vertex operations on the current record, through the reference.
void sliding_strip_starts(sliding_context_t& ctx);
void sliding_preferred_vertices(sliding_context_t& ctx);
void sliding_hole_extremes(sliding_context_t& ctx);

}  // namespace qlk
