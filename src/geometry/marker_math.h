#pragma once
#include <cstdint>

#include "geometry/dbl_point.h"
#include "geometry/point.h"
#include "geometry/rect.h"

// The point arithmetic of the marker geometry: angles, points along a
// direction, arrow heads, line and segment crossings, point in polygon. Every
// rounding is RoundToInt (floor(x + 0.5), halves towards +infinity) in the
// order written on each function, so computed points land where stored markers
// expect them. Marker coordinates: hundredths of a millimetre, y growing
// downwards. Pure functions, safe from any thread.
//
// Some names here look like kernel functions in segment.h that round or treat
// degenerate input differently; both sets stay and are not interchangeable:
// LineIntersection (RoundToInt, false for a zero-length segment) is not
// LineCrossingPoint (RoundToIntClamped); DistPointToSegment (exact foot,
// nearer end otherwise, reports the nearest point) is not
// PointSegmentDistance; PointTowards (the start for equal points) is not
// PointAtDistOnSegment (the end for equal points).
// The bounding rectangle of a point array is geometry::bound_rect_inclusive.
namespace geometry {

// left, right, top, bottom, in that order, each becomes RoundToInt(value * f).
void ScaleRect(CRect& rect, double f);

// The quadrant of the vector (a, b) with b pointing up: 1 for (+, +) and
// (+, 0), 2 for (0, +) and (-, +), 3 for (-, 0) and (-, -), 4 for (0, -) and
// (+, -); -1 for the null vector.
int VectorQuadrant(int32_t a, int32_t b);
int VectorQuadrant(double a, double b);

// Angle of the vector (a, b), b pointing up, in [0, 2 pi) radians; 0 for the
// null vector. Built on atan(b / a) per quadrant. Not the kernel's
// VectorAngle(CDblPoint, CDblPoint), which gives the direction from one point
// to another in the y-down frame.
double VectorAngle(int32_t a, int32_t b);
double VectorAngle(double a, double b);

// Direction from (x0, y0) to (x1, y1) with y up, in (-pi, pi]; 0 for equal points.
double SegmentAngle(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The same in degrees, (-180, 180], from atan2 (axis directions exact).
double SegmentAngleDeg(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Euclidean distance (differences taken exactly, the root in double).
double PointDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The point at distance d from (x0, y0) towards (x1, y1) (negative: away;
// beyond the second point allowed), each coordinate RoundToInt(d / len * dx + x0);
// (x0, y0) when the two points are equal.
CPoint PointTowards(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double d);
// PointTowards in doubles, not rounded.
CDblPoint DblPointTowards(double x0, double y0, double x1, double y1, double d);

// The two barbs of an arrow head at `tip`: the point `length` back towards
// the tail (PointTowards), turned about the tip by +36 and -36 degrees. False,
// barbs untouched, when tail equals tip. (0, 0) -> (1000, 0), length 100
// gives (919, -59) and (919, 59).
bool ArrowHeadPoints(CPoint tail, CPoint tip, int32_t length, CPoint& barb1, CPoint& barb2);

// On the infinite line through (x0, y0) and (x1, y1): with x_at_y the x at
// y = v, else the y at x = v. The product is formed in double before the
// division and only the offset is rounded; a line parallel to the asked axis
// gives x0 (y0).
int32_t LineCoordAt(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t v, bool x_at_y);

// (x, y) against the closed ring (edge i from point i to i + 1, the last back
// to the first): 1 inside, 0 on an edge or vertex, -1 outside. Exact. No
// points: -1.
int32_t PtInPointArray(const CPoint* points, int32_t count, int32_t x, int32_t y);

// Distance from (px, py) to the segment a-b. `nearest` gets the nearer end,
// or the foot of the perpendicular (RoundToInt) when that lies within the
// segment's box and is closer. For a = b: the distance to a, nearest = a.
double DistPointToSegment(int32_t px, int32_t py, CPoint a, CPoint b, CPoint& nearest);

// Crossing of the infinite lines a-b and c-d, each coordinate RoundToInt.
// False, p untouched, for a zero-length segment or a zero determinant.
bool LineIntersection(CPoint a, CPoint b, CPoint c, CPoint d, CPoint& p);
// As LineIntersection for the segments: false, p untouched, for a degenerate
// segment, boxes that do not touch (ends included) or parallel lines;
// otherwise p is set to the rounded crossing and the answer is whether it
// lies in both segments' boxes (PtBetweenPoints).
bool SegmentIntersection(CPoint a, CPoint b, CPoint c, CPoint d, CPoint& p);

// min(a, b) <= v <= max(a, b).
bool ValueBetween(double v, double a, double b);
// Both coordinates of p between those of a and b (ends included).
bool PtBetweenPoints(CPoint p, CPoint a, CPoint b);
// PtBetweenPoints, and p is neither a nor b.
bool PtInsideSegmentBox(CPoint p, CPoint a, CPoint b);

}  // namespace geometry
