#include "nesting/repeat_snap.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry/rounding.h"
#include "nesting/pttn_list.h"

namespace nesting {
namespace {

double rad(double deg) {
    return deg * geometry::kPi / 180.0;
}

// The cheapest candidate so far; the first of equal costs stays.
struct Best {
    bool found = false;
    double cost = 0.0;
    CPoint move;
    void offer(int64_t x, int64_t y, double c) {
        if (!found || c < cost) {
            found = true;
            cost = c;
            move = CPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
};

bool within(int64_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

// The lattice moves i * u + j * v from the base move that stay inside g.
Best search_both(const FabricRepeat& grid, CPoint base, const CRect& g, int32_t c_h, int32_t c_v) {
    const CDblPoint u = grid.LatticeU();
    const CDblPoint v = grid.LatticeV();
    Best best;
    for (int64_t i = -int64_t{c_v}; i <= c_v; ++i) {
        for (int64_t j = -int64_t{c_h}; j <= c_h; ++j) {
            const int64_t x = geometry::RoundToInt(base.x + i * u.x + j * v.x);
            const int64_t y = geometry::RoundToInt(base.y + i * u.y + j * v.y);
            if (within(x, g.left, g.right) && within(y, g.top, g.bottom))
                best.offer(x, y, static_cast<double>(x) * x + static_cast<double>(y) * y);
        }
    }
    return best;
}

// One family binds: the group may slide along the matching stripe. Each step
// k gives a move straight down (or across) and the same move carried along
// the stripe to the far side of g; a step that rounds to 0 gives no
// candidates of its kind.
Best search_along(const FabricRepeat& grid, CPoint base, const CRect& g, bool found_h, int32_t c_h, int32_t c_v) {
    int64_t step_x = 0, step_y = 0, count = 0;
    double t = 0.0;
    if (found_h) {
        step_y = geometry::RoundToInt(grid.repeat_y);
        t = std::tan(rad(grid.angle_h));
        if (grid.angle_h != 0.0 && t != 0.0)
            step_x = geometry::RoundToInt(static_cast<double>(step_y) / t);
        count = c_h;
    } else {
        step_x = geometry::RoundToInt(grid.repeat_x);
        t = std::tan(rad(grid.angle_v + 90.0));
        if (grid.angle_v != 0.0)
            step_y = geometry::RoundToInt(static_cast<double>(step_x) * t);
        count = c_v;
    }
    const int64_t w = g.Width();
    const int64_t h = g.Height();
    Best best;
    for (int64_t k = -count; k <= count; ++k) {
        if (step_y != 0) {
            const int64_t y = base.y + k * step_y;
            if (!within(y, g.top, g.bottom))
                continue;
            best.offer(0, y, static_cast<double>(std::llabs(y)));
            const int64_t y2 = y - geometry::RoundToInt(static_cast<double>(w) * t);
            if (!within(y2, g.top, g.bottom))
                continue;
            best.offer(w, y2, static_cast<double>(std::llabs(y2) + w));
        }
        if (step_x != 0) {
            const int64_t x = base.x + k * step_x;
            if (!within(x, g.left, g.right))
                continue;
            best.offer(x, 0, static_cast<double>(std::llabs(x)));
            if (t == 0.0)
                continue;
            const int64_t x2 = x - geometry::RoundToInt(static_cast<double>(h) / t);
            if (!within(x2, g.left, g.right))
                continue;
            best.offer(x2, h, static_cast<double>(std::llabs(x2) + h));
        }
    }
    return best;
}

template <class ShiftFn>
int32_t snap_group(const GroupMoveContext& ctx, const std::vector<CPttn*>& group, const CRect& range,
                   bool left_side, bool top_side, CPoint& offset, ShiftFn&& shift_of) {
    const CRect b = GetPttnListBoundRect(group);
    if (b.Width() > range.Width() || b.Height() > range.Height())
        return 0;
    const int32_t sx = range.Width() - b.Width();
    const int32_t sy = range.Height() - b.Height();
    const CPoint corner(left_side ? range.left : range.left + sx, top_side ? range.top : range.top + sy);
    offset = CPoint(corner.x - b.left, corner.y - b.top);
    OffsetPttnList(group, offset.x, offset.y);

    const StripeAlignShift shift = shift_of();
    if (!shift.found_h && !shift.found_v)
        return 1;

    const FabricRepeat& grid = ctx.grid;
    const CPoint phase = grid.GetPosInFabricRepeat(corner.x, corner.y);
    const double d_h = shift.found_h ? static_cast<double>(shift.phase_h) - phase.x : 0.0;
    const double d_v = shift.found_v ? static_cast<double>(shift.phase_v) - phase.y : 0.0;
    const CDblPoint m = grid.MoveForPhase(d_h, d_v);
    const CPoint base(geometry::RoundToInt(m.x), geometry::RoundToInt(m.y));

    CRect g;
    g.left = left_side ? 0 : -sx;
    g.right = g.left + sx;
    g.top = top_side ? 0 : -sy;
    g.bottom = g.top + sy;
    int32_t c_h = 0, c_v = 0;
    grid.StripeRepeatCount(g.left, g.top, g.right, g.bottom, c_h, c_v);

    const Best best = shift.found_h && shift.found_v ? search_both(grid, base, g, c_h, c_v)
                                                     : search_along(grid, base, g, shift.found_h != 0, c_h, c_v);
    if (best.found) {
        OffsetPttnList(group, best.move.x, best.move.y);
        offset.Offset(best.move);
        return 1;
    }
    OffsetPttnList(group, -offset.x, -offset.y);
    offset = CPoint();
    return 0;
}

}  // namespace

int32_t SnapGroupToFabricRepeat(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                                const std::vector<CPttn*>& group, const CRect& range, bool left_side,
                                bool top_side, CPoint& offset) {
    return snap_group(ctx, group, range, left_side, top_side, offset, [&] {
        StripeAlignShift shift;
        CalcStripeAlignShift(ctx.grid, refs, nullptr, &group, 0, shift);
        return shift;
    });
}

int32_t SnapGroupToRepeatPhase(const GroupMoveContext& ctx, const std::vector<CPttn*>& group, const CRect& range,
                               bool left_side, bool top_side, const StripeAlignShift& shift, CPoint& offset) {
    return snap_group(ctx, group, range, left_side, top_side, offset, [&] { return shift; });
}

}  // namespace nesting
