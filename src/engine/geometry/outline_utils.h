#pragma once
// Small operations on point lists shared by the problem set-up and the
// search: filling a list with its bounds, the area of a closed outline left
// of a vertical line, the first edge of a chain that crosses a line, and the
// nearest point of a chain. Exact 64-bit arithmetic unless stated.
#include <cstdint>
#include <span>

#include "engine/geometry/point_list.h"

namespace qlk {

// The list holds exactly the given points (at least one) with their bounds.
void set_points(point_list_t& list, std::span<const point_t> points);

// Area of the part of a closed outline with x <= a: the shoelace sum over
// the points with x clamped to a, halved, absolute; any orientation.
int64_t outline_area_left_of(const point_list_t& outline, int32_t a);

struct chain_hit_t {
    int32_t edge = -1;  // edge i runs from point i to point i + 1 (the last to 0)
    point_t point;
};

// The first edge, walking from `start` by `step` up to (not including) `end`,
// that the line through `line` crosses. The line's own parameter is not
// limited; a crossing at an edge's end point counts at the next edge's start.
// Crossings off the start are rounded half away from zero. False when none.
bool first_crossing_edge(const point_list_t& outline, int start, int end, int step, const segment_t& line,
                         chain_hit_t& hit);

// The point of the chain's edges (start by step up to end) nearest to p, by
// exact squared distance; a later edge wins a tie. False (hit untouched)
// when start equals end.
bool nearest_point_on_chain(const point_list_t& outline, int start, int end, int step, point_t p, chain_hit_t& hit);

}  // namespace qlk
