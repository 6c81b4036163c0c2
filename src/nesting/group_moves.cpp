#include "nesting/group_moves.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "geometry/rounding.h"
#include "nesting/free_place.h"
#include "nesting/group_placement.h"
#include "nesting/group_push.h"
#include "nesting/pttn_list.h"
#include "nesting/repeat_snap.h"
#include "nesting/slide_distance.h"
#include "nesting/stripe_alignment.h"

namespace nesting {
namespace {

constexpr int32_t kLeft = 0, kRight = 1, kUp = 2, kDown = 3;
constexpr int32_t kNoMove = 0x3fffffff;
// Each round jumps the group past every piece it hits, so it only comes back
// to a collider across the whole bounds; the bound stops a pathological
// layout from running on.
constexpr int kMaxColliderRounds = 1000;

CPoint moved_since(const std::vector<CPttn*>& group, const CRect& start) {
    const CRect now = GetPttnListBoundRect(group);
    return {now.left - start.left, now.top - start.top};
}

int32_t group_slide(const GroupMoveContext& ctx, const std::vector<CPttn*>& obstacles,
                    const std::vector<CPttn*>& group, const CRect& b, int32_t dir, bool skip_selected,
                    bool skip_overlapping) {
    return CalcGroupSlideDistance(obstacles, group, b.left, b.top, b.right, b.bottom, dir, skip_selected,
                                  skip_overlapping, ctx.area);
}

int32_t opposite(int32_t dir) {
    return dir ^ 1;
}

bool overlaps_any(const GroupMoveContext& ctx, const CPttn& p, const std::vector<CPttn*>& obstacles, bool border) {
    return p.CheckOverlap(border, true, obstacles, nullptr, ctx.area);
}

CPoint find_free(const GroupMoveContext& ctx, const std::vector<CPttn*>& group, int32_t option) {
    return ctx.find_free_position ? ctx.find_free_position(group, option) : CPoint();
}

void move_piece_to(CPttn& p, const CRect& s) {
    p.MoveBy(s.left - p.m_rcBuffer.left, s.top - p.m_rcBuffer.top, false);
}

}  // namespace

int32_t GetRectSeparationDir(const CPttn& a_piece, const CPttn& b_piece, int32_t& dir) {
    const CRect& a = a_piece.m_rcBuffer;
    const CRect& b = b_piece.m_rcBuffer;
    if (a.top >= b.bottom || b.top >= a.bottom || a.left >= b.right || b.left >= a.right)
        return 0;
    const int64_t depth[4] = {int64_t{a.right} - b.left, int64_t{b.right} - a.left, int64_t{a.bottom} - b.top,
                              int64_t{b.bottom} - a.top};
    dir = 0;
    for (int32_t d = 1; d < 4; ++d)
        if (depth[d] < depth[dir])
            dir = d;
    return 1;
}

int32_t PushGroupPastColliders(const GroupMoveContext& ctx, const std::vector<CPttn*>& obstacles,
                               const std::vector<CPttn*>& group, const CRect& bounds, int32_t mode, CPoint& out) {
    out = CPoint();
    if (group.empty() || mode < 0 || mode > 3)
        return 0;
    const CRect start = GetPttnListBoundRect(group);
    std::vector<CPttn*> colliders;
    for (int round = 0;; ++round) {
        colliders.clear();
        CollectCollidingPttns(ctx, obstacles, group, colliders);
        if (colliders.empty())
            break;
        const CRect c = GetPttnListBoundRect(colliders);
        const CRect g = GetPttnListBoundRect(group);
        switch (mode) {
        case 0:
            OffsetPttnList(group, c.left - g.right - 1, 0);
            NudgePttnList(group, kRight, group_slide(ctx, obstacles, group, bounds, kRight, false, false));
            break;
        case 1:
            OffsetPttnList(group, c.right - g.left + 1, 0);
            NudgePttnList(group, kLeft, group_slide(ctx, obstacles, group, bounds, kLeft, false, false));
            break;
        case 2:
            OffsetPttnList(group, 0, c.top - g.bottom - 1);
            NudgePttnList(group, kDown, group_slide(ctx, obstacles, group, bounds, kDown, false, false));
            break;
        default:
            OffsetPttnList(group, 0, c.bottom - g.top + 1);
            NudgePttnList(group, kUp, group_slide(ctx, obstacles, group, bounds, kUp, false, false));
            break;
        }
        if (!RectInsideRect(GetPttnListBoundRect(group), bounds) || round + 1 >= kMaxColliderRounds) {
            const CPoint back = moved_since(group, start);
            OffsetPttnList(group, -back.x, -back.y);
            break;
        }
    }
    out = moved_since(group, start);
    return out == CPoint() ? 0 : 1;
}

CPoint PushGroupInDir(const GroupMoveContext& ctx, int32_t push_code, const std::vector<CPttn*>& obstacles,
                      const std::vector<CPttn*>& group, const CRect& bounds) {
    int32_t first_mode = 0;
    if (push_code == 1 || push_code == 2)
        first_mode = 0;
    else if (push_code == 3)
        first_mode = 2;
    else
        return {};
    bool kept = false;
    CPoint keep;
    CPoint a;
    if (PushGroupPastColliders(ctx, obstacles, group, bounds, first_mode, a)) {
        OffsetPttnList(group, -a.x, -a.y);
        kept = true;
        keep = a;
    }
    CPoint b;
    if (PushGroupPastColliders(ctx, obstacles, group, bounds, first_mode + 1, b)) {
        OffsetPttnList(group, -b.x, -b.y);
        if (push_code == 3 || !kept || std::abs(b.x) > std::abs(keep.x)) {
            kept = true;
            keep = b;
        }
    }
    if (!kept)
        return {};
    OffsetPttnList(group, keep.x, keep.y);
    return keep;
}

CPoint CompactGroupInDirs(const GroupMoveContext& ctx, const std::vector<CPttn*>& obstacles,
                          const std::vector<CPttn*>& group, const CRect& bounds, int32_t e, int32_t f) {
    if (group.empty())
        return {};
    const CRect start = GetPttnListBoundRect(group);
    const bool skip_ov = std::any_of(group.begin(), group.end(), [](const CPttn* p) { return p->m_bOverlap != 0; });
    const int32_t g = opposite(f);
    auto slide = [&](int32_t dir) { return group_slide(ctx, obstacles, group, bounds, dir, true, skip_ov); };
    for (int pass = 0; pass < 10; ++pass) {
        bool moved = false;
        int32_t v = slide(e);
        if (pass < 5)
            v = geometry::RoundToInt(v * 0.95);
        if (v != 0) {
            NudgePttnList(group, e, v);
            moved = true;
        }
        const int32_t room_f = slide(f);
        const int32_t room_g = slide(g);
        const int32_t half = room_f > room_g ? (room_f - room_g) / 2 : (room_g - room_f) / 2;
        if (half != 0) {
            NudgePttnList(group, room_f > room_g ? f : g, half);
            moved = true;
        }
        if (!moved)
            break;
    }
    for (int pass = 0; pass < 10; ++pass) {
        bool moved = false;
        const int32_t v = geometry::RoundToInt(slide(e) * 0.8);
        if (v != 0) {
            NudgePttnList(group, e, v);
            moved = true;
        }
        const int32_t w = slide(f);
        if (w != 0) {
            NudgePttnList(group, f, w);
            moved = true;
        }
        if (!moved)
            break;
    }
    return moved_since(group, start);
}

CPoint PushPttnInDirs(const GroupMoveContext& ctx, const std::vector<CPttn*>& obstacles, CPttn& piece,
                      const CRect& bounds, bool up, bool left) {
    const std::vector<CPttn*> self{&piece};
    auto slide = [&](int32_t dir, bool skip) {
        return CalcSlideDistance(obstacles, piece, bounds.left, bounds.top, bounds.right, bounds.bottom, dir, skip,
                                 skip, ctx.area);
    };
    switch (GetCommonPushDir(self)) {
    case 1:
    case 2: {
        const int32_t d = slide(kLeft, true);
        piece.MoveBy(-d, 0, false);
        return {-d, 0};
    }
    case 3: {
        const int32_t d = slide(kUp, true);
        piece.MoveBy(0, -d, false);
        return {0, -d};
    }
    case 5:
        return {};
    default:
        break;
    }
    CPoint total;
    for (int pass = 0; pass < 20; ++pass) {
        bool moved = false;
        int32_t v = slide(left ? kLeft : kRight, false);
        if (pass < 8 && v > 1)
            v = static_cast<int32_t>(int64_t{v} * 3 / 4);
        if (v != 0) {
            const int32_t dx = left ? -v : v;
            piece.MoveBy(dx, 0, false);
            total.x += dx;
            moved = true;
        }
        v = slide(up ? kUp : kDown, false);
        if (pass < 8 && v > 1)
            v = static_cast<int32_t>(int64_t{v} * 3 / 4);
        if (v != 0) {
            const int32_t dy = up ? -v : v;
            piece.MoveBy(0, dy, false);
            total.y += dy;
            moved = true;
        }
        if (!moved)
            break;
    }
    return total;
}

int32_t PlacePttnInEmptyRect(const GroupMoveContext& ctx, CPttn& piece, const std::vector<CPttn*>& obstacles,
                             const CRect& bounds) {
    CRect r = bounds;
    std::vector<CPttn*> list;
    for (CPttn* q : obstacles)
        if (q != &piece)
            list.push_back(q);
    enum Side { kTop, kBottom, kLeftSide, kRightSide, kNone };
    auto cut = [&r](const CRect& q, Side side) {
        switch (side) {
        case kTop: r.top = q.bottom; break;
        case kBottom: r.bottom = q.top; break;
        case kLeftSide: r.left = q.right; break;
        default: r.right = q.left; break;
        }
    };
    auto meets = [&r](const CRect& q) {
        return !(q.left >= r.right || r.left >= q.right || q.top >= r.bottom || r.top >= q.bottom);
    };

    // Cutting pass: pieces sticking out of R are cut off where that costs
    // less than the whole of R across.
    for (bool changed = true; changed && !r.IsRectEmpty();) {
        changed = false;
        for (size_t i = 0; i < list.size() && !r.IsRectEmpty();) {
            const CRect& q = list[i]->m_rcBuffer;
            if (!meets(q)) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const int64_t h = r.Height(), w = r.Width();
            int64_t best = std::numeric_limits<int64_t>::max();
            Side side = kNone;
            auto offer = [&](bool sticks, int64_t share, Side s) {
                if (sticks && share < best) {
                    best = share;
                    side = s;
                }
            };
            offer(q.top < r.top, (int64_t{q.bottom} - r.top) / h, kTop);
            offer(q.bottom > r.bottom, (int64_t{r.bottom} - q.top) / h, kBottom);
            offer(q.left < r.left, (int64_t{q.right} - r.left) / w, kLeftSide);
            offer(q.right > r.right, (int64_t{r.right} - q.left) / w, kRightSide);
            if (side == kNone || best >= 1) {
                ++i;
                continue;
            }
            cut(q, side);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    // Inner pass: the cheapest edge of a piece inside R each time.
    while (!list.empty() && !r.IsRectEmpty()) {
        const int64_t h = r.Height(), w = r.Width();
        int64_t best = std::numeric_limits<int64_t>::max();
        size_t which = list.size();
        Side side = kNone;
        for (size_t i = 0; i < list.size(); ++i) {
            const CRect& q = list[i]->m_rcBuffer;
            auto offer = [&](bool inside, int64_t share, Side s) {
                if (inside && share < best) {
                    best = share;
                    side = s;
                    which = i;
                }
            };
            offer(q.bottom > r.top && q.bottom < r.bottom, (int64_t{q.bottom} - r.top) / h, kTop);
            offer(q.top > r.top && q.top < r.bottom, (int64_t{r.bottom} - q.top) / h, kBottom);
            offer(q.right > r.left && q.right < r.right, (int64_t{q.right} - r.left) / w, kLeftSide);
            offer(q.left > r.left && q.left < r.right, (int64_t{r.right} - q.left) / w, kRightSide);
        }
        if (which == list.size())
            break;
        cut(list[which]->m_rcBuffer, side);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(which));
    }
    if (!list.empty() || r.Width() <= 2 || r.Height() <= 2)
        return 0;

    r = CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    const CRect start = piece.m_rcBuffer;
    struct Corner {
        bool left, top;
    };
    for (const Corner c : {Corner{true, true}, Corner{true, false}, Corner{false, true}, Corner{false, false}}) {
        const CRect& b = piece.m_rcBuffer;
        piece.MoveBy(c.left ? r.left - b.left : r.right - b.right, c.top ? r.top - b.top : r.bottom - b.bottom,
                     false);
        PushPttnInDirs(ctx, obstacles, piece, bounds, c.top, c.left);
        if (!overlaps_any(ctx, piece, obstacles, false))
            return 1;
    }
    move_piece_to(piece, start);
    return 0;
}

CPoint MoveGroupToFreePlace(const GroupMoveContext& ctx, const std::vector<CPttn*>& all,
                            const std::vector<CPttn*>& obstacles, const std::vector<CPttn*>& group,
                            const CRect& bounds, int32_t stripe_option) {
    if (group.empty())
        return {};
    if (const int32_t code = GetCommonPushDir(group); code != 0)
        return PushGroupInDir(ctx, code, obstacles, group, bounds);

    const CRect start = GetPttnListBoundRect(group);
    StripeAlignShift shift;
    CalcStripeAlignShift(ctx.grid, all, nullptr, &group, stripe_option, shift);
    std::vector<CPttn*> colliders;
    CollectCollidingPttns(ctx, obstacles, group, colliders);

    CPoint total;
    if (colliders.empty() || shift.found_h || shift.found_v) {
        total = find_free(ctx, group, stripe_option);
    } else {
        CPoint best(kNoMove, kNoMove);
        for (int32_t k = 1; k <= 8; ++k) {
            int32_t blocked = 0;
            CPoint o;
            if (ResolveGroupCollisions(ctx, all, obstacles, group, colliders, bounds, k, true, blocked, o) &&
                int64_t{std::abs(o.x)} + std::abs(o.y) < int64_t{std::abs(best.x)} + std::abs(best.y))
                best = o;
        }
        if (best == CPoint(kNoMove, kNoMove))
            best = CPoint();
        OffsetPttnList(group, best.x, best.y);
        total = best;

        if (group.size() == 1 && overlaps_any(ctx, *group[0], obstacles, true)) {
            CPttn& p = *group[0];
            OffsetPttnList(group, -best.x, -best.y);
            const CRect s = p.m_rcBuffer;
            auto free_now = [&] {
                return RectInsideRect(p.m_rcBuffer, bounds) && !overlaps_any(ctx, p, obstacles, true);
            };
            CRect f;
            bool have_f = false;
            if (overlaps_any(ctx, p, obstacles, true) &&
                SearchFreePlaceForPttn(p, obstacles, bounds.left, bounds.top, bounds.right, bounds.bottom, f)) {
                have_f = true;
                CPoint moved;
                if (f.Height() < s.Height() || f.Width() < s.Width())
                    TryPlaceGroupAtAnchors(ctx, all, obstacles, group, f, bounds, moved);
                else
                    SnapGroupToFabricRepeat(ctx, all, group, f, true, true, moved);
            }
            // The corners of the free rectangle, only when one was found.
            if (have_f && overlaps_any(ctx, p, obstacles, true)) {
                bool placed = false;
                for (int k = 0; k < 2 && !placed; ++k) {
                    for (int l = 0; l < 2 && !placed; ++l) {
                        const CRect& b = p.m_rcBuffer;
                        p.MoveBy(k ? f.left - b.left : f.right - b.right, l ? f.top - b.top : f.bottom - b.bottom,
                                 false);
                        PushGroupByDir(ctx, all, obstacles, group, bounds, l != 0, k != 0, true, true, 0);
                        placed = free_now();
                    }
                }
                if (!placed)
                    move_piece_to(p, s);
            }
            if (overlaps_any(ctx, p, obstacles, true)) {
                bool placed = false;
                for (int k = 0; k < 2 && !placed; ++k) {
                    for (int l = 0; l < 2 && !placed; ++l) {
                        move_piece_to(p, s);
                        PushGroupByDir(ctx, all, obstacles, group, bounds, l != 0, k != 0, true, true, 0);
                        placed = free_now();
                    }
                }
            }
            if (overlaps_any(ctx, p, obstacles, true))
                move_piece_to(p, s);
            total = moved_since(group, start);
        }
    }

    const CRect end = GetPttnListBoundRect(group);
    const CPoint d(end.left - start.left, end.top - start.top);
    if (d == CPoint()) {
        total.Offset(find_free(ctx, group, 0));
        return total;
    }
    CRect region = end;
    const bool push_left = start.left < end.left;
    const bool push_up = start.top < end.top;
    if (push_left)
        region.left = start.left;
    else
        region.right = start.right;
    if (push_up)
        region.top = start.top;
    else
        region.bottom = start.bottom;
    total.Offset(PushGroupByDir(ctx, all, obstacles, group, region, push_up, push_left, true, true, stripe_option));
    return total;
}

}  // namespace nesting
