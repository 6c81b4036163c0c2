#pragma once
#include "geometry/point.h"
#include "geometry/rect.h"
#include "model/pttn.h"

// Element helpers of placed pieces.
namespace nesting {

// Refreshes a placed copy's stripe-mark elements (IsPairedFlipType) from the
// style piece it was copied from: its own are removed and deleted, then
// clones of the style piece's, for size row `row`, are added. Only removes
// when the copy has no style piece.
void ReplacePairedElements(CPttn& piece, int row);

// Moves the two-point element (p, q) from rectangle `from` into `to`: its
// midpoint maps proportionally, its length scales by the smaller of the two
// factors and its slope is kept (RoundToInt). An empty rectangle or a
// zero-length element leaves p and q unchanged.
void RescaleSegmentInRect(const CRect& from, const CRect& to, CPoint& p, CPoint& q);

}  // namespace nesting
