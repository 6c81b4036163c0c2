#pragma once
#include <vector>

#include "geometry/point_list.h"

// Broken-line renderings of a polyline for display and plotting.
namespace geometry {

// out = the dashes of the polyline: pieces of arc length `dash` separated by
// gaps of `gap`, from its first point (the last piece may be shorter). Gap 0
// gives the whole line as one piece, dash 0 none. A closed line (more than two
// points, ends closer than 0.05 x factor, longer than dash + gap) lets its last
// dash run on across the closing point into the first.
void DashPolyline(int factor, const CPointList& line, int dash, int gap, std::vector<CPointList>& out);

// out = a flattened circle of `radius` about every point at arc length
// k x step (k = 0, 1, ...) along the polyline; circles of fewer than three
// points are left out. Radius 0, step 0, tolerance 0 or no points give none.
void CircleChainPolyline(const CPointList& line, int radius, int step, double tolerance,
                         std::vector<CPointList>& out);

}  // namespace geometry
