#include "nesting/group_placement.h"

#include <gtest/gtest.h>

#include "group_fixture.h"

using namespace nest_test;
using namespace nesting;

namespace {
const CRect kQ(0, 0, 20000, 10000);
}  // namespace

TEST(GroupPlacement, FreeTargetsAndClamping) {
    const auto ctx = make_context();
    struct Case {
        const char* what;
        CRect target;
        CPoint corner;
    } cases[] = {
        {"anchor 1 at the top-left of the target", {2000, 3000, 8000, 8000}, {2000, 3000}},
        {"target smaller than the group", {2000, 3000, 2300, 3300}, {2000, 3000}},
        {"target near the range's far corner", {19500, 9500, 19800, 9800}, {19000, 9000}},
        {"target outside the range", {30000, -5000, 31000, -4000}, {19000, 0}},
    };
    for (const auto& c : cases) {
        auto g = make_box(5000, 5000, 6000, 6000);
        auto far = make_box(15000, 0, 16000, 1000);
        CPoint offset(10, 10);
        ASSERT_EQ(TryPlaceGroupAtAnchors(ctx, {}, {far.get()}, {g.get()}, c.target, kQ, offset), 1) << c.what;
        EXPECT_EQ(top_left(*g), c.corner) << c.what;
        EXPECT_EQ(offset, CPoint(10 + c.corner.x - 5000, 10 + c.corner.y - 5000)) << c.what;
    }
    auto g = make_box(5000, 5000, 6000, 6000);
    CPoint offset;
    EXPECT_EQ(TryPlaceGroupAtAnchors(ctx, {}, {}, {g.get()}, CRect(100, 200, 5000, 5000), kQ, offset), 1)
        << "empty placed list";
    EXPECT_EQ(top_left(*g), CPoint(100, 200));
}

TEST(GroupPlacement, CollidingGroupSlidesPastAndTheOffsetFollowsIt) {
    const auto ctx = make_context();
    auto g = make_box(15000, 5000, 16000, 6000);
    auto blocker = make_box(1500, 1500, 4000, 4000);
    const std::vector<CPttn*> placed{blocker.get(), g.get()};
    CPoint offset;
    ASSERT_EQ(TryPlaceGroupAtAnchors(ctx, {}, placed, {g.get()}, CRect(2000, 2000, 9000, 9000), kQ, offset), 1);
    EXPECT_EQ(offset, CPoint(top_left(*g).x - 15000, top_left(*g).y - 5000));
    std::vector<CPttn*> hits;
    CollectCollidingPttns(ctx, placed, {g.get()}, hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(IsAnyPttnOverlappingGroup(ctx, {blocker.get()}, {g.get()}), 0);
}

TEST(GroupPlacement, LastColliderDecidesAndMovesOutOfRangeAreSkipped) {
    const auto ctx = make_context();
    auto g = make_box(2000, 0, 3000, 1000);
    // Clearing `right_one` to the left would also have to clear `low_left`
    // upwards, past the range's top: skipped. Clearing `low_left` works.
    auto right_one = make_box(2500, 0, 4000, 1000);
    auto low_left = make_box(1500, 500, 2200, 2000);
    const std::vector<CPttn*> placed{right_one.get(), low_left.get()};
    std::vector<CPttn*> colliders;
    CollectCollidingPttns(ctx, placed, {g.get()}, colliders);
    ASSERT_EQ(colliders, placed);

    int32_t blocked = 7;
    CPoint offset;
    EXPECT_EQ(ResolveGroupCollisions(ctx, {}, placed, {g.get()}, colliders, kQ, 1, true, blocked, offset), 1);
    EXPECT_EQ(blocked, 0);
    EXPECT_LT(offset.x, -1000);
    EXPECT_EQ(top_left(*g), CPoint(2000, 0)) << "nothing stays moved";

    const std::vector<CPttn*> reversed{low_left.get(), right_one.get()};
    EXPECT_EQ(ResolveGroupCollisions(ctx, {}, placed, {g.get()}, reversed, kQ, 1, true, blocked, offset), 0);
    EXPECT_EQ(top_left(*g), CPoint(2000, 0));

    EXPECT_EQ(IsAnyPttnOverlappingGroup(ctx, {}, {g.get()}), 0);
    EXPECT_EQ(IsAnyPttnOverlappingGroup(ctx, placed, {g.get()}), 1);
}

TEST(GroupPlacement, NoFreeCornerPutsTheGroupBack) {
    const auto ctx = make_context();
    // The range is all taken by one large piece apart from the group's spot.
    auto g = make_box(0, 0, 1000, 1000);
    auto wall = make_box(0, 1000, 3000, 3000);
    auto side = make_box(1000, 0, 3000, 1000);
    const std::vector<CPttn*> placed{wall.get(), side.get()};
    CPoint offset(5, 5);
    EXPECT_EQ(TryPlaceGroupAtAnchors(ctx, {}, placed, {g.get()}, CRect(1500, 1500, 2500, 2500), CRect(0, 0, 3000, 3000),
                                     offset),
              0);
    EXPECT_EQ(top_left(*g), CPoint(0, 0));
    EXPECT_EQ(offset, CPoint(5, 5));
}
