#pragma once
// Knife start and end points carried across the sizes of a piece, with the
// outline measures that carrying rests on: corners as landmarks and the
// symmetry of an outline about a candidate axis. Points are integer geometry
// units; `u` is units per millimetre.
#include <cstdint>
#include <vector>

#include "geometry/point.h"

// The knife points of one size and their vertex indices (-1: empty outline).
struct CCutPointRec {
    CPoint m_ptStart;
    CPoint m_ptEnd;
    int32_t m_nStartIndex = 0;
    int32_t m_nEndIndex = 0;
    friend bool operator==(const CCutPointRec&, const CCutPointRec&) = default;
};

class CCutPointGrader {
public:
    using Points = std::vector<CPoint>;

    // Carries the start and end points set on the base size to every size,
    // one record per outline (indexed by size). 0 with the records untouched
    // when the base index is out of range or the base outline has no area.
    static int GradeCutPoints(const std::vector<Points>& outlines, CPoint start, CPoint end, int base, int u,
                              std::vector<CCutPointRec>& records);
    // Carries the two points from outline A to the neighbouring size's B:
    // box mapping to the nearest vertices, refined between matching corners
    // where they bracket the point well. 0 (outputs untouched) when either is empty.
    static int TransferCutPoints(const Points& a, const Points& b, int u, CPoint start, CPoint end, CPoint& out_start,
                                 CPoint& out_end);
    // Box mapping anchored at the right and bottom edges (factor 0 on a zero
    // source extent), each point then replaced by the nearest vertex of B. An
    // empty B leaves the outputs alone.
    static void MapToNearestVertices(const Points& a, const Points& b, CPoint p, CPoint q, CPoint& out_p,
                                     CPoint& out_q);
    static void MapPointByBox(const Points& a, const Points& b, CPoint p, CPoint& out);
    static void RefineInParts(const Points& part_a, const Points& part_b, CPoint p, CPoint& out);
    // The corners of the outline before and after the vertex nearest p (both
    // that vertex when a corner lies on it); false when there is no corner.
    static bool FindBracketingCorners(const Points& outline, CPoint p, int u, CPoint& prev, CPoint& next);

    // Moves the base size's start and end onto the outline's axis of symmetry
    // when their line passes near the centroid; 1 when S' and E' replace them.
    static int AdjustBaseCutPoints(const Points& outline, int t, CPoint s, CPoint e, CPoint& out_s, CPoint& out_e);
    static bool FindLocalAxisVertex(const Points& outline, CPoint p, int t, int k, CPoint& vertex, double& value);
    static double LocalAsymmetry(const Points& outline, CPoint v, int t, int k);
    // The outline around the vertex nearest P inside the circle of radius r,
    // closed by the circle crossings; empty when no vertex lies within r.
    static void CutArcAroundPoint(const Points& outline, CPoint p, int r, Points& out);
    // 0..1: how closely the tangent and both edges at vertex i follow the line.
    static double AxisAlignment(const Points& outline, int i, CPoint p1, CPoint p2);

    // Indices of the outline's corner vertices, ascending, appended to `corners`.
    // An outline whose points all coincide has none.
    static void FindCorners(const CPoint* points, int n, int u, std::vector<int>& corners);

    // The mirror image of every source point in the line P1-P2, in order.
    static void MirrorOutline(const Points& source, CPoint p1, CPoint p2, Points& target);
    // The largest distance of a point of `points` from the closed chain
    // `segments`, capped: 0 with value = cap as soon as one point lies at cap or
    // farther, 0 with value untouched for a negative cap, else 1.
    static int MaxDeviation(const Points& points, const Points& segments, int cap, double& value);
    // Largest distance of the outline's mirror image (in P1-P2) from the
    // outline; -1 when no mirrored point found a segment.
    static double SymmetryError(const Points& outline, CPoint p1, CPoint p2);
    // Coordinates along and across the line from P1 towards P2.
    static void ToAxisFrame(const Points& source, CPoint p1, CPoint p2, Points& target);
    // Area centroid truncated toward zero; false (out untouched) for no area.
    static bool Centroid(const Points& outline, CPoint& out);
    // Largest distance between two vertices; an empty outline leaves `value`.
    static void Diameter(const Points& outline, double& value);
};

namespace output {
// The mirror image of p in the line through P1 and P2 (the foot rounded to
// integers); p itself when the two line points coincide.
CPoint MirrorPointInLine(CPoint p, CPoint p1, CPoint p2);
}  // namespace output
