#include "nesting/group_push.h"

#include <gtest/gtest.h>

#include "group_fixture.h"

using namespace nest_test;
using namespace nesting;

namespace {
const CRect kRange(0, 0, 20000, 10000);
}  // namespace

TEST(GroupPush, FoldEdgeGroupsSlideAlongTheirEdgeOnly) {
    const auto ctx = make_context();
    {
        auto g = make_box(5000, 0, 6000, 1000);
        g->m_nFoldSide = 1;
        auto other = make_box(1000, 3000, 2000, 4000);  // not in the way
        const std::vector<CPttn*> placed{other.get(), g.get()};
        EXPECT_EQ(PushGroupByDir(ctx, {}, placed, {g.get()}, kRange, false, false, false, false, 0), CPoint(-5000, 0))
            << "left, whatever the push flags say";
        EXPECT_EQ(top_left(*g), CPoint(0, 0));
    }
    {
        auto g = make_box(5000, 5000, 6000, 6000);
        g->m_nFoldSide = 3;
        EXPECT_EQ(PushGroupByDir(ctx, {}, {}, {g.get()}, kRange, false, false, false, false, 0), CPoint(0, -5000));
    }
    {
        auto a = make_box(5000, 5000, 6000, 6000);
        auto b = make_box(7000, 5000, 8000, 6000);
        a->m_nFoldSide = 1;
        b->m_nFoldSide = 2;
        EXPECT_EQ(PushGroupByDir(ctx, {}, {}, {a.get(), b.get()}, kRange, true, true, false, false, 0), CPoint(0, 0));
        EXPECT_EQ(top_left(*a), CPoint(5000, 5000));
    }
}

TEST(GroupPush, FreePushIsDampedInItsFirstRounds) {
    // Straight to the left the group would stop on the low block; the first
    // damped step (750 of 1000) leaves it clear of the block, so it drops past
    // it before reaching the left edge.
    const auto ctx = make_context();
    auto g = make_box(1000, 0, 2000, 1000);
    auto block = make_box(0, 1100, 200, 2000);
    const std::vector<CPttn*> placed{block.get()};
    const CPoint total = PushGroupByDir(ctx, {}, placed, {g.get()}, kRange, false, true, false, false, 0);
    EXPECT_EQ(total.x, -1000);
    EXPECT_GT(total.y, 1000);
    EXPECT_EQ(g->m_rcBuffer.left, 0);

    // One unit of room is taken in full; touching in both directions: no move.
    auto h = make_box(1, 0, 1001, 1000);
    EXPECT_EQ(PushGroupByDir(ctx, {}, {}, {h.get()}, kRange, true, true, false, false, 0), CPoint(-1, 0));
    EXPECT_EQ(PushGroupByDir(ctx, {}, {}, {h.get()}, kRange, true, true, false, false, 0), CPoint(0, 0));
}

TEST(GroupPush, NeighbourFilters) {
    const auto ctx = make_context();
    auto g = make_box(5000, 0, 6000, 1000);
    auto sel = make_box(3000, 0, 4000, 1000);
    sel->m_bSelected = 1;
    const std::vector<CPttn*> placed{sel.get(), g.get()};
    EXPECT_EQ(PushGroupByDir(ctx, {}, placed, {g.get()}, kRange, true, true, false, false, 0).x, -1000);
    EXPECT_EQ(PushGroupByDir(ctx, {}, placed, {g.get()}, kRange, true, true, true, false, 0).x, -4000)
        << "the selected piece is skipped";
}

TEST(LatticePush, AlongTheStripeByWholeSteps) {
    auto ctx = make_context(make_grid(0, 0, 300, 0));
    auto g = make_box(1000, 0, 2000, 1000);
    EXPECT_EQ(LatticePushAlong(ctx, {}, {g.get()}, kRange, true, true, false), CPoint(-900, 0));
    EXPECT_EQ(top_left(*g), CPoint(100, 0));

    // A move into a piece of the marker is taken back.
    auto block = make_box(0, 0, 500, 1000);
    const std::vector<CPttn*> marker{block.get()};
    ctx.marker_placed = &marker;
    auto h = make_box(1000, 0, 2000, 1000);
    EXPECT_EQ(LatticePushAlong(ctx, {}, {h.get()}, kRange, true, true, false), CPoint(0, 0));
    EXPECT_EQ(top_left(*h), CPoint(1000, 0));

    // Leaving the marker by more than the border tolerance is taken back too.
    auto off = make_context(make_grid(0, 0, 300, 0));
    off.area.marker = CRect(800, 0, 20000, 10000);
    auto k = make_box(1000, 0, 2000, 1000);
    EXPECT_EQ(LatticePushAlong(off, {}, {k.get()}, kRange, true, true, false), CPoint(0, 0));

    // No repeat length: both steps 0, no move.
    const auto none = make_context(make_grid(0, 0, 0, 0));
    EXPECT_EQ(LatticePushAlong(none, {}, {k.get()}, kRange, true, true, false), CPoint(0, 0));
    EXPECT_EQ(LatticePushAlong(none, {}, {k.get()}, kRange, true, true, true), CPoint(0, 0));
}

TEST(LatticePush, BothFamiliesReachOnlyLatticePoints) {
    const auto ctx = make_context(make_grid(0, 0, 3000, 2000));
    {
        // Room of 2000 left and 1000 up: no lattice point can be reached.
        auto g = make_box(2000, 1000, 3000, 2000);
        EXPECT_EQ(LatticePushBoth(ctx, {}, {g.get()}, kRange, true, true), CPoint(0, 0));
        EXPECT_EQ(top_left(*g), CPoint(2000, 1000));
    }
    {
        auto g = make_box(7000, 5000, 8000, 6000);
        const CPoint phase = ctx.grid.GetPosInFabricRepeat(7000, 5000);
        CPoint total;
        for (int i = 0; i < 20; ++i) {
            const CPoint m = LatticePushBoth(ctx, {}, {g.get()}, kRange, true, true);
            if (m == CPoint())
                break;
            EXPECT_LE(m.x, 0);
            EXPECT_LE(m.y, 0);
            total.Offset(m);
        }
        EXPECT_EQ(total, CPoint(-6000, -4000)) << "as far up and left as the lattice allows";
        EXPECT_EQ(ctx.grid.GetPosInFabricRepeat(g->m_rcBuffer.left, g->m_rcBuffer.top), phase);
    }
}
