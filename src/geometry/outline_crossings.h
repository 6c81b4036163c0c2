#pragma once
#include <vector>

#include "geometry/point.h"

// Where one segment of a polyline meets a closed outline, for splitting the
// polyline into the parts inside and outside a piece. Results are appended to
// `out` in order of distance from the segment's start; a point at the same
// distance as one already found is dropped. Points are rounded with RoundToInt.
namespace geometry {

// Only real crossings. At an outline vertex inside the segment, the outline's
// neighbours must lie on opposite sides of the segment; at the segment's end,
// the segment's start and `next` (the polyline's following point) must lie on
// opposite sides of the outline. A meeting at the segment's start belongs to
// the segment before it and is not reported.
void SegmentOutlineCrossings(CPoint start, CPoint end, CPoint next, const CPoint* outline, int count,
                             std::vector<CPoint>& out);
// Every meeting, touches and shared runs' ends included.
void SegmentOutlineHits(CPoint start, CPoint end, CPoint next, const CPoint* outline, int count,
                        std::vector<CPoint>& out);

}  // namespace geometry
