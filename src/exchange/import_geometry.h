#pragma once
// Exact computations on imported entities (doubles in drawing units). Rounding
// to integers goes through geometry::RoundToIntClamped or TruncToIntSat only.
#include "exchange/import_entities.h"
#include "geometry/rect.h"

namespace exchange {

// 1 when the segments a-b and c-d cross, 0 when an end of one lies on the
// other, -1 otherwise (collinear but apart included).
int SegmentIntersect(const CImportPoint& a, const CImportPoint& b, const CImportPoint& c,
                     const CImportPoint& d);
// 0 apart (or parallel), 1 meeting in one point, 2 collinear overlap.
int SegmentIntersectEx(const CImportPoint& a, const CImportPoint& b, const CImportPoint& c,
                       const CImportPoint& d);
// Any two non-adjacent segments cross or touch (a closing first/last pair is
// taken as adjacent).
bool IsSelfIntersecting(const CImportPolyline& polyline);
// Touching rectangles are not disjoint.
bool RectsDisjoint(const CRect& r1, const CRect& r2);

}  // namespace exchange
