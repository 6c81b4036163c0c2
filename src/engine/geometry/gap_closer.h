#pragma once
// Narrow gap closing: finds vertices closer than a threshold to an edge of
// the same outline that is not their own, and pushes them outward along
// their corner bisectors one pair at a time, refusing any move that makes
// the outline cross itself or does not reduce the number of close pairs.
#include <cstdint>
#include <vector>

#include "engine/geometry/point_list.h"

namespace qlk {

struct gap_pair_t {
    int32_t vertex = 0;
    int32_t segment = 0;
    int32_t distance = 0;  // rounded down
    int32_t reflex = 0;
};

struct gap_closer_t {
    const point_list_t* source = nullptr;  // not owned
    int64_t threshold2 = 10000;
    int32_t target = 101;
    point_list_t work;
    std::vector<segment_t> segments;
    std::vector<gap_pair_t> pairs;
};

// Copies the source into the work copy and builds its segments.
void gap_load(gap_closer_t& closer, const point_list_t& source);
int gap_pairs_collect(gap_closer_t& closer);
// 1 when the first pair's vertex moved and the move helped; 0 tells the
// caller to give up widening this outline.
int gap_fix_first(gap_closer_t& closer);
int compare_gap_pairs(const gap_pair_t& a, const gap_pair_t& b);
// The caller's loop: collect, then fix the first pair while that succeeds.
// True when no close pair remains (the work copy is then the widened outline).
bool close_narrow_gaps(gap_closer_t& closer, const point_list_t& source);

}  // namespace qlk
