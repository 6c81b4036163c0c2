#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "geometry/dbl_point.h"
#include "geometry/point.h"
#include "model/pttn.h"

// Whether a piece's outline P lies inside an inner contour Q (a hole) of
// another piece, tolerating an overhang: wherever P leaves Q, the stretch
// outside may stay no farther than `allowance` from the stretch of Q it
// bypasses. Integer outlines in hundredths of a millimetre, closed rings
// (last point joined to the first), consecutive equal points form no edge.
// `allowance` is the marker definition's maximum overlap x 100 (hundredths
// of a millimetre); the library never reads a document for it.
namespace nesting {

// 1 when P lies inside Q within the allowance, else 0.
int32_t PttnInsideContour(const CPoint* p, int32_t p_count, const CPoint* q, int32_t q_count, double allowance);
int32_t PolygonInsideWithAllowance(const CPoint* p, int32_t p_count, const CPoint* q, int32_t q_count,
                                   double allowance);

// 1 when every stretch of P outside Q stays within the allowance of Q, 0 at
// the first that does not. Q is walked in P's orientation, so that the part
// of Q between a stretch's two crossings is the part the stretch bypasses.
int32_t IsOverhangWithinAllowance(const CPoint* p, int32_t p_count, const CPoint* q, int32_t q_count,
                                  double allowance);

// Segments p1-p2 and p3-p4: 1 when they cross properly (out = the crossing),
// 0 when they touch (out = the touching end point), -1 when they do not meet.
int32_t DblSegmentIntersection(CDblPoint p1, CDblPoint p2, CDblPoint p3, CDblPoint p4, CDblPoint& out);

// The contour test an overlap area carries (model::OverlapArea::contour_test):
// PttnInsideContour with the marker's overlap allowance (maximum overlap x
// 100), so overlap marking lets a piece lie in another's hole.
model::ContourTest MakeContourTest(double allowance);

// Steps of the test above, for the tests that run them one by one.

// A vertex of a clipping list. mark: 0 a point of the outline, 1 such a
// point on which a crossing falls, 2 an inserted crossing, -2 an outline
// point that follows a crossing and lies outside the other outline, -3 such
// a point whose stretch has been collected.
struct CClipVertex {
    int32_t x = 0;
    int32_t y = 0;
    int32_t mark = 0;
    int32_t source = -1;  // index of the outline point; -1 for an inserted crossing
    CPoint Point() const { return {x, y}; }
};
using ClipVertexList = std::list<CClipVertex>;
using ClipStretch = std::vector<CClipVertex>;

// The outline's points that differ from their successor, mark 0.
ClipVertexList MakeClipVertexList(const CPoint* points, int32_t count);
// Puts crossing c on edge i (from outline point i to the next kept point):
// mark 1 marks the end point it equals; mark 2 is inserted between the two
// points of the edge it lies strictly between, so crossings stay in order.
void InsertIntersectionVertex(ClipVertexList& list, CPoint a, CPoint b, const CClipVertex& c, int32_t i);
// A mark-0 point after a crossing that lies outside Q becomes -2.
void MarkOutsideStarts(ClipVertexList& lp, const CPoint* q, int32_t q_count);
// Each stretch from a crossing through the -2 point after it up to the next
// crossing; the -2 points become -3.
void CollectOutsideStretches(ClipVertexList& lp, std::vector<ClipStretch>& out);
// Each pair of consecutive crossings whose connecting piece of P lies
// outside Q (an edge of P spanning a notch of Q).
void CollectOutsideChords(const ClipVertexList& lp, const CPoint* q, int32_t q_count, std::vector<ClipStretch>& out);
// 0 when p equals a or b or a equals b; else whether p lies strictly between
// them along y (for a vertical a-b) or x.
int32_t IsPtStrictlyBetween(CPoint p, CPoint a, CPoint b);

}  // namespace nesting
