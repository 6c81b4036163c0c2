#include "nesting/free_place.h"

#include <gtest/gtest.h>

#include "nest_pieces.h"

using namespace nest_test;
using namespace nesting;

TEST(FreePlace, OpenSpaceGrowsToThePiecesSizeMidwayInTheSpan) {
    auto p = make_box(1000, 1000, 1800, 1800);
    CRect out;
    ASSERT_EQ(SearchFreePlaceForPttn(*p, {p.get()}, 0, 0, 10000, 6000, out), 1);
    EXPECT_EQ(out.Width(), 800);
    EXPECT_EQ(out.Height(), 800);
    EXPECT_EQ(out.left + out.right, 10000) << "centred in the free span";
    EXPECT_EQ(out.top + out.bottom, 6000);

    // A narrow gap: the rectangle is cut by the neighbours, never larger.
    auto left = make_box(0, 0, 1300, 6000);
    auto right = make_box(1500, 0, 3000, 6000);
    auto q = make_box(1000, 1000, 1800, 1800);
    ASSERT_EQ(SearchFreePlaceForPttn(*q, {left.get(), right.get(), q.get()}, 0, 0, 10000, 6000, out), 1);
    EXPECT_LE(out.Width(), 200);
    EXPECT_GE(out.left, 1300);
    EXPECT_LE(out.right, 1500);
    EXPECT_EQ(out.Height(), 800);
}

TEST(FreePlace, ProbePoints) {
    auto p = make_box(1000, 1000, 1800, 1800);
    auto cover = make_box(900, 900, 1900, 1900);
    CPoint pt;
    CRect out(1, 2, 3, 4);
    EXPECT_EQ(FindFreePointInRect(*p, {cover.get(), p.get()}, pt), 0);
    EXPECT_EQ(SearchFreePlaceForPttn(*p, {cover.get(), p.get()}, 0, 0, 10000, 10000, out), 0);
    EXPECT_EQ(out, CRect(1, 2, 3, 4)) << "not written";

    // The centre covered, the first quarter point (x 1/4, y 1/4) free.
    auto middle = make_box(1250, 1250, 1600, 1600);
    ASSERT_EQ(FindFreePointInRect(*p, {middle.get()}, pt), 1);
    EXPECT_EQ(pt, CPoint(1200, 1200));

    // A hole of the covering piece counts as free.
    auto holed = make_box(900, 900, 1900, 1900);
    add_contour(*holed, rect_ring(1300, 1300, 1500, 1500));
    ASSERT_EQ(FindFreePointInRect(*p, {holed.get()}, pt), 1);
    EXPECT_EQ(pt, CPoint(1400, 1400));
    EXPECT_EQ(PointInAnyPttn(1400, 1400, {holed.get()}), 0);
    EXPECT_EQ(PointInAnyPttn(900, 1400, {holed.get()}), 1) << "on the edge";
    EXPECT_EQ(PointInAnyPttn(899, 1400, {holed.get()}), 0);
}

TEST(FreePlace, OneSidedRoomMovesTowardsTheFreeSide) {
    auto p = make_box(1000, 1000, 1800, 1800);
    CRect out;
    // The bounds start at the centre: nothing to the left.
    ASSERT_EQ(SearchFreePlaceForPttn(*p, {p.get()}, 1400, 0, 4000, 6000, out), 1);
    EXPECT_GE(out.left, 1400);
    EXPECT_EQ(out.Width(), 800);
    EXPECT_EQ(out.left + out.right, 1400 + 4000);
}

TEST(FreePlace, RectInsideRect) {
    const CRect b(0, 0, 100, 100);
    EXPECT_EQ(RectInsideRect(b, b), 1);
    EXPECT_EQ(RectInsideRect(CRect(10, 10, 90, 90), b), 1);
    EXPECT_EQ(RectInsideRect(CRect(90, 90, 10, 10), CRect(100, 100, 0, 0)), 1) << "corners swapped";
    EXPECT_EQ(RectInsideRect(CRect(-1, 10, 90, 90), b), 0);
    EXPECT_EQ(RectInsideRect(CRect(10, 101, 90, 20), b), 0);
}
