#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/point_list.h"

// Closed outlines: the last point joins the first.
namespace geometry {

// Exact crossing-number test: 1 inside, 0 on an edge or vertex, -1 outside.
// Fewer than 3 points: 0 on one of their segments, else -1.
int point_in_polygon(const CPoint* points, std::size_t count, CPoint p);

// Lenient test used for picking: 1 on a vertex, within 3 units of an edge, or
// inside by the even-odd rule (ray towards +x at height y + 0.5); 0 outside or
// for fewer than 3 points.
int PtInPointList(CPoint p, const CPointList& list);
int PtInPointList(CPoint p, const CPoint* points, int count);
// The exact test with coordinates: 1 inside, 0 on the boundary, -1 outside.
int PtInPointList(int32_t x, int32_t y, const CPointList& list);

// True when the bounding boxes meet and either two edges touch or cross, or a
// vertex of one lies inside or on the other.
bool PointListsOverlap(const CPointList& a, const CPointList& b);

// Any two edges of the closed outlines cross at one point interior to both.
bool outlines_cross_properly(const std::vector<CPoint>& a, const std::vector<CPoint>& b);

}  // namespace geometry
