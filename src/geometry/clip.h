#pragma once
#include <vector>

#include "geometry/dbl_point.h"
#include "geometry/point.h"

namespace geometry {

// The regions common to two simple closed outlines (either orientation), each
// as a closed loop of points in the positive orientation. Edges the outlines
// share in the same direction bound a region; touching outlines give none.
// Crossing points are computed in doubles.
std::vector<std::vector<CDblPoint>> intersect_outlines(const std::vector<CPoint>& a, const std::vector<CPoint>& b);

}  // namespace geometry
