#pragma once
// Overlap lanes of a pair result. When two units keep a spacing, their
// no-fit record is computed on the spaced outlines; along straight edges of
// the two parts that face each other the spacing may drop. A lane is a thin
// band around the line where the two unspaced edges touch: positions in it
// are allowed although they lie inside the spaced region, and the stretches
// of the spaced boundary beside it (its spans) are where a sliding search
// swaps the region's crossings for the lane's own.
//
// Frames: the lane builder works on translations T of part A's outline
// relative to part B's outline (both in their own outline coordinates),
// plus the builder's offset; a lane set is stored in its entry record's
// own frame.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/nfp_record.h"
#include "engine/geometry/pair_result.h"
#include "engine/search/slot_finder.h"

namespace qlk {

struct pair_builder_t;

// What the lanes read of one part: its outline (clockwise, y up), its slot
// table (straight segments with directions, sorted by angle) and its hull
// as ascending vertex indices.
struct lane_part_t {
    std::span<const point_t> points;
    const slot_data_t* slots = nullptr;
    std::span<const int32_t> hull;
};

// The outline around one straight segment up to the hull on both sides:
// P0, P1, P2, P3 less the point replaced by a corner. `first` is the index
// of P1 (the segment's start); -1 when the polyline is invalid.
struct lane_corner_polyline_t {
    point_t points[4];
    int32_t count = 0;
    int32_t first = -1;
    bool has_corner = false;
    point_t corner, corner_dir;
};

struct lane_polyline_t {
    std::vector<point_t> points;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

struct lane_cut_line_t {
    point_t point;
    int64_t dx = 0, dy = 0;
};

// Lane spans searched by an int key instead of a strip.
struct lane_keyed_span_t {
    int32_t key = 0;
    lane_span_t span;
};

inline constexpr double lane_angle_window = 1.0;      // degrees, open
inline constexpr double lane_lateral_limit = 100.0;   // units over an edge's length
inline constexpr int64_t lane_merge_distance = 40;    // closer points merge
inline constexpr int32_t lane_band_half_width = 40;   // band quad around the spaced boundary

struct lane_builder_t {
    lane_part_t a, b;
    point_t offset;      // added to every translation
    int32_t spacing = 0;  // s
    double trim = 0;      // d
    std::vector<lane_polyline_t> polylines;
    std::vector<lane_cut_line_t> lines;  // of the current edge pair
};

// The corner polyline of segment `edge` of the part's slot table; false
// (and first = -1) when it is invalid or unusable.
bool lane_corner_polyline(const lane_part_t& part, int32_t edge, lane_corner_polyline_t& out);

// The lane polyline of A's segment ea facing B's segment eb, with their
// corner polylines, into b.polylines (split at b.lines).
void lane_add_edge_pair(lane_builder_t& b, int32_t ea, const lane_corner_polyline_t& ca, int32_t eb,
                        const lane_corner_polyline_t& cb);

// Every lane polyline of the two parts into b.polylines.
void lane_line_search(lane_builder_t& b);

// The lane set of one entry: every polyline segment, moved by `shift` into
// the record's frame, gives a lane for each stretch of it that has the
// record's boundary inside its band (the spans), and likewise for each
// hole. A stretch without that boundary beside it is no lane: there other
// parts of the two outlines meet. False when no lane was made.
bool build_lane_set(std::span<const lane_polyline_t> polylines, point_t shift, const nfp_t& record,
                    int32_t spacing, int32_t tolerance, lane_set_t& out);

// The boundary point at (strip, edge, parameter along the sweep edge from
// its left end) against one span.
bool lane_span_holds(const lane_span_t& span, const void* strip, int32_t edge, rational_t p);
// Appends base + i for every lane i one of whose spans holds the point;
// returns how many were appended.
int32_t lane_span_contains(std::span<const lane_t> lanes, const void* strip, int32_t edge, rational_t p,
                           int32_t base, std::vector<int32_t>& out);
int lane_key_contains(std::span<const lane_keyed_span_t> spans, int32_t key, int32_t edge, rational_t p);

// The lanes of a result built on the direct path (the pair builder's
// lanes hook). Results of other kinds, pairs without spacing and parts
// without slot data get none; a result whose entries got no lane keeps an
// empty lanes field.
void build_pair_lanes(pair_builder_t& builder, pair_result_t& result);

}  // namespace qlk
