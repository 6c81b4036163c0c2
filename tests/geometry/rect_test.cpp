#include "geometry/rect.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

TEST(Rect, PtInRectIsHalfOpen) {
    const CRect r(10, 20, 30, 40);
    struct Row { const char* name; CPoint p; bool in; };
    for (const Row& row : {Row{"top-left corner", {10, 20}, true}, Row{"inside", {29, 39}, true},
                           Row{"right edge", {30, 25}, false}, Row{"bottom edge", {15, 40}, false},
                           Row{"left of left", {9, 25}, false}, Row{"above top", {15, 19}, false}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(r.PtInRect(row.p), row.in);
    }
    EXPECT_FALSE(CRect(5, 5, 5, 10).PtInRect({5, 5}));  // zero width holds nothing
}

TEST(Rect, SizesNormaliseAndEmptiness) {
    CRect r(30, 40, 10, 20);
    EXPECT_EQ(r.Width(), -20);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_FALSE(r.IsRectEmpty());
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1));  // truncates toward zero
    EXPECT_EQ(CRect(2147483000, 0, 2147483600, 2).CenterPoint(), CPoint(2147483300, 1));  // no overflow
}

TEST(Rect, IntersectAndUnion) {
    struct Row { const char* name; CRect a, b, inter; bool meets; CRect uni; };
    const Row rows[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, true, {0, 0, 20, 20}},
        {"touching edges do not intersect", {0, 0, 10, 10}, {10, 0, 20, 10}, {}, false, {0, 0, 20, 10}},
        {"disjoint", {0, 0, 1, 1}, {5, 5, 6, 6}, {}, false, {0, 0, 6, 6}},
        {"empty one ignored by union", {0, 0, 0, 0}, {5, 5, 6, 6}, {}, false, {5, 5, 6, 6}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CRect i(1, 1, 2, 2);
        EXPECT_EQ(i.IntersectRect(r.a, r.b), r.meets);
        EXPECT_EQ(i, r.inter);
        CRect u;
        EXPECT_TRUE(u.UnionRect(r.a, r.b));
        EXPECT_EQ(u, r.uni);
    }
    CRect u(1, 1, 2, 2);
    EXPECT_FALSE(u.UnionRect(CRect(), CRect(3, 3, 3, 9)));
    EXPECT_TRUE(u.IsRectNull());
}

TEST(Rect, MovesAndInflates) {
    CRect r(0, 0, 10, 5);
    r.OffsetRect(3, -2);
    EXPECT_EQ(r, CRect(3, -2, 13, 3));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(2, -4, 14, 5));
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(3, -2, 11, 1));
    r.MoveToXY(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 8, 3));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

TEST(IsPointInRect, AllFourEdgesBelongOneUnitOutsideDoesNot) {
    struct Case {
        int32_t x, y;
        int expected;
    } cases[] = {{10, 50, 1},  {100, 50, 1}, {50, 20, 1}, {50, 80, 1}, {10, 20, 1}, {100, 80, 1}, {9, 50, 0},
                 {101, 50, 0}, {50, 19, 0},  {50, 81, 0}, {55, 55, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPointInRect(c.x, c.y, 10, 20, 100, 80), c.expected) << c.x << ", " << c.y;
}
