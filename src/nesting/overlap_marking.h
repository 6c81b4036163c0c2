#pragma once
#include <vector>

#include "model/pttn.h"

// Overlap flags of placed pieces.
namespace nesting {

// Marks (m_bOverlap) every piece of `pieces` that overlaps a piece of
// `others`. Flags of `pieces` are cleared first. Each pair is tested once,
// from the side met first: P's test outline (buffer outline with
// area.nest_border, else placed outline; placed outlines for a one-block
// pair, model::IsOneBlockPair) against Q's, overlapping by more than
// area.allowance, and neither lying in the other's contours (by
// area.contour_test; see MakeContourTest). Both are marked when Q is also in `pieces`. The
// record of compared pairs lives only for the call.
void FindOverlappingPttns(const std::vector<CPttn*>& others, const std::vector<CPttn*>& pieces,
                          const model::OverlapArea& area);

// Recomputes the overlap flag of every piece of `pieces` from scratch: each
// unordered pair once, by the pair rule of model::PttnsOverlap, no marker
// bounds test. Run on the marker's and the buffer marker's pieces apart
// (after a file is opened or imported), so the two are never compared. The
// second list is not used (callers pass an empty one). Always 1.
int MarkOverlappingPttns(const std::vector<CPttn*>& pieces, const std::vector<CPttn*>& unused,
                         const model::OverlapArea& area);

}  // namespace nesting
