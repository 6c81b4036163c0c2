#pragma once
// Scores of a piece tried at a candidate position of the right profile, and
// the slides that settle it there. A work copy is a trial piece of which only
// the buffer rectangle and buffer outline move. Larger scores are better;
// -1.0 refuses a position, 0.0 is a valid score.
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "nesting/nest_records.h"

class CPttn;

namespace nesting {

inline constexpr double kRefused = -1.0;

// Moves the work copy's buffer rectangle and buffer outline by (dx, dy).
void MoveWorkCopy(CPttn& work, int32_t dx, int32_t dy);
// Moves the work copy so that its box's top-left corner is p.
void MoveWorkCopyTo(CPttn& work, CPoint p);

// Enters at the top (bottom) of the profile, where the box first fits, and
// measures how far the copy could slide left from there; the copy stays at the
// entry, `point` is where its box corner would be after the slide.
double ScoreFromTop(const CRect& usable, CPttn& work, const std::vector<CPttn*>& obstacles,
                    const CSideRunArray& profile, CPoint& point);
double ScoreFromBottom(const CRect& usable, CPttn& work, const std::vector<CPttn*>& obstacles,
                       const CSideRunArray& profile, CPoint& point);
// Pushes the copy from `start` alternately left and up (side 2) or down
// (side 3), at most 11 times; the copy is left where it ends.
double ScorePushedPosition(const CRect& usable, CPttn& work, const std::vector<CPttn*>& obstacles, CPoint start,
                           int side, CPoint& point);
// 1.5 x the empty area that faces right after the orientation, plus the one
// facing away from the edge the piece was pushed against; 0.0 without a record.
double GetOrientationSideBonus(const CPttn* piece, int orientation, const std::vector<CPttnSideGaps>& gaps, int side);
// Left, then across, until nothing moves (at most 11 rounds); the box's top-left corner.
CPoint SlideLeftThenAcross(const CRect& usable, const std::vector<CPttn*>& obstacles, CPttn& work, int side);
// From `start`, the longer of two slides each round (ties go to b), at most 10
// rounds; the total offset.
CPoint SlideTwoWays(const CRect& usable, const std::vector<CPttn*>& obstacles, CPttn& work, CPoint start, int dir_a,
                    int dir_b);

}  // namespace nesting
