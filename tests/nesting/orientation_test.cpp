#include "nesting/orientation.h"

#include <gtest/gtest.h>

#include "model/style.h"
#include "model/test_pieces.h"
#include "nest_pieces.h"

using namespace nesting;
using model_test::add_piece;
using model_test::make_style;
using model_test::rectangle;

namespace {

const CRect kUsable(0, 0, 100000, 15000);

// A style of one size with `sets` sets (`reversed` of them reversed) and one
// piece whose size row has `remaining` copies to place; copies come from it.
struct Order {
    std::unique_ptr<CStyle> style;
    CPttn* piece = nullptr;

    Order(int sets, int reversed, int remaining) {
        style = make_style(1);
        style->m_arSets.assign(1, sets);
        style->m_arReverseSets.assign(1, reversed);
        piece = add_piece(*style, {rectangle(1000, 400)});
        piece->m_rows[0].remaining = remaining;
    }
    std::unique_ptr<CPttn> copy() const { return piece->CloneRows(0, true); }
};

}  // namespace

TEST(Orientation, FreePieceAllowsEveryCode) {
    Order order(1, 0, 1);
    auto c = order.copy();
    OrientationContext ctx;
    for (int o = 0; o < 8; ++o)
        EXPECT_TRUE(IsOrientationAllowed(ctx, kUsable, {}, *c, o)) << o;
    // Too long for the width when turned a quarter.
    EXPECT_FALSE(FitsUsableRectInOrientation(CRect(0, 0, 2000, 500), *c, 4));
    EXPECT_TRUE(FitsUsableRectInOrientation(CRect(0, 0, 2000, 500), *c, 1));
}

TEST(Orientation, FoldEdges) {
    Order order(1, 0, 1);
    auto c = order.copy();
    c->m_rows[0].fold_mode = 1;  // folded at its top edge
    OrientationContext one_way;
    for (int o = 0; o < 8; ++o)
        EXPECT_FALSE(IsFoldEdgeAllowed(one_way, *c, o)) << o;
    OrientationContext facing;
    facing.fabric_mode = 1;
    facing.fold_left = true;
    EXPECT_FALSE(IsFoldEdgeAllowed(facing, *c, 4)) << "the fold would land on the right";
    EXPECT_TRUE(IsFoldEdgeAllowed(facing, *c, 5)) << "top goes to the left";
    EXPECT_FALSE(IsFoldEdgeAllowed(facing, *c, 0)) << "no top fold edge";
    facing.fold_top = true;
    EXPECT_TRUE(IsFoldEdgeAllowed(facing, *c, 0));
    EXPECT_TRUE(IsFoldEdgeAllowed(facing, *c, 3));
    EXPECT_FALSE(IsFoldEdgeAllowed(facing, *c, 1)) << "half turn: bottom, not allowed";
}

TEST(Orientation, MirrorAndPairBalance) {
    Order order(1, 0, 5);
    order.piece->m_rows[0].pair_kind = 4;  // cut as a pair
    OrientationContext ctx;
    ctx.flip_limit = true;
    std::vector<std::unique_ptr<CPttn>> placed;
    std::vector<CPttn*> list;
    auto c = order.copy();
    EXPECT_TRUE(IsMirrorAllowed(ctx, *c, 2)) << "paired pieces may mirror";
    // Five copies on one-way fabric: at most 2 mirrored, 3 unmirrored.
    for (int i = 0; i < 2; ++i) {
        placed.push_back(order.copy());
        placed.back()->m_bMirrored = 1;
        list.push_back(placed.back().get());
    }
    EXPECT_FALSE(IsPairBalanceAllowed(ctx, list, *c, 2));
    EXPECT_TRUE(IsPairBalanceAllowed(ctx, list, *c, 0));
    for (int i = 0; i < 3; ++i) {
        placed.push_back(order.copy());
        list.push_back(placed.back().get());
    }
    EXPECT_FALSE(IsPairBalanceAllowed(ctx, list, *c, 4));
    EXPECT_EQ(CountMirroredCopies(list, *c), 2);
    EXPECT_EQ(CountUnmirroredCopies(list, *c), 3);
    EXPECT_EQ(CountCopiesOfRow(list, *c), 5);

    Order single(1, 0, 1);
    auto s = single.copy();
    s->m_rows[0].flip_allowed = 0;
    EXPECT_FALSE(IsMirrorAllowed(ctx, *s, 3));
    EXPECT_TRUE(IsMirrorAllowed(ctx, *s, 4));
    s->m_rows[0].flip_allowed = 1;
    EXPECT_TRUE(IsMirrorAllowed(ctx, *s, 3));
}

TEST(Orientation, RotationLimit) {
    Order order(1, 0, 1);
    auto c = order.copy();
    c->m_rows[0].rotate_free = 1;
    OrientationContext ctx;
    ctx.rotation_limit = true;
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(IsDirectionQuotaAllowed(ctx, {}, *c, o), o < 4) << o;
    c->m_rows[0].rotate_free = 2;
    EXPECT_TRUE(IsDirectionQuotaAllowed(ctx, {}, *c, 6));
}

