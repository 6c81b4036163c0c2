#include "nesting/stripe_alignment.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/stripe_fixture.h"
#include "nesting/pttn_list.h"

using model_test::MarkedPieces;

namespace {

std::unique_ptr<CPttn> with_buffer(const std::vector<CPoint>& buffer) {
    auto p = std::make_unique<CPttn>();
    p->m_ptsBuffer = buffer;
    return p;
}

std::vector<CPoint> square(int32_t left, int32_t top, int32_t side) {
    return {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}};
}

FabricRepeat repeat(double rx, double ry) {
    return FabricRepeat{1, 0.0, 0.0, 0.0, 0.0, rx, ry};
}

}  // namespace

TEST(PttnList, BoundRectOfBufferRectangles) {
    auto a = with_buffer({});
    auto b = with_buffer({});
    a->m_rcBuffer = CRect(-50, 10, 100, 200);
    b->m_rcBuffer = CRect(20, -30, 80, 150);
    EXPECT_EQ(nesting::GetPttnListBoundRect({a.get(), b.get()}), CRect(-50, -30, 100, 200));
    EXPECT_EQ(nesting::GetPttnListBoundRect({b.get()}), b->m_rcBuffer);
    EXPECT_EQ(nesting::GetPttnListBoundRect({}), CRect());
}

TEST(StripeAlignShift, SinglePieceGetsThePhaseOfItsCorner) {
    MarkedPieces f;
    CPttn* a = f.place(f.a, 1000, 2000);
    CPttn* b = f.place(f.b, 3000, 100);
    nesting::StripeAlignShift s;
    nesting::CalcStripeAlignShift(f.grid, {a, b}, b, nullptr, 0, s);
    EXPECT_EQ(s.found_h, 1);
    EXPECT_EQ(s.found_v, 1);
    EXPECT_EQ(s.phase_h, 300);  // corner (3000, 100) + mark offset (200, 300) must reach phase (0, 500)
    EXPECT_EQ(s.phase_v, 300);

    // Matching off: flags cleared, phases left alone.
    f.grid.match_on = 0;
    s = {1, 1, 77, 88};
    nesting::CalcStripeAlignShift(f.grid, {a, b}, b, nullptr, 0, s);
    EXPECT_EQ(s.found_h, 0);
    EXPECT_EQ(s.found_v, 0);
    EXPECT_EQ(s.phase_h, 77);
    EXPECT_EQ(s.phase_v, 88);
}

// Group [c, b] with a placed as the reference. Mark 2 (carried by c and b)
// matches across the horizontal stripes only, mark 1 in both directions: c
// reports only the horizontal direction, b both. Mode 0 keeps c's horizontal
// phase, modes 1 and 2 take b's, which b then completes.
TEST(StripeAlignShift, GroupModesDecideWhosePhaseCounts) {
    struct Row {
        int32_t mode;
        bool from_c;
    };
    for (const Row& r : {Row{0, true}, Row{1, false}, Row{2, false}}) {
        SCOPED_TRACE(r.mode);
        MarkedPieces f;
        f.grid.repeat_y = 700.0;
        f.mark_no(2).m_bMatchV = 0;
        f.regroup();
        CPttn* a = f.place(f.a, 1000, 2000);
        CPttn* c = f.place(f.c, 4000, 150);
        CPttn* b = f.place(f.b, 6100, 380);
        const std::vector<CPttn*> group{c, b};
        nesting::StripeAlignShift s;
        nesting::CalcStripeAlignShift(f.grid, {a, b, c}, nullptr, &group, r.mode, s);
        ASSERT_EQ(s.found_h, 1);
        ASSERT_EQ(s.found_v, 1);

        // Moving the group's corner onto those phases puts the deciding
        // piece's marks on their targets.
        const CRect g = nesting::GetPttnListBoundRect(group);
        const CPoint now = f.grid.GetPosInFabricRepeat(g.left, g.top);
        const CDblPoint d = f.grid.MoveForPhase(s.phase_h - now.x, s.phase_v - now.y);
        for (CPttn* p : group)
            p->MoveBy(static_cast<int32_t>(d.x), static_cast<int32_t>(d.y), true);
        CPttn* decider = r.from_c ? c : b;
        CPttn::StripeMatch want;
        ASSERT_NE(decider->CalcStripeMatch({a, b, c}, &group, f.grid, want), 0);
        CPoint mark;
        ASSERT_TRUE(decider->GetStripePoint(want.key_h, mark));
        EXPECT_EQ(f.grid.GetPosInFabricRepeat(mark.x, mark.y).x, want.phase_h);
        CPttn::StripeMatch b_wants;
        ASSERT_EQ(b->CalcStripeMatch({a, b, c}, &group, f.grid, b_wants), 3);
        ASSERT_TRUE(b->GetStripePoint(b_wants.key_v, mark));
        EXPECT_EQ(f.grid.GetPosInFabricRepeat(mark.x, mark.y).y, b_wants.phase_v);
        // The other piece of the group does not decide: its mark lies elsewhere.
        CPttn* other = r.from_c ? b : c;
        CPttn::StripeMatch theirs;
        other->CalcStripeMatch({a, b, c}, &group, f.grid, theirs);
        ASSERT_TRUE(other->GetStripePoint(theirs.key_h, mark));
        EXPECT_NE(f.grid.GetPosInFabricRepeat(mark.x, mark.y).x, theirs.phase_h);
    }
}

