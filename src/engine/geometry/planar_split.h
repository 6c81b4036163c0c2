#pragma once
// Cuts the edges of a point list at their mutual crossings so that two
// edges meet only at shared vertices. Crossing points are computed once
// (rounded half away from zero) and inserted into both edges, so a node is
// one coordinate pair; rounding can create new crossings, so the cut is
// repeated for a bounded number of rounds.
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

// Returns true when two edges that are not neighbours meet at all
// (crossing, touching or overlapping).
bool split_at_crossings(std::vector<point_t>& points, bool closed);

}  // namespace qlk