TEST(Orientation, SetsByDirection) {
    OrientationContext ctx;
    struct Case {
        int sets, reversed, remaining;
        int32_t forward, backward;
    };
    const Case cases[] = {
        {3, 0, 4, 4, 0},  // no reversed sets: all forward
        {3, 3, 4, 0, 4},  // only reversed
        {3, 1, 4, 3, 1},  // v = 2, w = 1, g = 4: A = 1, r = 1
    };
    for (const Case& c : cases) {
        Order order(c.sets, c.reversed, c.remaining);
        auto copy = order.copy();
        const DirectionSets got = SplitSetsByDirection(ctx, *copy);
        EXPECT_EQ(got.forward, c.forward) << c.sets << "/" << c.reversed;
        EXPECT_EQ(got.reversed, c.backward) << c.sets << "/" << c.reversed;
    }
    // A copy whose size the style piece lacks gets no quotas.
    Order order(3, 1, 4);
    auto stray = order.copy();
    stray->m_rows[0].size_index = 7;
    const DirectionQuotas q = GetDirectionQuotas(ctx, *stray);
    EXPECT_EQ(q.forward + q.reversed + q.forward_mirrored + q.reversed_mirrored, 0);
    auto copy = order.copy();
    const DirectionQuotas quotas = GetDirectionQuotas(ctx, *copy);
    EXPECT_EQ(quotas.forward, 3);
    EXPECT_EQ(quotas.reversed, 1);
}

TEST(Orientation, SetNumbers) {
    Order order(4, 1, 4);
    EXPECT_EQ(GetDirectionalSetNumber(0, *order.style, 1, 1), 1);
    EXPECT_EQ(GetDirectionalSetNumber(0, *order.style, 2, 1), 3);
    EXPECT_EQ(GetDirectionalSetNumber(0, *order.style, 3, 1), 4);
    EXPECT_EQ(GetDirectionalSetNumber(0, *order.style, 4, 1), 5);
    EXPECT_EQ(GetDirectionalSetNumber(0, *order.style, 1, 0), 2);
    Order none(2, 0, 2);
    EXPECT_EQ(GetDirectionalSetNumber(0, *none.style, 1, 0), 0) << "no reversed sets: no number";
}

TEST(Orientation, GrainDirection) {
    Order order(1, 0, 1);
    order.piece->AddElement(model_test::graded_element(model::kElemGrainLine, {{{100, 200}, {900, 200}}}));
    struct Case {
        double angle;
        bool same;
    };
    for (const Case& c : {Case{0, true}, Case{180, false}, Case{89, true}, Case{91, false}, Case{-179, false}}) {
        auto copy = order.copy();
        copy->m_dAngle = c.angle;
        EXPECT_EQ(IsGrainLineSameDirection(*copy), c.same) << c.angle;
    }
    // Grain lines at +179 and -179 degrees differ by 2 degrees only.
    auto other = model_test::make_style(1);
    CPttn* tilted = add_piece(*other, {rectangle(1000, 400)});
    tilted->AddElement(model_test::graded_element(model::kElemGrainLine, {{{900, 200}, {100, 190}}}));
    auto b = tilted->CloneRows(0, true);
    b->m_dAngle = -2;
    EXPECT_TRUE(IsGrainLineSameDirection(*b));
    auto none = nest_test::make_box(0, 0, 10, 10);
    EXPECT_FALSE(IsGrainLineSameDirection(*none));
}

TEST(Orientation, DirectionMapping) {
    EXPECT_EQ(MapDirectionUnderOrientation(0, 1), 1);
    EXPECT_EQ(MapDirectionUnderOrientation(2, 2), 3);
    EXPECT_EQ(MapDirectionUnderOrientation(0, 3), 1);
    EXPECT_EQ(MapDirectionUnderOrientation(0, 4), 2);
    EXPECT_EQ(MapDirectionUnderOrientation(3, 5), 1);
    EXPECT_EQ(MapDirectionUnderOrientation(2, 6), 0);
    EXPECT_EQ(MapDirectionUnderOrientation(2, 7), 1);
    EXPECT_EQ(MapDirectionUnderOrientation(5, 4), 5);
    EXPECT_EQ(MapDirectionUnderOrientation(1, 9), 1);
}

TEST(Orientation, LoadOriented) {
    Order order(1, 0, 1);
    auto c = order.copy();
    c->m_offset_x = 5000;
    c->Rebuild();
    CPttn work;
    LoadOrientedBufferOutline(work, *c, 4);
    EXPECT_EQ(work.m_rcBuffer.Width(), c->m_rcBuffer.Height());
    EXPECT_EQ(work.m_rcBuffer.Height(), c->m_rcBuffer.Width());
    LoadOrientedOutline(work, *c, 1);
    EXPECT_EQ(work.m_rcOutline, c->m_rcOutline);
}
