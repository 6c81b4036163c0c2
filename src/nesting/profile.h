#pragma once
// Profiles of what is already placed: for consecutive bands of y, the x at
// which the placed material ends (a side profile), or the same with the axes
// exchanged (an edge profile); and the pockets in a right profile where a
// piece can enter. Marker coordinates, x along the marker, y down across it.
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "nesting/nest_records.h"

class CPttn;

namespace nesting {

// Side codes of a pocket: 2 the piece enters against the top and is pushed
// up, 3 against the bottom and pushed down (the slide directions up and down).
inline constexpr int kSideTop = 2;
inline constexpr int kSideBottom = 3;

// The right profile of the placed pieces: one run over the usable height at
// the usable left, then every piece whose box meets the usable rectangle.
void BuildPlacedProfile(const CRect& usable, const std::vector<CPttn*>& placed, CSideRunArray& profile, int n);
// Merges the piece's right side (box right edges for n = 1), keeping the larger x.
void AddPttnToProfile(const CRect& usable, const CPttn& piece, CSideRunArray& profile, int n);
// The runs of the piece's right side in orientation 0-3 (0 as it lies, 1 half
// turn, 2 flipped about the horizontal axis, 3 both), clipped to the usable
// band; n > 1 samples the outline in n bands just right of the box.
void GetPttnRightRuns(const CRect& usable, const CPttn& piece, int orientation, int n, CSideRunArray& runs);

// Merges runs into a profile, keeping the larger (or smaller) x where they
// overlap; runs beyond the profile are ignored, so it keeps its y extent,
// and neighbouring runs of equal x are joined.
void MergeRunsIntoProfile(bool keep_larger, CSideRunArray& profile, const CSideRunArray& runs);
void MergeRunsIntoEdgeProfile(bool keep_larger, CEdgeRunArray& profile, const CEdgeRunArray& runs);
void ShiftProfileToOrigin(CSideRunArray& profile);
// How far B may move left before it meets A; 2147483647 when no runs overlap.
int32_t GetProfileGap(const CSideRunArray& a, const CSideRunArray& b);

// A pocket H high at least `depth` deep: the smallest x of the candidates,
// the box's top-left corner, and the side. False on an empty profile.
bool FindPocket(const CSideRunArray& profile, int32_t height, int32_t depth, CPoint& point, int& side);
// The height of the tallest pocket (0 when none); with side 3 the point is the
// pocket's bottom-left corner.
int32_t FindTallestPocket(const CSideRunArray& profile, int32_t depth, CPoint& point, int& side);
bool FindPocketRect(const CSideRunArray& profile, int32_t depth, int32_t min_height, CRect& rect, int& side);

}  // namespace nesting
