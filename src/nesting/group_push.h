#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "model/pttn.h"
#include "nesting/group_context.h"

// Pushing a placed group towards a corner of its push range until it touches
// what lies there. A group on a fold edge only slides along it; a group bound
// by stripe matching only moves by whole steps of the fabric repeat. The
// group is moved in place and stays moved. Marker coordinates.
namespace nesting {

// Pushes left (else right) and up (else down) inside `range`; the total move.
// Push code 1 or 2: left only; 3: up only; 5 (mixed): no move. Without
// matching a free push (damped to 3/4 in its first six rounds, at most 100
// rounds); with matching the lattice pushes below until they give (0, 0).
// Neighbours are the placed pieces outside the group, less the selected ones
// (skip_selected) and those already overlapping the group (skip_overlapping).
CPoint PushGroupByDir(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                      const std::vector<CPttn*>& placed, const std::vector<CPttn*>& group, const CRect& range,
                      bool push_up, bool push_left, bool skip_selected, bool skip_overlapping, int32_t match_mode);

// One move to a repeat-lattice point reachable by sliding across then
// vertically, or vertically then across (the longer of the two; a tie takes
// the second). (0, 0) when none, or when the move would overlap a piece of
// ctx.marker_placed or leave the marker (then the group is moved back).
CPoint LatticePushBoth(const GroupMoveContext& ctx, const std::vector<CPttn*>& neighbours,
                       const std::vector<CPttn*>& group, const CRect& range, bool push_up, bool push_left);

// One move by whole steps along the matching stripe (found_h: the horizontal
// family binds, else the vertical one). (0, 0) when no move, when both steps
// round to 0, or when the move is taken back as in LatticePushBoth.
CPoint LatticePushAlong(const GroupMoveContext& ctx, const std::vector<CPttn*>& neighbours,
                        const std::vector<CPttn*>& group, const CRect& range, bool push_up, bool push_left,
                        bool found_h);

// True when a piece of the group overlaps a piece of ctx.marker_placed
// outside the group, or reaches past the marker (border test).
bool GroupHitsMarker(const GroupMoveContext& ctx, const std::vector<CPttn*>& group);

}  // namespace nesting
