#include "nesting/group_push.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "geometry/rounding.h"
#include "nesting/pttn_list.h"
#include "nesting/slide_distance.h"
#include "nesting/stripe_alignment.h"

namespace nesting {
namespace {

constexpr int32_t kLeft = 0, kRight = 1, kUp = 2, kDown = 3;
constexpr int kFreePushRounds = 100;
constexpr int kDampedRounds = 6;
// Every lattice move goes only forwards inside the range, so the lattice
// pushes end by themselves; the bound guards against a grid that rounds to
// steps of one unit over a long marker.
constexpr int kMaxLatticeMoves = 200000;

double rad(double deg) {
    return deg * geometry::kPi / 180.0;
}

bool holds(const std::vector<CPttn*>& list, const CPttn* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

int32_t slide(const GroupMoveContext& ctx, const std::vector<CPttn*>& n, const std::vector<CPttn*>& group,
              const CRect& t, int32_t dir) {
    return CalcGroupSlideDistance(n, group, t.left, t.top, t.right, t.bottom, dir, false, false, ctx.area);
}

int32_t damp(int32_t d, int round) {
    return round < kDampedRounds && d > 1 ? static_cast<int32_t>(int64_t{d} * 75 / 100) : d;
}

// Makes the move; takes it back when it runs into the marker's pieces.
CPoint commit_lattice_move(const GroupMoveContext& ctx, const std::vector<CPttn*>& group, CPoint move) {
    if (move == CPoint())
        return move;
    OffsetPttnList(group, move.x, move.y);
    if (GroupHitsMarker(ctx, group)) {
        OffsetPttnList(group, -move.x, -move.y);
        return {};
    }
    return move;
}

}  // namespace

bool GroupHitsMarker(const GroupMoveContext& ctx, const std::vector<CPttn*>& group) {
    std::vector<CPttn*> others;
    if (ctx.marker_placed)
        for (CPttn* p : *ctx.marker_placed)
            if (!holds(group, p))
                others.push_back(p);
    for (const CPttn* g : group)
        if (g->CheckOverlap(true, true, others, nullptr, ctx.area))
            return true;
    return false;
}

CPoint LatticePushBoth(const GroupMoveContext& ctx, const std::vector<CPttn*>& neighbours,
                       const std::vector<CPttn*>& group, const CRect& range, bool push_up, bool push_left) {
    if (group.empty())
        return {};
    const CRect b = GetPttnListBoundRect(group);
    const int32_t dir_h = push_left ? kLeft : kRight;
    const int32_t dir_v = push_up ? kUp : kDown;

    std::optional<CPoint> across_first;
    {
        const int32_t d = slide(ctx, neighbours, group, range, dir_h);
        const int32_t y0 = push_up ? range.top - b.top : 0;
        const int32_t y1 = push_up ? 0 : range.bottom - b.bottom;
        for (CPoint p : ctx.grid.ListRepeatLatticePoints(push_left ? -d : 0, y0, push_left ? 0 : d, y1)) {
            OffsetPttnList(group, p.x, 0);
            const int32_t v = slide(ctx, neighbours, group, range, dir_v);
            OffsetPttnList(group, -p.x, 0);
            if (int64_t{v} >= std::llabs(int64_t{p.y})) {
                across_first = p;
                break;
            }
        }
    }
    std::optional<CPoint> vertical_first;
    {
        const int32_t d = slide(ctx, neighbours, group, range, dir_v);
        const int32_t x0 = push_left ? range.left - b.left : 0;
        const int32_t x1 = push_left ? 0 : range.right - b.right;
        for (CPoint p : ctx.grid.ListRepeatLatticePoints(x0, push_up ? -d : 0, x1, push_up ? 0 : d)) {
            OffsetPttnList(group, 0, p.y);
            const int32_t h = slide(ctx, neighbours, group, range, dir_h);
            OffsetPttnList(group, 0, -p.y);
            if (int64_t{h} >= std::llabs(int64_t{p.x})) {
                vertical_first = p;
                break;
            }
        }
    }
    auto length2 = [](CPoint p) { return int64_t{p.x} * p.x + int64_t{p.y} * p.y; };
    CPoint move;
    if (across_first && vertical_first)
        move = length2(*across_first) > length2(*vertical_first) ? *across_first : *vertical_first;
    else if (across_first)
        move = *across_first;
    else if (vertical_first)
        move = *vertical_first;
    else
        return {};
    return commit_lattice_move(ctx, group, move);
}

CPoint LatticePushAlong(const GroupMoveContext& ctx, const std::vector<CPttn*>& neighbours,
                        const std::vector<CPttn*>& group, const CRect& range, bool push_up, bool push_left,
                        bool found_h) {
    if (group.empty())
        return {};
    const FabricRepeat& g = ctx.grid;
    const double a = rad(g.angle_h);
    const double b = rad(g.angle_v);
    int64_t step_x = 0, step_y = 0;
    if (found_h) {
        step_y = geometry::RoundToInt(g.repeat_y * (std::cos(b) + std::sin(b) * std::tan(a)));
        if (g.angle_h != 0.0 && std::tan(a) != 0.0)
            step_x = geometry::RoundToInt(g.repeat_y * (std::sin(b) - std::cos(b) / std::tan(a)));
    } else {
        const double t = std::tan(b + geometry::kPi / 2.0);
        if (g.angle_v != 0.0)
            step_y = geometry::RoundToInt(g.repeat_x * (t * std::cos(a) - std::sin(a)));
        step_x = geometry::RoundToInt(g.repeat_x * (std::cos(a) - std::sin(a) / t));
    }
    if (step_x == 0 && step_y == 0)
        return {};

    const int64_t dh = slide(ctx, neighbours, group, range, push_left ? kLeft : kRight);
    const int64_t dv = slide(ctx, neighbours, group, range, push_up ? kUp : kDown);
    int64_t across = 0, down = 0;
    if (step_x != 0 && step_y != 0) {
        const int64_t kx = dh / step_x;
        const int64_t ky = dv / step_y;
        if (kx == 0 && ky == 0)
            return {};
        if (kx * step_x > ky * step_y)
            across = kx * step_x;
        else
            down = ky * step_y;
    } else if (step_x != 0) {
        const int64_t kx = dh / step_x;
        if (kx != 0)
            across = kx * step_x;
        else
            down = dv;
    } else {
        const int64_t ky = dv / step_y;
        if (ky != 0)
            down = ky * step_y;
        else
            across = dh;
    }
    const CPoint move(static_cast<int32_t>(push_left ? -across : across), static_cast<int32_t>(push_up ? -down : down));
    return commit_lattice_move(ctx, group, move);
}

CPoint PushGroupByDir(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                      const std::vector<CPttn*>& placed, const std::vector<CPttn*>& group, const CRect& range,
                      bool push_up, bool push_left, bool skip_selected, bool skip_overlapping, int32_t match_mode) {
    if (group.empty())
        return {};
    const CRect& t = range;
    switch (GetCommonPushDir(group)) {
    case 1:
    case 2: {
        const int32_t d =
            CalcGroupSlideDistance(placed, group, t.left, t.top, t.right, t.bottom, kLeft, false, true, ctx.area);
        OffsetPttnList(group, -d, 0);
        return {-d, 0};
    }
    case 3: {
        const int32_t d =
            CalcGroupSlideDistance(placed, group, t.left, t.top, t.right, t.bottom, kUp, false, true, ctx.area);
        OffsetPttnList(group, 0, -d);
        return {0, -d};
    }
    case 5:
        return {};
    default:
        break;
    }

    StripeAlignShift shift;
    CalcStripeAlignShift(ctx.grid, refs, nullptr, &group, match_mode, shift);

    std::vector<CPttn*> n;
    for (CPttn* p : placed) {
        if (holds(group, p) || (skip_selected && p->m_bSelected))
            continue;
        if (skip_overlapping && p->CheckOverlap(false, true, group, nullptr, ctx.area))
            continue;
        n.push_back(p);
    }

    CPoint total;
    if (!shift.found_h && !shift.found_v) {
        for (int round = 0; round < kFreePushRounds; ++round) {
            bool moved = false;
            int32_t d = damp(CalcGroupSlideDistanceWithContours(n, group, push_left ? kLeft : kRight, t.left, t.top,
                                                                t.right, t.bottom, ctx.contour_allowance),
                             round);
            if (d != 0) {
                const int32_t dx = push_left ? -d : d;
                OffsetPttnList(group, dx, 0);
                total.x += dx;
                moved = true;
            }
            d = push_up ? CalcGroupSlideDistanceWithContours(n, group, kUp, t.left, t.top, t.right, t.bottom,
                                                             ctx.contour_allowance)
                        : slide(ctx, n, group, t, kDown);
            d = damp(d, round);
            if (d != 0) {
                const int32_t dy = push_up ? -d : d;
                OffsetPttnList(group, 0, dy);
                total.y += dy;
                moved = true;
            }
            if (!moved)
                break;
        }
        return total;
    }
    for (int i = 0; i < kMaxLatticeMoves; ++i) {
        const CPoint m = shift.found_h && shift.found_v
                             ? LatticePushBoth(ctx, n, group, t, push_up, push_left)
                             : LatticePushAlong(ctx, n, group, t, push_up, push_left, shift.found_h != 0);
        if (m == CPoint())
            break;
        total.Offset(m);
    }
    return total;
}

}  // namespace nesting
