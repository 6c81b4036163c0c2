#pragma once
#include <cstdint>

#include "geometry/dbl_point.h"
#include "geometry/point.h"

// Points and segments. Integer points are in the caller's length unit; angles
// in radians. Where a result is rounded the function names the rule it uses.
namespace geometry {

// 1 when A -> B -> C turns with a positive cross product, -1 negative, 0 collinear.
// Exact on any int32 input.
int Orientation(CPoint a, CPoint b, CPoint c);

// Distance rounded half away from zero.
int32_t PointDistRounded(CPoint p, CPoint q);
// Midpoint, each coordinate by RoundToIntClamped.
CPoint MidPoint(CPoint a, CPoint b);
// Foot of the perpendicular from P onto the line A-B, by RoundToInt; (1, 1) for A = B.
CPoint FootOfPerpendicular(CPoint p, CPoint a, CPoint b);
// Position of P along A-B, 0 at A and 1 at B, measured on the axis along which
// A-B is longer (x on equal extents); 0 for A = B.
double ParamOnSegment(CPoint p, CPoint a, CPoint b);
// The point at distance d from `from` towards `towards` (by RoundToInt);
// `towards` itself when the two are equal.
void PointAtDistOnSegment(CPoint from, CPoint towards, double d, CPoint& out);
// As PointAtDistOnSegment with RoundToIntClamped; `from` when the two are equal.
CPoint PointTowardsClamped(CPoint from, CPoint towards, double d);

// Crossing of the lines A-B and C-D by RoundToIntClamped; false (out untouched)
// for parallel lines or a zero-length segment.
bool LineCrossingPoint(CPoint a, CPoint b, CPoint c, CPoint d, CPoint& out);
// Crossing of line T-E1 with line H-E2 when it lies ahead of T towards E1 and
// ahead of H towards E2 (no coordinate runs against the direction): 1 and the
// point (RoundToIntClamped); 0 otherwise.
int IntersectRays(CPoint t, CPoint e1, CPoint h, CPoint e2, CPoint& out);
// True when a segment has equal ends or the directions' cross product is 0.
bool SegmentsNearlyParallel(CPoint a, CPoint b, CPoint c, CPoint d);

// Direction of (x1, y1) -> (x2, y2) in [0, 2 pi) in the y-down marker frame;
// axis-parallel lines and the quadrant offsets use the truncated constants
// 1.570796326795, 3.14159265359, 4.7123889803850005 and 6.28318530718, as the
// stored data expects. Equal points give 0.
double LineAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The same for A -> B in doubles.
double VectorAngle(CDblPoint a, CDblPoint b);
// From the direction of line 1 to that of line 2, in [0, 2 pi).
double AngleBetweenLines(CPoint a1, CPoint a2, CPoint b1, CPoint b2);

// Distance from P to the infinite line P1-P2; 0 when P1 = P2.
double DistPointToLine(CPoint p, CPoint p1, CPoint p2);
// Distance to the segment: to the line when the rounded foot lies within the
// segment's extent, else to the nearer end.
double PointSegmentDistance(CPoint p, CPoint p1, CPoint p2);
// The point of segment A-B nearest to P (clamped projection, unrounded) and
// its distance.
CDblPoint nearest_point_on_segment(CPoint p, CPoint a, CPoint b, double& distance);

// Mirror image of P in the line P1-P2: twice the foot (RoundToIntClamped) minus P.
CPoint MirrorPointInLine(CPoint p, CPoint p1, CPoint p2);

// Turns `point` about `centre`: centre + (dx cos - dy sin, dy cos + dx sin), by
// RoundToIntClamped. Note the argument order: sine before cosine.
void RotatePoint(CPoint& point, CPoint centre, double sine, double cosine);

// Where the segment Q-R crosses the circle, in order from Q (RoundToIntClamped);
// returns 0, 1 or 2. A tangent counts once.
int SegmentCircleCrossing(CPoint q, CPoint r, CPoint centre, double radius, CPoint& first, CPoint& second);

}  // namespace geometry
