#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/point_list.h"

// Finding a point on a polyline or closed outline and walking along it.
// Points placed on a segment are rounded with RoundToInt.
namespace geometry {

struct OutlineSpot {
    CPoint point;          // the vertex, or the nearest point of the edge
    double distance = 0;   // from the query point to the nearest point, unrounded
    int edge = 0;          // index of the vertex, or of the edge's first vertex
    bool node = false;     // the query point is a vertex
};

// The query point itself when it is a vertex (first in list order); otherwise
// the nearest point of the edges (closed: the last joins the first) within
// `tolerance`. On equal distances the first edge wins, or the later one with
// `later_wins`. Empty without edges or when nothing is near enough.
std::optional<OutlineSpot> locate_on_outline(const std::vector<CPoint>& points, bool closed, CPoint p,
                                             double tolerance, bool later_wins = false);

// The point at arc length s from the first point (RoundToInt), s >= 0. A
// closed list wraps round; an open one gives its last point past its end.
CPoint point_at_arc_length(const std::vector<CPoint>& points, bool closed, double s);
// Total length of the open or closed list, in doubles.
double arc_length(const std::vector<CPoint>& points, bool closed);

// Nearest point of the open polyline: 0 with outputs untouched for an empty
// list, the single point for one point, else 1 with the nearest point.
int NearestPointOnPolyline(const CPointList& list, CPoint p, CPoint& out, double& distance);
// Within `search`: 1 with the point, its distance and the edge (or vertex)
// index; 0 when nothing lies within it or the list has fewer than 2 points.
int NearestPointOnPolyline(const CPointList& list, double search, CPoint p, CPoint& out, double& distance, int& edge);
// Closed list of at least 3 points: the node itself or the nearest edge point
// within `tolerance`, later edges winning ties.
bool IntersectLineWithOutline(const CPointList& list, double tolerance, int32_t x, int32_t y, CPoint& out);
// The same search within `distance`, also giving the edge index.
int NearestPointOnOutline(const CPointList& list, double distance, CPoint p, CPoint& out, int& edge);
// Nonzero when p lies within `tolerance` of the open polyline (2 points or more).
int IntersectSegWithPolyline(const CPointList& list, double tolerance, CPoint p);

// Places p on the closed list (within 5 units) and gives the point at arc
// length |d| from it, with the list's order for d >= 0 and against it below,
// wrapping round. False when p is not on the list. The list is not changed.
bool InsertPointOnOutline(const CPointList& list, CPoint p, double d, CPoint& out);
inline bool InsertPointOnOutline(const CPointList& list, int32_t x, int32_t y, double d, CPoint& out) {
    return InsertPointOnOutline(list, CPoint(x, y), d, out);
}
int PointAlongOutline(const CPointList& list, CPoint p, double d, CPoint& out);

// The part of the closed outline from P1 to P2 (inclusive) in the outline's
// positive orientation; each point is a vertex or placed on an edge within
// 0.05 u. Equal P1 and P2 give the whole loop. 0 (out untouched) when the
// outline has fewer than 3 points or a point is too far.
int ExtractOutlinePart(double u, const CPointList& outline, CPoint p1, CPoint p2, CPointList& out);
// The open list from its head up to the point (located within 0.05 u), then the
// point; empty when it is not found. out may be the input list.
void TrimPolylineEnd(double u, const CPointList& list, CPoint point, CPointList& out);
// The point, then the list from there to its tail.
void TrimPolylineStart(double u, const CPointList& list, CPoint point, CPointList& out);

}  // namespace geometry
