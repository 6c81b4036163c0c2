#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "model/pttn.h"
#include "nesting/group_context.h"
#include "nesting/stripe_alignment.h"

// Putting a group into a range rectangle at one of its corners and, when
// stripe matching binds it, onto the nearest position of the fabric repeat
// that the matching asks for. Marker coordinates, hundredths of a mm.
namespace nesting {

// The group's bounding rectangle goes to the corner of `range` picked by the
// flags (left side set: left end, else right end; top side set: top, else
// bottom), then, when matching binds it (CalcStripeAlignShift with the
// reference list, mode 0), by the lattice move closest to that corner that
// keeps it inside `range`. 1: placed, `offset` holds the whole move. 0: the
// group is where it was and `offset` is (0, 0), or left unwritten when the
// group is wider or higher than `range`.
int32_t SnapGroupToFabricRepeat(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                                const std::vector<CPttn*>& group, const CRect& range, bool left_side,
                                bool top_side, CPoint& offset);

// SnapGroupToFabricRepeat with the phases the matching asks for already known.
int32_t SnapGroupToRepeatPhase(const GroupMoveContext& ctx, const std::vector<CPttn*>& group, const CRect& range,
                               bool left_side, bool top_side, const StripeAlignShift& shift, CPoint& offset);

}  // namespace nesting
