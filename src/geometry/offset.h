#pragma once

#include "geometry/point_list.h"

namespace geometry {

// The open list moved sideways, the distance running linearly along the length
// from d_start to d_end. Side 1 is the outer side of an outline in the piece
// orientation (a rightwards edge moves to smaller y), side 0 the inner one.
// Corners are mitred, or bevelled where the mitre would reach more than ten
// distances out. The input is compacted first; fewer than 2 points are copied.
void OffsetPolyline(const CPointList& in, double d_start, double d_end, int side, CPointList& out);

// Cuts away the loops where the list crosses itself (more than 3 points): of a
// closed list (close != 0) the larger part by area is kept at each crossing,
// of an open one the part without the loop.
void RemoveSelfLoops(CPointList& list, int close);

}  // namespace geometry
