#include "geometry/point_list.h"

#include "geometry/dbl_point.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <vector>

TEST(PointList, HeadTailAndWalks) {
    CPointList list;
    list.AddTail({2, 2});
    list.AddHead({1, 1});
    list.AddTail({3, 3});
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetHead(), CPoint(1, 1));
    EXPECT_EQ(list.GetTail(), CPoint(3, 3));

    std::vector<CPoint> forward;
    for (auto pos = list.GetHeadPosition(); pos;)
        forward.push_back(list.GetNext(pos));
    EXPECT_EQ(forward, (std::vector<CPoint>{{1, 1}, {2, 2}, {3, 3}}));

    std::vector<CPoint> backward;
    for (auto pos = list.GetTailPosition(); pos;)
        backward.push_back(list.GetPrev(pos));
    EXPECT_EQ(backward, (std::vector<CPoint>{{3, 3}, {2, 2}, {1, 1}}));

    EXPECT_EQ(list.RemoveHead(), CPoint(1, 1));
    EXPECT_EQ(list.RemoveTail(), CPoint(3, 3));
    EXPECT_EQ(list.ToVector(), (std::vector<CPoint>{{2, 2}}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.GetHeadPosition());
    EXPECT_FALSE(list.GetTailPosition());
}

TEST(PointList, FindInsertRemoveKeepOtherPositions) {
    CPointList list{{0, 0}, {5, 5}, {0, 0}, {9, 9}};
    auto first = list.Find({0, 0});
    ASSERT_TRUE(first);
    auto second = list.Find({0, 0}, first);
    ASSERT_TRUE(second);
    EXPECT_FALSE(first == second);
    EXPECT_FALSE(list.Find({0, 0}, second));
    EXPECT_FALSE(list.Find({7, 7}));

    auto nine = list.FindIndex(3);
    ASSERT_TRUE(nine);
    list.RemoveAt(second);
    list.InsertAfter(first, {1, 1});
    list.InsertBefore(nine, {8, 8});
    EXPECT_EQ(list.GetAt(nine), CPoint(9, 9));  // survives edits elsewhere
    list.SetAt(first, {-1, -1});
    EXPECT_EQ(list.ToVector(), (std::vector<CPoint>{{-1, -1}, {1, 1}, {5, 5}, {8, 8}, {9, 9}}));
    EXPECT_FALSE(list.FindIndex(5));

    CPointList other{{7, 7}};
    list.AddTail(other);
    list.AddHead(other);
    EXPECT_EQ(list.GetCount(), 7u);
    EXPECT_EQ(list.GetHead(), CPoint(7, 7));
    EXPECT_EQ(list.GetTail(), CPoint(7, 7));
}

TEST(PointList, ConstListsWalkByPosition) {
    const CPointList list{{1, 1}, {2, 2}, {3, 3}};
    std::vector<CPoint> seen;
    for (auto pos = list.GetHeadPosition(); pos;)
        seen.push_back(list.GetNext(pos));
    EXPECT_EQ(seen, list.ToVector());
    auto pos = list.Find({2, 2});
    ASSERT_TRUE(pos);
    EXPECT_EQ(list.GetAt(pos), CPoint(2, 2));
    EXPECT_EQ(list.GetPrev(pos), CPoint(2, 2));
    EXPECT_EQ(list.GetAt(pos), CPoint(1, 1));

    CPointList copy = list;  // a position found through a const view still writes
    const CPointList& view = copy;
    auto at = view.FindIndex(1);
    copy.SetAt(at, {9, 9});
    copy.GetAt(at).x = 8;
    EXPECT_EQ(copy.ToVector(), (std::vector<CPoint>{{1, 1}, {8, 9}, {3, 3}}));
}

TEST(DblPoint, ArithmeticAndExactEquality) {
    CDblPoint a(1.5, 2.0);
    a += CDblPoint(0.5, -1.0);
    EXPECT_EQ(a, CDblPoint(2.0, 1.0));
    EXPECT_EQ(a, CPoint(2, 1));
    EXPECT_FALSE(CDblPoint(2.0000001, 1.0) == CPoint(2, 1));
    EXPECT_NE(a + CDblPoint(1, 1), a);
}

TEST(RemoveDuplicatePoints, KeepsOrderAndLowersTheCount) {
    CPoint p[] = {{5, 5}, {5, 5}, {5, 5}, {9, 1}};
    int count = 4;
    RemoveDuplicatePoints(p, 4, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(p[0], CPoint(5, 5));
    EXPECT_EQ(p[1], CPoint(9, 1));

    CPoint q[] = {{1, 1}, {2, 2}, {1, 1}, {3, 3}, {2, 2}};
    count = 5;
    RemoveDuplicatePoints(q, 5, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(q[2], CPoint(3, 3));

    CPoint one[] = {{7, 7}};
    count = 1;
    RemoveDuplicatePoints(one, 1, &count);
    EXPECT_EQ(count, 1);
}
