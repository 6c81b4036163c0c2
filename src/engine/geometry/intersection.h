#pragma once
// Segment intersection with exact rational parameters, and point-to-segment
// squared distances. Exact while coordinate differences stay within 30 bits
// (sums of two products then fit 64 bits), which engine outlines do.
#include <cstdint>

#include "engine/geometry/primitives.h"

namespace qlk {

// 1: the lines cross (tA, tB over a shared denominator); 0: one line;
// -1: parallel and distinct. The denominator is written to tA in every case.
int intersect_edges(const segment_t& a, const segment_t& b, rational_t& ta, rational_t& tb);
// As intersect_edges; -2 when the points computed on a and on b differ by
// more than 2 units. Parameters are not range-checked.
int edge_intersection_point(const segment_t& a, const segment_t& b, point_t& out, rational_t& ta, rational_t& tb);
int segments_cross(const segment_t& a, const segment_t& b, rational_t& ta, rational_t& tb);
// Touching and collinear overlap count as intersecting.
int segments_intersect(const segment_t& a, const segment_t& b);
int segments_parallel(const segment_t& a, const segment_t& b);
// Rectangle with lower corner c and upper corner d.
int segment_crosses_box(point_t p, point_t q, point_t c, point_t d);
// a must not be horizontal.
int compare_sweep_edges(const segment_t& a, const segment_t& b);

uint64_t clamped_point_distance2(const segment_t& s, point_t p, rational_t& t);
// Slanted segments need their squared length (init_segment_with_length).
uint64_t point_segment_distance2(const segment_t& s, point_t p, rational_t* t = nullptr);
uint64_t point_segment_distance2_dir(point_t start, point_t end, int32_t dx, int32_t dy, point_t p);

}  // namespace qlk
