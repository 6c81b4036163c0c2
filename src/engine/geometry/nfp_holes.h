#pragma once
// Holes of the no-fit region: islands of free offsets inside loop 0, where
// the smaller part sits in a pocket of the larger one. They are searched only
// along segments from pockets that can hold the other part; each stretch
// between crossings is screened by the exact overlap at its midpoint, then a
// three-segment gate is placed 5 units outside the segment and the face it
// opens is traced. Holes are stored in reverse vertex order.
#include <cstdint>
#include <vector>

#include "engine/geometry/nfp_tracer.h"

namespace qlk {

struct crossing_t {
    rational_t on_p;  // position on the seed or probe P
    rational_t on_s;  // position on the meeting segment S
    trace_ref_t s;
    // 0 at P's start or end; else 1 S's end right of P's line, 3 left,
    // 2 on it or a collinear overlap.
    int32_t kind = 0;
};

struct nfp_hole_finder_t {
    index_set_t* index_set = nullptr;  // the builder's members, not owned
    pair_outline_t* loop0 = nullptr;
    nfp_tracer_t* tracer = nullptr;
    int32_t outer_mark = 1;
    int32_t hole_mark = 2;
    const pair_outline_t* moving = nullptr;
    const pair_outline_t* fixed = nullptr;
    const pair_outline_t* small = nullptr;
    const pair_outline_t* big = nullptr;
    std::vector<uint8_t> moving_pockets, fixed_pockets;
    std::vector<trace_ref_t> seeds;
    point_t box_offset;
    const pair_outline_t* more = nullptr;
    const pair_outline_t* fewer = nullptr;
    uint64_t more_area = 0, fewer_area = 0;
    bool found = false;
    std::vector<crossing_t> seed_list, probe_list;
    pair_edge_t probes[3];  // left leg, middle, right leg
    index_place_t places[3];
    edge_list_t overlap_copy;
    bool overlap_copied = false;
    segment_index_t big_index;
    bool big_built = false;
    pair_outline_t hole_scratch;
    std::vector<pair_outline_t> holes;
    std::vector<uint8_t> removal_flags;
};

// Fills the holes; moving and fixed must be set.
void find_holes(nfp_hole_finder_t& finder);

// Steps of the search above, for the tests that run them one by one.
bool select_pockets(nfp_hole_finder_t& finder);
// Lists the meetings of P with the indexed segments, sorted; seed mode
// leaves P's chain out.
void list_crossings(nfp_hole_finder_t& finder, const trace_ref_t& p, std::vector<crossing_t>& list);
// Ranks crossing records: -1 a before b, 0 equal, 1 after.
int compare_crossings(const crossing_t& a, const crossing_t& b);
// 0 not probed, 1 probed, 2 on loop 0.
int classify_interval(nfp_hole_finder_t& finder, const trace_ref_t& p, const crossing_t* group, size_t count);
bool nearly_free_at(nfp_hole_finder_t& finder, point_t offset);
bool outlines_cross_at(nfp_hole_finder_t& finder, point_t offset);
bool probe_interval(nfp_hole_finder_t& finder, const trace_ref_t& p, rational_t t1, rational_t t2);
bool boxes_match(const pair_outline_t& h, const pair_outline_t& x);
// Appends the hole scratch reversed and closed; a loop of fewer than 3
// vertices is dropped.
void store_hole(nfp_hole_finder_t& finder);

}  // namespace qlk
