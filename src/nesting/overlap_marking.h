#pragma once
#include <vector>

#include "model/pttn.h"

// Overlap flags of placed pieces.
namespace nesting {

// Marks (m_bOverlap) every piece of `pieces` that overlaps a piece of
// `others`. Flags of `pieces` are cleared first. Each pair is tested once,
// from the side met first: P's test outline (buffer outline with
// area.nest_border, else placed outline; placed outlines for two pieces of
// one common-outline group) against Q's, overlapping by more than
// area.allowance, and neither lying in the other's contours (within
// area.contour_allowance). Both are marked when Q is also in `pieces`. The
// record of compared pairs lives only for the call.
void FindOverlappingPttns(const std::vector<CPttn*>& others, const std::vector<CPttn*>& pieces,
                          const model::OverlapArea& area);

}  // namespace nesting