TEST(StripeAlignShift, AlignedRectGrowsByTheLatticeStep) {
    struct Row {
        const char* name;
        double rx, ry;
        bool with_reference;
        CSize growth;
    };
    for (const Row& r : {Row{"plaid", 1000, 600, true, {1002, 602}},
                         Row{"horizontal stripes only", 0, 600, true, {2, 602}},
                         Row{"nothing to match", 1000, 600, false, {0, 0}}}) {
        SCOPED_TRACE(r.name);
        MarkedPieces f;
        f.grid.repeat_x = r.rx;
        f.grid.repeat_y = r.ry;
        CPttn* a = f.place(f.a, 1000, 2000);
        CPttn* b = f.place(f.b, 3000, 100);
        std::vector<CPttn*> refs{b};
        if (r.with_reference)
            refs.push_back(a);
        const CRect base = b->m_rcBuffer;
        const CRect grown = nesting::GetStripeAlignedRect(f.grid, refs, b, nullptr);
        EXPECT_EQ(grown.TopLeft(), base.TopLeft());
        EXPECT_EQ(grown.right - base.right, r.growth.cx);
        EXPECT_EQ(grown.bottom - base.bottom, r.growth.cy);
        const std::vector<CPttn*> group{b};
        EXPECT_EQ(nesting::GetStripeAlignedRect(f.grid, refs, nullptr, &group), grown);
    }
}

TEST(StripeAnchor, MovedOutlineLandsItsPointInTheCell) {
    auto p = with_buffer(square(0, 0, 500));
    const std::vector<CPoint> moved = nesting::MoveBufferOutlineCopy(*p, CRect(1000, 2000, 3000, 4000), 10, 20, 5, 5);
    EXPECT_EQ(moved, square(995, 1985, 500));
    EXPECT_TRUE(nesting::MoveBufferOutlineCopy(*with_buffer({}), CRect(), 0, 0, 0, 0).empty());
}

TEST(StripeAnchor, SearchByStripeFamily) {
    struct Row {
        const char* name;
        double rx, ry;
        std::vector<CPoint> moved;
        CPoint anchor;
    };
    const CRect cell(0, 0, 1000, 1000);
    for (const Row& r : {
             Row{"horizontal: top edge, last crossing", 0, 1000, square(100, -200, 500), {0, 200}},
             Row{"horizontal: bottom edge", 0, 1000, square(100, 800, 500), {0, 200}},
             Row{"horizontal: nothing crosses", 0, 1000, square(100, 100, 500), {-1, -1}},
             Row{"vertical: left edge", 1000, 0, square(-200, 100, 500), {200, 500}},
             // Same relative form as the left edge, not a marker point.
             Row{"vertical: right edge", 1000, 0, square(800, 100, 500), {200, 500}},
             Row{"vertical: nothing crosses", 1000, 0, square(100, 100, 500), {-1, -1}},
             Row{"plaid: top-left corner", 1000, 1000, square(-100, -100, 200), {100, 100}},
             Row{"plaid: one repeat right", 1000, 1000, square(1900, 900, 200), {100, 100}},
             Row{"plaid: three repeats up", 1000, 1000, square(900, -3100, 200), {100, 100}},
             Row{"plaid: two repeats down", 1000, 1000, square(-100, 2900, 200), {100, 100}},
             Row{"plaid: on the edge counts", 1000, 1000, square(-1000, 1000, 200), {0, 0}},
             Row{"plaid: out of reach", 1000, 1000, square(400, 400, 200), {-1, -1}},
             Row{"no stripes", 0, 0, square(-100, -100, 200), {-1, -1}},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(nesting::SearchStripeAnchor(repeat(r.rx, r.ry), cell, r.moved), r.anchor);
    }
}

TEST(StripeAnchor, FindPutsTheMarkIntoItsCell) {
    // The mark at (250, 250) goes 100 right of and 50 above the top-left of
    // its cell (0, 0, 5000, 1000): the outline lands on (-150, -300) and the
    // cell's top edge leaves it through its right side at (350, 0).
    auto p = with_buffer(square(0, 0, 500));
    EXPECT_EQ(nesting::FindStripeAnchorPoint(repeat(0, 1000), *p, 250, 250, 100, -50, CSize(5000, 3000)),
              CPoint(500, 300));
    EXPECT_EQ(nesting::FindStripeAnchorPoint(repeat(0, 1000), *p, 250, 250, 1000, 300, CSize(5000, 3000)),
              CPoint(-1, -1));  // wholly inside the cell
}

TEST(BufferExtremes, FirstOfTiesAndEmptyStarts) {
    const auto p = with_buffer({{5, 3}, {9, 1}, {2, 1}, {2, 7}, {8, 7}});
    EXPECT_EQ(nesting::GetTopMostBufferPoint(*p), CPoint(9, 1));
    EXPECT_EQ(nesting::GetBottomMostBufferPoint(*p), CPoint(2, 7));
    EXPECT_EQ(nesting::GetLeftMostBufferPoint(*p), CPoint(2, 1));
    const auto empty = with_buffer({});
    EXPECT_EQ(nesting::GetTopMostBufferPoint(*empty), CPoint(2147483646, 2147483646));
    EXPECT_EQ(nesting::GetBottomMostBufferPoint(*empty), CPoint(-2147483646, -2147483646));
    EXPECT_EQ(nesting::GetLeftMostBufferPoint(*empty), CPoint(2147483646, 2147483646));
}
