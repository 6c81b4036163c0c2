#pragma once
// How much of a piece's box is empty on each side: the piece cut into n
// horizontal and n vertical bands, the extent it really occupies in each, and
// the empty area between the box and the outline per side. Marker
// coordinates; the buffer outline runs clockwise on the screen.
#include <cstdint>
#include <vector>

#include "geometry/rect.h"
#include "nesting/nest_records.h"

class CPttn;

namespace nesting {

inline constexpr int32_t kNoFacingEdge = 2147483647;

// Distance from an axis-parallel segment outside the box to the side of the
// buffer outline facing it, over the segment's extent; kNoFacingEdge when no
// edge of that side overlaps the segment.
int32_t CalcSegmentToOutlineGap(const CPttn& piece, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Fills the record for the piece as it lies now. A band where no edge faces a
// probe counts as empty across the whole box.
void ComputePttnSideGaps(CPttn& piece, int n, CPttnSideGaps& record);

// The rectangles between two profiles, band by band.
void ListRectsBetweenProfiles(std::vector<CRect>& out, const CSideRunArray& p1, const CSideRunArray& p2);
void ListRectsBetweenEdgeProfiles(std::vector<CRect>& out, const CEdgeRunArray& p1, const CEdgeRunArray& p2);

}  // namespace nesting
