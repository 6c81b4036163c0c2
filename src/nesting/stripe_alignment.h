#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "geometry/size.h"
#include "model/fabric_repeat.h"
#include "model/pttn.h"

// Where pieces and groups must lie on striped or plaid fabric, for the
// nesting strategies, the group moves and the engine binding. Marker
// coordinates, hundredths of a millimetre. Piece lists only point.
namespace nesting {

// found_h: phase_h (across the horizontal stripes, [0, repeat_y)) is valid;
// found_v: phase_v (along them, [0, repeat_x)) is valid.
struct StripeAlignShift {
    int32_t found_h = 0;
    int32_t found_v = 0;
    int32_t phase_h = 0;
    int32_t phase_v = 0;
};

// The repeat phases the top-left corner of a single piece's buffer rectangle
// (piece given) or of the group's bounding rectangle (piece null) must take
// for the stripe marks to lie on their targets. Both found flags are cleared
// first; with matching off nothing else changes. Each piece (the single one,
// or the group's in list order) is asked for its match; the search stops once
// both directions are known. With a group and mode 1 or 2 a later piece
// overwrites the phase of a direction as long as the other is missing;
// otherwise the first piece reporting a direction fixes its phase.
void CalcStripeAlignShift(const FabricRepeat& grid, const std::vector<CPttn*>& pieces, const CPttn* piece,
                          const std::vector<CPttn*>* group, int32_t mode, StripeAlignShift& out);

// The piece's buffer rectangle (or the group's bounding rectangle) grown to
// the right and downwards by the room a stripe alignment may take.
CRect GetStripeAlignedRect(const FabricRepeat& grid, const std::vector<CPttn*>& pieces, const CPttn* piece,
                           const std::vector<CPttn*>* group);

// The piece's buffer outline moved so that its point (a, b) lands at offset
// (c, d) from the cell's top-left corner.
std::vector<CPoint> MoveBufferOutlineCopy(const CPttn& piece, const CRect& cell, int32_t a, int32_t b, int32_t c,
                                          int32_t d);

// The point where the stripes run through an outline moved into its repeat
// cell (MoveBufferOutlineCopy), relative to the outline's bounding rectangle
// (distances from its left and top); (-1, -1) when none is found or the grid
// has no stripes. Stripes in one family: the last crossing of the cell's
// first edge (top, or left), else of the opposite edge walked backwards.
// Plaid: the first cell corner inside or on the outline, walking the cell's
// left edge leftwards, its right edge rightwards, its top upwards and its
// bottom downwards, five repeats each.
CPoint SearchStripeAnchor(const FabricRepeat& grid, const CRect& cell, const std::vector<CPoint>& moved);

// SearchStripeAnchor for the piece's mark at (a, b) with offset (c, d) inside
// its repeat cell; `marker` stands in for a repeat below 0.0001.
CPoint FindStripeAnchorPoint(const FabricRepeat& grid, const CPttn& piece, int32_t a, int32_t b, int32_t c,
                             int32_t d, CSize marker);

// The first buffer-outline point with the smallest y, the largest y and the
// smallest x; (2147483646, 2147483646) or (-2147483646, -2147483646) for an
// empty outline.
CPoint GetTopMostBufferPoint(const CPttn& piece);
CPoint GetBottomMostBufferPoint(const CPttn& piece);
CPoint GetLeftMostBufferPoint(const CPttn& piece);

}  // namespace nesting
