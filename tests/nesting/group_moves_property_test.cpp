// Random layouts of rectangles and L-shapes: whatever the layout, a group
// move that reports failure leaves the group where it was, a lattice push
// keeps the group's repeat phase, and every call returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "group_fixture.h"
#include "nesting/free_place.h"
#include "nesting/group_moves.h"
#include "nesting/group_placement.h"
#include "nesting/group_push.h"
#include "nesting/pttn_list.h"
#include "nesting/repeat_snap.h"

using namespace nest_test;
using namespace nesting;

namespace {

const CRect kMarker(0, 0, 60000, 30000);

// An L: a w x h box with its top-right quarter cut away.
std::unique_ptr<CPttn> make_l(int32_t x, int32_t y, int32_t w, int32_t h) {
    return make_piece({{x, y}, {x + w / 2, y}, {x + w / 2, y + h / 2}, {x + w, y + h / 2}, {x + w, y + h}, {x, y + h}});
}

struct Layout {
    std::vector<std::unique_ptr<CPttn>> pieces;
    std::unique_ptr<CPttn> moving;
    std::vector<CPttn*> placed;

    explicit Layout(std::mt19937& rng) {
        std::uniform_int_distribution<int32_t> x(0, 54000), y(0, 24000), size(1000, 6000), kind(0, 1);
        for (int i = 0; i < 25; ++i) {
            const int32_t px = x(rng), py = y(rng), w = size(rng), h = size(rng);
            pieces.push_back(kind(rng) ? make_box(px, py, px + w, py + h) : make_l(px, py, w, h));
            placed.push_back(pieces.back().get());
        }
        const int32_t px = x(rng), py = y(rng);
        moving = kind(rng) ? make_box(px, py, px + size(rng), py + size(rng)) : make_l(px, py, size(rng), size(rng));
    }
};

// Distance of two phases on a circle of length r (lattice moves round to
// whole units, so a slanted grid may drift by one).
int32_t phase_gap(int32_t a, int32_t b, int32_t r) {
    const int32_t d = std::abs(a - b) % r;
    return std::min(d, r - d);
}

}  // namespace

TEST(GroupMovesProperty, FailuresLeaveTheGroupWhereItWas) {
    std::mt19937 rng(20261217);
    const auto ctx = make_context();
    for (int round = 0; round < 40; ++round) {
        Layout l(rng);
        const std::vector<CPttn*> group{l.moving.get()};
        const CPoint start = top_left(*l.moving);

        CPoint acc;
        std::uniform_int_distribution<int32_t> tx(0, 50000), ty(0, 20000);
        const int32_t hx = tx(rng), hy = ty(rng);
        if (!TryPlaceGroupAtAnchors(ctx, {}, l.placed, group, CRect(hx, hy, hx + 8000, hy + 8000), kMarker, acc)) {
            EXPECT_EQ(top_left(*l.moving), start) << round;
            EXPECT_EQ(acc, CPoint()) << round;
        } else {
            EXPECT_EQ(top_left(*l.moving), CPoint(start.x + acc.x, start.y + acc.y)) << round;
            std::vector<CPttn*> hits;
            CollectCollidingPttns(ctx, l.placed, group, hits);
            EXPECT_TRUE(hits.empty()) << round;
            OffsetPttnList(group, -acc.x, -acc.y);
        }

        for (int32_t mode = 0; mode < 4; ++mode) {
            CPoint out;
            if (!PushGroupPastColliders(ctx, l.placed, group, kMarker, mode, out))
                EXPECT_EQ(top_left(*l.moving), start) << round << " mode " << mode;
            else
                OffsetPttnList(group, -out.x, -out.y);
        }

        if (!PlacePttnInEmptyRect(ctx, *l.moving, l.placed, kMarker))
            EXPECT_EQ(top_left(*l.moving), start) << round;
        else
            OffsetPttnList(group, start.x - top_left(*l.moving).x, start.y - top_left(*l.moving).y);

        CRect free_rect;
        if (SearchFreePlaceForPttn(*l.moving, l.placed, kMarker.left, kMarker.top, kMarker.right, kMarker.bottom,
                                   free_rect)) {
            EXPECT_LE(free_rect.Width(), l.moving->m_rcBuffer.Width());
            EXPECT_LE(free_rect.Height(), l.moving->m_rcBuffer.Height());
        }
        EXPECT_EQ(top_left(*l.moving), start) << "the search moves nothing";
    }
}

TEST(GroupMovesProperty, LatticePushesKeepTheRepeatPhase) {
    std::mt19937 rng(7);
    for (const auto& grid : {make_grid(0, 0, 3000, 2500), make_grid(10, -5, 4000, 3000), make_grid(0, 0, 2000, 0)}) {
        auto ctx = make_context(grid);
        for (int round = 0; round < 20; ++round) {
            Layout l(rng);
            const std::vector<CPttn*> group{l.moving.get()};
            // Keep the group off the others at the start: phase is what counts here.
            std::vector<CPttn*> hits;
            CollectCollidingPttns(ctx, l.placed, group, hits);
            std::vector<CPttn*> free_of_group;
            for (CPttn* p : l.placed)
                if (std::find(hits.begin(), hits.end(), p) == hits.end())
                    free_of_group.push_back(p);
            ctx.marker_placed = &free_of_group;
            const CPoint phase = grid.GetPosInFabricRepeat(top_left(*l.moving).x, top_left(*l.moving).y);
            const bool plaid = grid.repeat_y != 0.0;
            const CPoint start = top_left(*l.moving);
            CPoint total;
            for (int i = 0; i < 200; ++i) {
                const CPoint m = plaid ? LatticePushBoth(ctx, free_of_group, group, kMarker, true, true)
                                       : LatticePushAlong(ctx, free_of_group, group, kMarker, true, true, false);
                if (m == CPoint())
                    break;
                total.Offset(m);
            }
            EXPECT_EQ(top_left(*l.moving), CPoint(start.x + total.x, start.y + total.y));
            const CPoint now = grid.GetPosInFabricRepeat(top_left(*l.moving).x, top_left(*l.moving).y);
            if (plaid) {
                EXPECT_LE(phase_gap(now.x, phase.x, grid.RepeatY()), 2) << round;
                EXPECT_LE(phase_gap(now.y, phase.y, grid.RepeatX()), 2) << round;
            } else {
                EXPECT_EQ(now.y, phase.y) << round;
            }
        }
    }
}
