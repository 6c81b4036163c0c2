#include "nesting/group_moves.h"

#include <gtest/gtest.h>

#include "group_fixture.h"

using namespace nest_test;
using namespace nesting;

namespace {
const CRect kBounds(0, 0, 20000, 10000);

bool overlaps(const GroupMoveContext& ctx, const CPttn& p, const std::vector<CPttn*>& others) {
    return p.CheckOverlap(true, true, others, nullptr, ctx.area);
}
}  // namespace

TEST(GroupMoves, RectSeparation) {
    auto a = make_box(0, 0, 1000, 1000);
    auto touching = make_box(1000, 0, 2000, 1000);
    int32_t dir = -1;
    EXPECT_EQ(GetRectSeparationDir(*a, *touching, dir), 0);
    struct Case {
        CRect b;
        int32_t dir;
    } cases[] = {{{900, 0, 2000, 1000}, 0}, {{-1000, 0, 100, 1000}, 1}, {{0, 800, 1000, 2000}, 2},
                 {{0, -1000, 1000, 300}, 3}, {{0, 0, 1000, 1000}, 0}};
    for (const auto& c : cases) {
        auto b = make_box(c.b.left, c.b.top, c.b.right, c.b.bottom);
        ASSERT_EQ(GetRectSeparationDir(*a, *b, dir), 1);
        EXPECT_EQ(dir, c.dir);
    }
}

TEST(GroupMoves, PastCollidersStaysInsideTheBounds) {
    const auto ctx = make_context();
    auto g = make_box(500, 0, 1500, 1000);
    auto c = make_box(400, 0, 3000, 1000);
    CPoint out(9, 9);
    EXPECT_EQ(PushGroupPastColliders(ctx, {c.get()}, {g.get()}, kBounds, 0, out), 0) << "left would leave the bounds";
    EXPECT_EQ(out, CPoint(0, 0));
    EXPECT_EQ(top_left(*g), CPoint(500, 0));
    ASSERT_EQ(PushGroupPastColliders(ctx, {c.get()}, {g.get()}, kBounds, 1, out), 1);
    EXPECT_GE(g->m_rcBuffer.left, 3000);
    EXPECT_LE(g->m_rcBuffer.left, 3001);
    EXPECT_FALSE(overlaps(ctx, *g, {c.get()}));
}

TEST(GroupMoves, FoldEdgeGroupKeepsTheLargerHorizontalTrial) {
    const auto ctx = make_context();
    struct Case {
        CRect collider;
        bool went_left;
    } cases[] = {{{4000, 0, 5500, 1000}, true}, {{5500, 0, 7000, 1000}, false}};
    for (const auto& c : cases) {
        auto g = make_box(5000, 0, 6000, 1000);
        g->m_nFoldSide = 1;
        auto col = make_box(c.collider.left, c.collider.top, c.collider.right, c.collider.bottom);
        const CPoint m = MoveGroupToFreePlace(ctx, {}, {col.get()}, {g.get()}, kBounds, 0);
        EXPECT_EQ(m.y, 0);
        EXPECT_EQ(m.x < 0, c.went_left);
        EXPECT_GT(std::abs(m.x), 1500);
        EXPECT_FALSE(overlaps(ctx, *g, {col.get()}));
    }
}

TEST(GroupMoves, NoCollisionAsksTheFreePositionSearchTwice) {
    auto ctx = make_context();
    std::vector<int32_t> options;
    ctx.find_free_position = [&](const std::vector<CPttn*>&, int32_t option) {
        options.push_back(option);
        return CPoint();
    };
    auto g = make_box(5000, 5000, 6000, 6000);
    EXPECT_EQ(MoveGroupToFreePlace(ctx, {}, {}, {g.get()}, kBounds, 2), CPoint(0, 0));
    EXPECT_EQ(options, (std::vector<int32_t>{2, 0}));
}

TEST(GroupMoves, DroppedPieceIsClearedAndPushedBack) {
    const auto ctx = make_context();
    auto g = make_box(5000, 5000, 6000, 6000);
    auto c = make_box(4000, 5500, 5500, 7000);
    const CPoint m = MoveGroupToFreePlace(ctx, {}, {c.get()}, {g.get()}, kBounds, 0);
    EXPECT_NE(m, CPoint(0, 0));
    EXPECT_EQ(top_left(*g), CPoint(5000 + m.x, 5000 + m.y));
    EXPECT_FALSE(overlaps(ctx, *g, {c.get()}));
}

TEST(GroupMoves, NoFreeRoomLeavesThePieceWhereDropped) {
    const auto ctx = make_context();
    auto g = make_box(1000, 1000, 2000, 2000);
    auto cover = make_box(0, 0, 3000, 3000);
    const CPoint m = MoveGroupToFreePlace(ctx, {}, {cover.get()}, {g.get()}, CRect(0, 0, 3000, 3000), 0);
    EXPECT_EQ(m, CPoint(0, 0));
    EXPECT_EQ(top_left(*g), CPoint(1000, 1000));
}

TEST(GroupMoves, EmptyRectCornerAndCompaction) {
    const auto ctx = make_context();
    auto p = make_box(1000, 1000, 2000, 2000);
    auto wall = make_box(0, 0, 5000, 10000);
    ASSERT_EQ(PlacePttnInEmptyRect(ctx, *p, {wall.get()}, kBounds), 1);
    EXPECT_GE(p->m_rcBuffer.left, 5000);
    EXPECT_FALSE(overlaps(ctx, *p, {wall.get()}));

    auto q = make_box(1000, 1000, 2000, 2000);
    auto full = make_box(0, 0, 20000, 10000);
    EXPECT_EQ(PlacePttnInEmptyRect(ctx, *q, {full.get()}, kBounds), 0);
    EXPECT_EQ(top_left(*q), CPoint(1000, 1000));

    auto g = make_box(8000, 4000, 9000, 5000);
    auto block = make_box(0, 0, 3000, 10000);
    const CPoint m = CompactGroupInDirs(ctx, {block.get()}, {g.get()}, kBounds, 0, 2);
    EXPECT_EQ(top_left(*g), CPoint(3000, 0));
    EXPECT_EQ(m, CPoint(-5000, -4000));
}
