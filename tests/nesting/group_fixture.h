#pragma once
// A context for the group moves over a large empty marker, and the phases a
// snap should find relative to a corner.
#include "nest_pieces.h"
#include "nesting/group_context.h"
#include "nesting/stripe_alignment.h"

namespace nest_test {

inline nesting::GroupMoveContext make_context(const FabricRepeat& grid = {}) {
    nesting::GroupMoveContext ctx;
    ctx.grid = grid;
    ctx.area = model::OverlapArea{{0, 0, 200000, 100000}, 21, false, {}};
    ctx.marker_size = CSize(200000, 100000);
    return ctx;
}

inline FabricRepeat make_grid(double angle_h, double angle_v, double repeat_x, double repeat_y) {
    FabricRepeat g;
    g.match_on = 1;
    g.angle_h = angle_h;
    g.angle_v = angle_v;
    g.repeat_x = repeat_x;
    g.repeat_y = repeat_y;
    return g;
}

// Matching asks for the corner's phase moved by d_across (across the
// horizontal stripes) and d_along; a null member is not bound.
inline nesting::StripeAlignShift shift_from(const FabricRepeat& g, CPoint corner, const int32_t* d_across,
                                            const int32_t* d_along) {
    const CPoint p = g.GetPosInFabricRepeat(corner.x, corner.y);
    nesting::StripeAlignShift s;
    if (d_across) {
        s.found_h = 1;
        s.phase_h = p.x + *d_across;
    }
    if (d_along) {
        s.found_v = 1;
        s.phase_v = p.y + *d_along;
    }
    return s;
}

inline CPoint top_left(const CPttn& p) {
    return {p.m_rcBuffer.left, p.m_rcBuffer.top};
}

}  // namespace nest_test
