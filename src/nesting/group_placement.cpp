#include "nesting/group_placement.h"

#include <algorithm>
#include <array>

#include "nesting/group_push.h"
#include "nesting/pttn_list.h"
#include "nesting/repeat_snap.h"

namespace nesting {
namespace {

enum Side : int32_t { kClearLeft, kClearRight, kClearUp, kClearDown };

// The corner of the target the group's corner goes to, and the side on which
// the group clears a piece it hits.
struct Anchor {
    bool left;
    bool top;
    Side clear;
};

constexpr std::array<Anchor, 8> kAnchors{{
    {true, true, kClearLeft},
    {true, false, kClearLeft},
    {false, true, kClearRight},
    {false, false, kClearRight},
    {true, true, kClearUp},
    {false, true, kClearUp},
    {true, false, kClearDown},
    {false, false, kClearDown},
}};

struct Limits {
    int32_t min_dx, max_dx, min_dy, max_dy;
};

Limits limits_of(const CRect& b, const CRect& q) {
    return {q.left - b.left, q.right - b.right, q.top - b.top, q.bottom - b.bottom};
}

bool overlaps_group(const GroupMoveContext& ctx, const CPttn& p, const std::vector<CPttn*>& group) {
    return p.CheckOverlap(false, true, group, nullptr, ctx.area);
}

}  // namespace

int32_t IsAnyPttnOverlappingGroup(const GroupMoveContext& ctx, const std::vector<CPttn*>& pieces,
                                  const std::vector<CPttn*>& group) {
    for (const CPttn* p : pieces)
        if (overlaps_group(ctx, *p, group))
            return 1;
    return 0;
}

void CollectCollidingPttns(const GroupMoveContext& ctx, const std::vector<CPttn*>& placed,
                           const std::vector<CPttn*>& group, std::vector<CPttn*>& target) {
    const CRect b = GetPttnListBoundRect(group);
    std::vector<CPttn*> near;
    CollectPttnsInRect(placed, b, near, &group);
    for (CPttn* p : near)
        if (overlaps_group(ctx, *p, group))
            target.push_back(p);
}

int32_t TryMoveGroupPastColliders(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                                  const std::vector<CPttn*>& placed, const std::vector<CPttn*>& group,
                                  const CRect& range, const CRect& start, CPoint trial, bool left_anchored,
                                  bool top_anchored, bool check, int32_t& blocked, CPoint& offset) {
    CRect t = range;
    if (left_anchored)
        t.right = start.right + trial.x;
    else
        t.left = start.left + trial.x;
    if (top_anchored)
        t.bottom = start.bottom + trial.y;
    else
        t.top = start.top + trial.y;
    CPoint total;
    if (!SnapGroupToFabricRepeat(ctx, refs, group, t, !left_anchored, !top_anchored, total)) {
        offset = CPoint();
        return 0;
    }

    t = range;
    if (left_anchored)
        t.right = start.right;
    else
        t.left = start.left;
    if (top_anchored)
        t.bottom = start.bottom;
    else
        t.top = start.top;
    total.Offset(PushGroupByDir(ctx, refs, placed, group, t, !top_anchored, !left_anchored, false, false, 0));

    int32_t result = 1;
    if (check) {
        std::vector<CPttn*> near;
        CollectPttnsInRect(placed, GetPttnListBoundRect(group), near, &group);
        blocked = IsAnyPttnOverlappingGroup(ctx, near, group);
        result = blocked ? 0 : 1;
    }
    OffsetPttnList(group, -total.x, -total.y);
    offset = total;
    return result;
}

int32_t ResolveGroupCollisions(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                               const std::vector<CPttn*>& placed, const std::vector<CPttn*>& group,
                               const std::vector<CPttn*>& colliders, const CRect& range, int32_t anchor, bool check,
                               int32_t& blocked, CPoint& offset) {
    if (anchor < 1 || anchor > 8 || group.empty())
        return 0;
    const Anchor& a = kAnchors[static_cast<size_t>(anchor - 1)];
    const CRect b = GetPttnListBoundRect(group);
    blocked = 0;
    if (b.left < range.left || b.right > range.right || b.top < range.top || b.bottom > range.bottom)
        blocked = 1;
    const Limits lim = limits_of(b, range);

    int32_t result = 0;
    for (const CPttn* cp : colliders) {
        const CRect& c = cp->m_rcBuffer;
        int32_t mx = 0, my = 0;
        switch (a.clear) {
        case kClearLeft: mx = c.left - b.right - 1; break;
        case kClearRight: mx = c.right - b.left + 1; break;
        case kClearUp: my = c.top - b.bottom - 1; break;
        case kClearDown: my = c.bottom - b.top + 1; break;
        }
        // The second direction: past the colliders beyond this one on the
        // clearing side.
        for (const CPttn* dp : colliders) {
            const CRect& d = dp->m_rcBuffer;
            switch (anchor) {
            case 1: if (d.left < c.left) my = std::min(my, d.top - b.bottom - 1); break;
            case 2: if (d.left < c.left) my = std::max(my, d.bottom - b.top + 1); break;
            case 3: if (d.right > c.right) my = std::min(my, d.top - b.bottom - 1); break;
            case 4: if (d.right > c.right) my = std::max(my, d.bottom - b.top + 1); break;
            case 5: if (d.top < c.top) mx = std::min(mx, d.left - b.right - 1); break;
            case 6: if (d.top < c.top) mx = std::max(mx, d.right - b.left + 1); break;
            case 7: if (d.bottom > c.bottom) mx = std::min(mx, d.left - b.right - 1); break;
            default: if (d.bottom > c.bottom) mx = std::max(mx, d.right - b.left + 1); break;
            }
        }
        result = 0;
        if (mx >= lim.min_dx && mx <= lim.max_dx && my >= lim.min_dy && my <= lim.max_dy) {
            CPoint trial_offset;
            if (TryMoveGroupPastColliders(ctx, refs, placed, group, range, b, CPoint(mx, my), a.left, a.top, check,
                                          blocked, trial_offset)) {
                offset = trial_offset;
                result = 1;
            }
        }
    }
    return result;
}

int32_t TryPlaceGroupAtAnchors(const GroupMoveContext& ctx, const std::vector<CPttn*>& refs,
                               const std::vector<CPttn*>& placed, const std::vector<CPttn*>& group,
                               const CRect& target, const CRect& range, CPoint& offset) {
    if (group.empty())
        return 0;
    const CRect b = GetPttnListBoundRect(group);
    const Limits lim = limits_of(b, range);
    std::vector<CPttn*> colliders;
    for (int32_t n = 1; n <= 8; ++n) {
        const Anchor& a = kAnchors[static_cast<size_t>(n - 1)];
        int32_t dx = a.left ? target.left - b.left : target.right - b.right;
        int32_t dy = a.top ? target.top - b.top : target.bottom - b.bottom;
        if (dx < lim.min_dx)
            dx = lim.min_dx;
        else if (dx > lim.max_dx)
            dx = lim.max_dx;
        if (dy < lim.min_dy)
            dy = lim.min_dy;
        else if (dy > lim.max_dy)
            dy = lim.max_dy;
        OffsetPttnList(group, dx, dy);
        offset.Offset(dx, dy);
        // Kept even when this corner fails: the pieces' own stripe positions.
        for (CPttn* p : group)
            p->AlignToStripes(refs, range, ctx.grid);

        CollectCollidingPttns(ctx, placed, group, colliders);
        if (colliders.empty())
            return 1;
        int32_t blocked = 0;
        CPoint move;
        if (ResolveGroupCollisions(ctx, refs, placed, group, colliders, range, n, true, blocked, move) && !blocked) {
            OffsetPttnList(group, move.x, move.y);
            offset.Offset(move);
            return 1;
        }
        OffsetPttnList(group, -dx, -dy);
        offset.Offset(-dx, -dy);
        colliders.clear();
    }
    return 0;
}

}  // namespace nesting
