#pragma once
// The knife passes around a placed piece's outline in device points, before
// they go to the cut job: which points are cut, where the knife lifts, and
// which fold edge is left uncut. The caller sends each step and runs its
// per-point checks after it.
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "output/cut_segments.h"

namespace output {

struct KnifeStep {
    CPoint p;
    bool cut = false;  // false: move with the knife up
    friend bool operator==(const KnifeStep&, const KnifeStep&) = default;
};

// Never equal to a device point: no fold edge to leave uncut.
inline constexpr CPoint kNoFoldPoint{-2147483647, -2147483647};

// The outline point that ends the fold edge of a folded piece (fold side 1 top,
// 2 bottom, 3 left, 4 right of `rect`): the index of the point on that side
// with the largest x (top), smallest x (bottom), smallest y (left) or largest y
// (right); -1 for side 0 or when no point lies on that side.
int FoldEdgeEndIndex(const std::vector<CPoint>& outline, const CRect& rect, int fold_side);

// The group passes. One group or none: the whole outline from point s in the
// group's direction (its first run's sign, else `forward`) back to s. Two or
// more groups: each group, in order, cuts only its own runs from first to last
// point in the run's direction, with the knife up between runs. A point equal
// to the last one sent is skipped; a line ending on `fold` becomes a move.
std::vector<KnifeStep> PlanOutlinePasses(const std::vector<CPoint>& device, int s, bool forward,
                                         const std::vector<CutSegmentGroup>& groups, CPoint fold = kNoFoldPoint);

// Symmetric cutting: from point s one way round to `end`, knife up, then from
// s the other way round to `end`. Without an end, or with the end on the start
// point, each pass goes all the way round.
std::vector<KnifeStep> PlanSymmetricPasses(const std::vector<CPoint>& device, int s, bool forward,
                                           std::optional<CPoint> end, CPoint fold = kNoFoldPoint);

}  // namespace output
