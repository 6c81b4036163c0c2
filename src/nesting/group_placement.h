#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "model/pttn.h"
#include "nesting/group_context.h"

// Putting a group of placed pieces into a target rectangle so that it hits
// no other piece and its bounding rectangle stays inside a range: the corners
// of the target in a fixed order, and for each a slide past what it hits.
// Overlap here is CPttn::CheckOverlap on buffer outlines without the border
// test. Group members in the placed list are always skipped. The group is
// moved in place. Marker coordinates.
namespace nesting {

// 1: the group lies free in `range` near a corner of `target` and stays
// there. 0: it is back where it was, apart from the stripe alignment of its
// pieces at each corner tried. Every move made is added to `offset`, every
// move taken back subtracted.
int32_t TryPlaceGroupAtAnchors(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                               const std::vector<CPttn*>& placed, const std::vector<CPttn*>& group,
                               const CRect& target, const CRect& range, CPoint& offset);

// For each collider in turn, the move that clears it on the anchor's side
// (1-8), widened past the colliders beside it, tried when it keeps the group
// inside `range`. 1 when the trial for the last collider ended free; `offset`
// is the last free trial's move. `blocked` is 1 when the group starts outside
// `range` or a checked trial ended on a piece. Nothing stays moved.
int32_t ResolveGroupCollisions(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                               const std::vector<CPttn*>& placed, const std::vector<CPttn*>& group,
                               const std::vector<CPttn*>& colliders, const CRect& range, int32_t anchor, bool check,
                               int32_t& blocked, CPoint& offset);

// Moves the group by `trial` (snapped to the fabric repeat in the range cut at
// the moved group) and pushes it back towards the anchor's corner; with
// `check`, 1 only when it then overlaps nothing (`blocked` set otherwise).
// `start` is the group's bounding rectangle before the trial. `offset` is the
// whole move; the group is moved back in every case.
int32_t TryMoveGroupPastColliders(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                                  const std::vector<CPttn*>& placed, const std::vector<CPttn*>& group,
                                  const CRect& range, const CRect& start, CPoint trial, bool left_anchored,
                                  bool top_anchored, bool check, int32_t& blocked, CPoint& offset);

// Appends each piece of `placed`, not in the group, whose buffer rectangle
// meets the group's bounding rectangle and whose buffer outline overlaps a
// group piece.
void CollectCollidingPttns(const GroupMoveContext& ctx, const std::vector<CPttn*>& placed,
                           const std::vector<CPttn*>& group, std::vector<CPttn*>& target);

// 1 at the first piece of the list whose buffer outline overlaps a group piece.
int32_t IsAnyPttnOverlappingGroup(const GroupMoveContext& ctx, const std::vector<CPttn*>& pieces,
                                  const std::vector<CPttn*>& group);

}  // namespace nesting
