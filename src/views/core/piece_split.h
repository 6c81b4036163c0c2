#pragma once
// Lines cut where they enter or leave a placed piece, each part typed by
// the side it lies on (1 outside, 0 inside), so that a caller can leave out
// what a piece on a higher layer covers. Marker coordinates throughout.
#include <vector>

#include "geometry/point.h"
#include "geometry/typed_polyline.h"

class CPttn;

namespace views {

// 1 inside the piece's placed outline, 0 on it, -1 outside.
int IsPointInPiece(CPoint p, const CPttn& piece);
// Appends, in the order of `placed`, every piece on a lower layer than
// `piece` whose rectangle meets its own (edges included) and whose outline
// overlaps its outline.
void CollectOverlappingLowerPieces(const CPttn& piece, const std::vector<CPttn*>& placed,
                                   std::vector<CPttn*>& list);
// Each polyline of a non-zero kind is replaced by its parts, cut at every
// crossing of the piece's outline; kind 0 stays as it is and where it is.
// A polyline of fewer than two distinct points is dropped.
bool SplitPolylinesAtPiece(const CPttn& piece, std::vector<CTypedPolyline>& list);
// The same, cut only where the line changes side: a touch of the outline
// from one side leaves it whole.
bool SplitPolylinesAtPieceSides(const CPttn& piece, std::vector<CTypedPolyline>& list);
// The kind by the first point off the outline, else by the first midpoint
// off it of two neighbours with an exact integer midpoint; 0 when none is.
void ClassifyPolylineInPiece(const CPttn& piece, CTypedPolyline& polyline);

}  // namespace views
