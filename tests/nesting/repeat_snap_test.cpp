#include "nesting/repeat_snap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "group_fixture.h"

using namespace nest_test;
using namespace nesting;

namespace {
const int32_t k0 = 0;
const int32_t k2500 = 2500;
const int32_t k5000 = 5000;
}  // namespace

TEST(RepeatSnap, WithoutMatchingTheGroupGoesToTheChosenCorner) {
    struct Case {
        bool left, top;
        CPoint corner;
    } cases[] = {{true, true, {1000, 2000}}, {false, true, {8000, 2000}}, {true, false, {1000, 7000}},
                 {false, false, {8000, 7000}}};
    for (const auto& c : cases) {
        auto a = make_box(100, 100, 600, 400);
        auto b = make_box(700, 100, 1100, 600);  // the group's box: (100, 100)-(1100, 600)
        const std::vector<CPttn*> group{a.get(), b.get()};
        const auto ctx = make_context();
        CPoint offset(-1, -1);
        ASSERT_EQ(SnapGroupToFabricRepeat(ctx, {}, group, CRect(1000, 2000, 9000, 7500), c.left, c.top, offset), 1);
        EXPECT_EQ(top_left(*a), c.corner);
        EXPECT_EQ(offset, CPoint(c.corner.x - 100, c.corner.y - 100));
        EXPECT_EQ(top_left(*b), CPoint(c.corner.x + 600, c.corner.y)) << "moved as one body";
    }
}

TEST(RepeatSnap, GroupOfTheRangesSizeOnlyTakesTheZeroMove) {
    const auto grid = make_grid(0, 0, 10000, 10000);
    const auto ctx = make_context(grid);
    const CRect t(3000, 4000, 4000, 5000);
    {
        auto p = make_box(0, 0, 1000, 1000);
        CPoint offset;
        const auto s = shift_from(grid, {3000, 4000}, &k0, &k0);
        EXPECT_EQ(SnapGroupToRepeatPhase(ctx, {p.get()}, t, true, true, s, offset), 1);
        EXPECT_EQ(offset, CPoint(3000, 4000));
    }
    {
        auto p = make_box(0, 0, 1000, 1000);
        CPoint offset;
        const auto s = shift_from(grid, {3000, 4000}, &k0, &k2500);
        EXPECT_EQ(SnapGroupToRepeatPhase(ctx, {p.get()}, t, true, true, s, offset), 0);
        EXPECT_EQ(offset, CPoint(0, 0));
        EXPECT_EQ(top_left(*p), CPoint(0, 0)) << "moved back";
    }
    {
        auto p = make_box(0, 0, 1001, 1000);
        CPoint offset(7, 7);
        EXPECT_EQ(SnapGroupToFabricRepeat(ctx, {}, {p.get()}, t, true, true, offset), 0);
        EXPECT_EQ(offset, CPoint(7, 7)) << "larger than the range: offset not written";
        EXPECT_EQ(top_left(*p), CPoint(0, 0));
    }
}

TEST(RepeatSnap, OneFamilySlidesAlongTheStripe) {
    // Vertical stripes every 10000, the corner 2500 short of the wanted phase:
    // candidates 2500, 12500, 22500; the nearest wins.
    const auto grid = make_grid(0, 0, 10000, 10000);
    const auto ctx = make_context(grid);
    auto p = make_box(0, 0, 1000, 1000);
    CPoint offset;
    const auto s = shift_from(grid, {0, 0}, nullptr, &k2500);
    ASSERT_EQ(SnapGroupToRepeatPhase(ctx, {p.get()}, CRect(0, 0, 31000, 1000), true, true, s, offset), 1);
    EXPECT_EQ(offset, CPoint(2500, 0));

    // From the right end the candidates run leftwards: -7500 is the nearest.
    auto q = make_box(0, 0, 1000, 1000);
    const auto s2 = shift_from(grid, {30000, 0}, nullptr, &k2500);
    ASSERT_EQ(SnapGroupToRepeatPhase(ctx, {q.get()}, CRect(0, 0, 31000, 1000), false, true, s2, offset), 1);
    EXPECT_EQ(top_left(*q), CPoint(22500, 0));
}

TEST(RepeatSnap, MissedFirstKindSkipsTheSecondOfTheSameStep) {
    // Slanted horizontal stripes, no vertical room: every straight-down
    // candidate misses the range, so the along-the-stripe candidate at x = 0
    // (which alone would fit) is never tried.
    const auto grid = make_grid(45, 0, 10000, 10000);
    const auto ctx = make_context(grid);
    auto p = make_box(0, 0, 1000, 1000);
    CPoint offset;
    const auto s = shift_from(grid, {0, 0}, &k5000, nullptr);
    EXPECT_EQ(SnapGroupToRepeatPhase(ctx, {p.get()}, CRect(0, 0, 21000, 1000), true, true, s, offset), 0);
    EXPECT_EQ(top_left(*p), CPoint(0, 0));
    EXPECT_EQ(offset, CPoint(0, 0));
    // With vertical room the first kind is found.
    auto q = make_box(0, 0, 1000, 1000);
    ASSERT_EQ(SnapGroupToRepeatPhase(ctx, {q.get()}, CRect(0, 0, 21000, 21000), true, true, s, offset), 1);
    EXPECT_EQ(offset, CPoint(0, 5000));
}

TEST(RepeatSnap, PlaidTakesTheNearestLatticeMoveFirstOfEqualCosts) {
    // u = (10000, 0), v = (5000, 5000): from the base move (5000, 0) the move
    // (0, 5000) costs as much; it is met first (i = -1 before i = 0).
    const auto grid = make_grid(0, 45, 10000, 5000 * std::sqrt(2.0));
    const auto ctx = make_context(grid);
    auto p = make_box(0, 0, 1000, 1000);
    CPoint offset;
    const auto s = shift_from(grid, {0, 0}, &k0, &k5000);
    ASSERT_EQ(SnapGroupToRepeatPhase(ctx, {p.get()}, CRect(0, 0, 21000, 21000), true, true, s, offset), 1);
    EXPECT_EQ(offset, CPoint(0, 5000));

    // Square plaid: the single nearest lattice point.
    const auto sq = make_grid(0, 0, 10000, 10000);
    const auto ctx2 = make_context(sq);
    auto q = make_box(0, 0, 1000, 1000);
    const int32_t d_across = 3000, d_along = 14000;
    const auto s2 = shift_from(sq, {0, 0}, &d_across, &d_along);
    ASSERT_EQ(SnapGroupToRepeatPhase(ctx2, {q.get()}, CRect(0, 0, 41000, 41000), true, true, s2, offset), 1);
    EXPECT_EQ(offset, CPoint(4000, 3000));
}
