#pragma once
// Knife start and end points carried across the sizes of a piece, with the
// outline measures that carrying rests on: corners as landmarks and the
// symmetry of an outline about a candidate axis. Points are integer geometry
// units; `u` is units per millimetre.
#include <cstdint>
#include <vector>

#include "geometry/point.h"

class CCutPointGrader {
public:
    using Points = std::vector<CPoint>;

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
