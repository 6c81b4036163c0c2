#pragma once
// The eight orientations a strategy may try a piece in, the chain of tests
// that allows an orientation (fits, fold edge, mirror, pair balance, grain
// direction quotas), and the work copy loaded in an orientation. The grain
// direction test and the set numbering serve the hand tools too.
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/rect.h"

class CPttn;
class CStyle;

namespace nesting {

// 0 none, 1 half turn, 2 mirror about the horizontal axis, 3 about the
// vertical axis, 4 quarter turn, 5 three-quarter turn, 6 mirror then quarter
// turn, 7 mirror then three-quarter turn; about the box centre.
bool OrientationMirrors(int orientation);
// Where the piece's top and left side go (0 top, 1 bottom, 2 left, 3 right).
int OrientationTopGoesTo(int orientation);

// What the tests read besides the pieces: the marker definition, the two menu
// limits (the own nesting run switches both on for itself; the hand tools pass
// the user's) and each piece's copy count in the run.
struct OrientationContext {
    int32_t plies = 1;
    int32_t fabric_mode = 0;  // 0 one way, 1 face to face
    bool fold_top = false;
    bool fold_bottom = false;
    bool fold_left = false;
    bool rotation_limit = false;
    bool flip_limit = false;
    // Copies of this piece and size in the whole run; without it, the style
    // piece row's remaining + placed.
    std::function<int32_t(const CPttn&)> copy_count;
};

bool IsOrientationAllowed(const OrientationContext& ctx, const CRect& usable, const std::vector<CPttn*>& on_marker,
                          const CPttn& piece, int orientation);
bool FitsUsableRectInOrientation(const CRect& usable, const CPttn& piece, int orientation);
bool IsFoldEdgeAllowed(const OrientationContext& ctx, const CPttn& piece, int orientation);
bool IsMirrorAllowed(const OrientationContext& ctx, const CPttn& piece, int orientation);
bool IsPairBalanceAllowed(const OrientationContext& ctx, const std::vector<CPttn*>& on_marker, const CPttn& piece,
                          int orientation);
bool IsDirectionQuotaAllowed(const OrientationContext& ctx, const std::vector<CPttn*>& on_marker, const CPttn& piece,
                             int orientation);

// The work copy's outline (buffer outline) and its rectangle become the
// piece's in that orientation, relative to the piece's present pose.
void LoadOrientedOutline(CPttn& work, const CPttn& piece, int orientation);
void LoadOrientedBufferOutline(CPttn& work, const CPttn& piece, int orientation);

int32_t CountCopiesOfRow(const std::vector<CPttn*>& list, const CPttn& piece);
int32_t CountUnmirroredCopies(const std::vector<CPttn*>& list, const CPttn& piece);
int32_t CountMirroredCopies(const std::vector<CPttn*>& list, const CPttn& piece);
// Copies of the piece's row whose grain runs the same way (direction 1) or
// reversed (0), weighted by the fabric as the quotas count.
int32_t CountCopiesByGrainDirection(const OrientationContext& ctx, const CPttn& piece,
                                    const std::vector<CPttn*>& list, int direction, int mirrored);

struct DirectionSets {
    int32_t forward = 0;
    int32_t reversed = 0;
};
struct DirectionQuotas {
    int32_t forward = 0;
    int32_t reversed = 0;
    int32_t forward_mirrored = 0;
    int32_t reversed_mirrored = 0;
};
// The sets of the piece's size to place forward and reversed on this marker;
// (0, 0) when its style piece has no row of that size.
DirectionSets SplitSetsByDirection(const OrientationContext& ctx, const CPttn& piece);
DirectionQuotas GetDirectionQuotas(const OrientationContext& ctx, const CPttn& piece);
// The set number of the k-th copy (from 1) in one direction (1 forward, 0
// reversed): within each cycle of the size's sets the directions alternate,
// the larger side starting with set 1. 0 when that direction has no sets.
int32_t GetDirectionalSetNumber(int32_t size_index, const CStyle& style, int32_t k, int direction);
// The placed grain line runs within a quarter turn of its style piece's.
bool IsGrainLineSameDirection(const CPttn& piece);
// A slide direction (0 left, 1 right, 2 up, 3 down) after the orientation.
int MapDirectionUnderOrientation(int direction, int orientation);

}  // namespace nesting
