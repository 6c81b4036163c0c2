#pragma once

#include "geometry/dbl_point.h"
#include "geometry/point.h"

// Result codes of the two segment intersections.
enum SegmentCrossing : int {
    kCrossInside = 0,      // the lines cross at a point of both segments (ends included)
    kCrossOutside = 1,     // the lines cross outside at least one segment
    kCollinearTouch = 2,   // on one line and sharing at least one point
    kCollinearApart = 3,   // on one line, no shared point
    kParallel = 4,         // parallel lines, nothing written
};

// Segment helpers kept as a class so that calculators can derive from it.
// All methods are static; an object may be made on the stack as before.
class CGeomCalc {
public:
    virtual ~CGeomCalc() = default;

    // Segments A-B and C-D. Codes 0 and 1 write the crossing of the lines; code 2
    // writes a shared point (the first of A, B on C-D, else C, D on A-B). The
    // inside test is exact on the integer input. A zero-length segment counts as
    // collinear when its point lies on the other's line.
    static int IntersectSegments(CPoint a, CPoint b, CPoint c, CPoint d, CDblPoint& out);
    // The same codes for double segments; code 2 writes the end point lying on
    // the other segment.
    static int IntersectLines(CDblPoint a, CDblPoint b, CDblPoint c, CDblPoint d, CDblPoint& out);
    // P on segment A-B: collinear exactly and between the ends on the axis along
    // which A-B is longer (y on equal extents). For A = B, exactly P = A.
    static bool PtOnSegment(CPoint p, CPoint a, CPoint b);
};

namespace geometry {

// As CGeomCalc::PtOnSegment for doubles; the cross product is truncated to an
// integer before it is compared with 0, so points within rounding noise count.
bool PtOnDblSegment(CDblPoint p, CDblPoint a, CDblPoint b);

}  // namespace geometry
