#pragma once
// Slot finder: the long straight stretches of a part's search outline that
// are straight on its shape entry's outline too (the outline before
// simplification), and the split of the search outline into straight
// segments with their directions. The search uses the result to set parts
// along straight edges. Exact integer coordinates, 64-bit squared lengths;
// outlines are clockwise with y up.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

struct slot_segment_t {
    int32_t start = 0, end = 0;  // outline vertices; end may wrap to below start
    uint8_t has_slot = 0;
};

// A part's slot data. Indices are 32-bit: an outline may hold more points
// than a 16-bit index reaches.
struct slot_data_t {
    std::vector<int32_t> slot_vertices;  // class-2 vertices, ascending
    std::vector<slot_segment_t> segments;
    std::vector<double> directions;      // degrees in [0, 180)
    std::vector<int32_t> hull_index;     // position in the hull list
    std::vector<int32_t> order;          // segments by direction
    std::vector<int32_t> dx, dy;
    int32_t valid = 0;
};

inline constexpr int32_t slot_class_short = 0;
inline constexpr int32_t slot_class_long = 1;
inline constexpr int32_t slot_class_slot = 2;

// Tolerances, engine units.
inline constexpr int32_t slot_entry_distance = 2;   // search vertex to entry outline
inline constexpr int32_t slot_corner_distance = 18; // hull vertex to the chord of its neighbours
inline constexpr int32_t slot_straight_distance = 3;
inline constexpr int32_t slot_merge_distance = 25;
inline constexpr double slot_merge_sine = 0.008726535498373935;  // sin(0.5 degree)

struct slot_finder_t {
    std::span<const point_t> outline;
    std::span<const point_t> entry_outline;
    std::span<const int32_t> hull;    // list B, ascending
    std::span<const int32_t> hull_a;  // list A
    int32_t min_length = -1;
    int64_t min_length_sq = 0;
    slot_data_t* output = nullptr;
    std::vector<int32_t> vertex_class;
    // Entry vertex of each search vertex per side (0 ends a stretch, 1 starts
    // one): -2 not looked up yet, -1 none.
    std::vector<int32_t> entry_map[2];
    std::vector<uint8_t> merged;  // scratch of build_segments
};

std::unique_ptr<slot_finder_t> slot_finder_create();
void slot_finder_free(std::unique_ptr<slot_finder_t>& finder);
void slot_data_free(slot_data_t& data);

// The entry-outline vertex at which a stretch from (side 1) or to (side 0)
// search vertex i is measured: the entry vertex at or before the point
// along the entry outline, except that a point on entry vertex k ends a
// stretch at k - 1 (so that k is the stretch's last vertex). -1 when the
// point lies farther than 2 from the entry outline. Cached per vertex.
int32_t entry_vertex_of(slot_finder_t& f, int32_t i, int side);

void classify_long_edges(slot_finder_t& f);
void mark_straight_corners(slot_finder_t& f);
int32_t mark_straight_edges(slot_finder_t& f);
int32_t build_segments(slot_finder_t& f);
void segment_table(slot_finder_t& f);
void flag_slot_segments(slot_finder_t& f);
// All steps in order into f.output (which is cleared first); nothing when
// min_length is below 1.
void run_slot_finder(slot_finder_t& f);

}  // namespace qlk
