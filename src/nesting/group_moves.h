#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "model/pttn.h"
#include "nesting/group_context.h"

// Moving a group (or one piece) that landed on other pieces to a free place
// nearby, for the views' re-laying of a turned, flipped or dropped selection
// and the buffer marker's drag. Obstacles never include the group's pieces.
// Every move is returned as the offset applied; the group stays moved.
// Direction codes 0 left, 1 right, 2 up, 3 down. Marker coordinates.
namespace nesting {

// Clears the group off the obstacles (fold-edge groups only along their
// edge), then pushes it back towards where it stood, inside `bounds`.
CPoint MoveGroupToFreePlace(const GroupMoveContext& ctx, const std::vector<CPttn*>& all,
                            const std::vector<CPttn*>& obstacles, const std::vector<CPttn*>& group,
                            const CRect& bounds, int32_t stripe_option);

// Push code 1 or 2: the better of clearing the colliders to the left or to
// the right (the larger horizontal move; equal keeps the left); 3: above or
// below (below whenever it works). Other codes: no move.
CPoint PushGroupInDir(const GroupMoveContext& ctx, int32_t push_code, const std::vector<CPttn*>& obstacles,
                      const std::vector<CPttn*>& group, const CRect& bounds);

// Jumps the group past its colliders on the side of `mode` and slides it back
// until it touches, as long as new colliders are met. 1 with the offset when
// it ended at a new free place inside `bounds`; 0 and (0, 0) when it stayed
// (it is moved back when a jump leaves the bounds).
int32_t PushGroupPastColliders(const GroupMoveContext& ctx, const std::vector<CPttn*>& obstacles,
                               const std::vector<CPttn*>& group, const CRect& bounds, int32_t mode, CPoint& out);

// Pushes in direction e while centring across between the obstacles on the
// sides f and its opposite, then closes up in e and f.
CPoint CompactGroupInDirs(const GroupMoveContext& ctx, const std::vector<CPttn*>& obstacles,
                          const std::vector<CPttn*>& group, const CRect& bounds, int32_t e, int32_t f);

// Cuts an empty rectangle out of `bounds` between the obstacles and tries the
// piece in its corners, pushed into each. 1 when it ended overlapping nothing;
// 0 and the piece back where it was otherwise.
int32_t PlacePttnInEmptyRect(const GroupMoveContext& ctx, CPttn& piece, const std::vector<CPttn*>& obstacles,
                             const CRect& bounds);

// Pushes one piece up or down and left or right (damped in the first passes);
// a fold-edge piece only along its edge.
CPoint PushPttnInDirs(const GroupMoveContext& ctx, const std::vector<CPttn*>& obstacles, CPttn& piece,
                      const CRect& bounds, bool up, bool left);

// 0 when the buffer rectangles do not overlap (touching counts as apart);
// else 1 and the direction in which a moves the least to leave b.
int32_t GetRectSeparationDir(const CPttn& a, const CPttn& b, int32_t& dir);

}  // namespace nesting
