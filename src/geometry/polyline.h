#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/point_list.h"
#include "geometry/rect.h"

// Operations on point lists. "Closed" lists join their last point to the
// first implicitly (the first point is not repeated); open ones do not.
namespace geometry {

// dst becomes a copy of src moved by (dx, dy).
void OffsetPointList(CPointList& dst, const CPointList& src, int32_t dx, int32_t dy);
// Turns every point about the centre, in place (RotatePoint's rounding).
// Note the argument order: cosine before sine.
void RotatePointList(CPointList& list, CPoint centre, double cosine, double sine);
// Drops consecutive equal points; a list left as A, B, A loses the closing A.
void CompactPointList(CPointList& list);
// Drops consecutive equal points and a last point equal to the first.
void RemoveRepeatedPoints(CPointList& list);
void ReversePointList(CPointList& list);

// (min x, min y, max x + 1, max y + 1); (0, 0, 0, 0) for no points.
CRect GetPtListBoundRect(const CPointList& list);
CRect GetPtListBoundRectEx(const std::vector<CPoint>& points);
// (min x, min y, max x, max y): right and bottom are the largest coordinates
// themselves; (0, 0, 0, 0) for no points.
CRect bound_rect_inclusive(const CPoint* points, std::size_t count);
inline CRect bound_rect_inclusive(const std::vector<CPoint>& points) {
    return bound_rect_inclusive(points.data(), points.size());
}

// Index of the next (previous) point, cyclically, that differs from points[index];
// the previous one is moved back to the start of its run of equal points. The
// index itself when all points are equal.
int NextDistinctPointIndex(const CPoint* points, int count, int index);
int PrevDistinctPointIndex(const CPoint* points, int count, int index);

// Signed shoelace area of the closed list, exact before the final halving;
// positive for outlines running rightwards along their top in the y-down
// frame. 0 for fewer than 3 points.
double PolygonArea(const CPointList& list);
double PolygonArea(const std::vector<CPoint>& points);
// Sum of the open segments' lengths, rounded half away from zero.
int32_t PolylineLength(const CPointList& list);

// Smallest distance to the open segments (PointSegmentDistance); a single
// point gives the distance to it; the largest double for an empty list.
double DistPointToPolyline(CPoint p, const CPointList& list);
// Smallest distance by exact projection onto each segment; the largest double
// for fewer than 2 points.
double DistPointToPolylineEx(CPoint p, const CPointList& list);
// The first vertex with the smallest PointDistRounded; (0, 0) and 2147483647
// for an empty list.
CPoint NearestVertex(CPoint p, const CPointList& list, int32_t& distance);

// Appends each point where a segment of A crosses a segment of B (both open,
// inside both, RoundToInt); returns how many were appended.
int IntersectPolylines(const CPointList& a, const CPointList& b, CPointList& out);
// Appends the crossings of the line T-E with the list's open segments that lie
// at or ahead of T towards E; returns their number.
int RayHitsPolyline(CPoint t, CPoint e, const CPointList& list, CPointList& out);
// out = the points where the segment crosses the closed list's edges (ends
// included, collinear runs not), in the order of the edges; a crossing equal
// to the one before is not repeated.
void SegmentCrossingsWithPtList(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const CPointList& list,
                                CPointList& out);
// out = where the infinite line P1-P2 crosses each open segment (RoundToInt),
// then RemoveRepeatedPoints; returns the count left.
int LineCrossings(CPoint p1, CPoint p2, const CPointList& list, CPointList& out);
// Cuts the list at every vertex found in `splits`; each such vertex ends one
// piece and starts the next. Pieces of fewer than 2 points are not kept.
void SplitPolylineAtPoints(const CPointList& list, const CPointList& splits, std::vector<CPointList>& out);
// Samples A (its vertices and every `step` units along each segment) and
// returns the sample farthest from polyline B; `distance` gets that distance.
// An empty A gives (0, 0) and 0.
CPoint PolylineDeviation(const CPointList& a, const CPointList& b, double step, double& distance);

}  // namespace geometry
