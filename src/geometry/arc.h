#pragma once

#include "geometry/dbl_point.h"
#include "geometry/point_list.h"

// Circles and arcs flattened into integer points (RoundToInt).
namespace geometry {

inline constexpr double kDefaultChordTolerance = 0.5;

// Angular step of a flattened circle of radius r: 2 acos((r - tolerance) / r),
// never below 3 degrees.
double circle_step(double radius, double tolerance);

// Replaces `out` by the arc from start through middle to end, both ends
// included. 0 (out untouched) when the points give no circle.
int ArcToPolyline(CPoint start, CPoint middle, CPoint end, CPointList& out,
                  double tolerance = kDefaultChordTolerance);
// Replaces `out` by the full circle about `centre` beginning at `start` (not
// repeated at the end). 0 when the radius is 0.
int CircleToPolyline(CPoint centre, CPoint start, CPointList& out, double tolerance = kDefaultChordTolerance);
// 0 when two points coincide or the three are collinear; otherwise 1 with the
// centre and radius, the radius negated when the arc a -> b -> c is not
// clockwise by IsClockwiseArc.
int CircleThrough3Points(CDblPoint a, CDblPoint b, CDblPoint c, double& cx, double& cy, double& radius);
// 1 when start -> middle -> end runs towards decreasing VectorAngle about the
// centre (angles relative to the start's, raised by 6.2832 when negative).
int IsClockwiseArc(CDblPoint start, CDblPoint middle, CDblPoint end, CDblPoint centre);

}  // namespace geometry
