#include "geometry/polyline.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace geometry;

namespace {
using Points = std::vector<CPoint>;
const CPointList kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
}  // namespace

TEST(Polyline, CleanUps) {
    struct Row { const char* name; Points in; Points compacted; Points unrepeated; };
    const Row rows[] = {
        {"runs", {{1, 1}, {1, 1}, {2, 2}, {2, 2}, {3, 3}}, {{1, 1}, {2, 2}, {3, 3}}, {{1, 1}, {2, 2}, {3, 3}}},
        {"closing point", {{1, 1}, {2, 2}, {3, 3}, {1, 1}}, {{1, 1}, {2, 2}, {3, 3}, {1, 1}}, {{1, 1}, {2, 2}, {3, 3}}},
        {"two points closed", {{1, 1}, {2, 2}, {1, 1}}, {{1, 1}, {2, 2}}, {{1, 1}, {2, 2}}},
        {"one point", {{4, 4}, {4, 4}}, {{4, 4}}, {{4, 4}}},
        {"empty", {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPointList a(r.in), b(r.in);
        CompactPointList(a);
        RemoveRepeatedPoints(b);
        EXPECT_EQ(a.ToVector(), r.compacted);
        EXPECT_EQ(b.ToVector(), r.unrepeated);
    }
    CPointList list{{1, 2}, {3, 4}, {5, 6}};
    ReversePointList(list);
    EXPECT_EQ(list.ToVector(), (Points{{5, 6}, {3, 4}, {1, 2}}));
    CPointList moved;
    OffsetPointList(moved, list, 10, -1);
    EXPECT_EQ(moved.ToVector(), (Points{{15, 5}, {13, 3}, {11, 1}}));
    RotatePointList(moved, {10, 0}, 0.0, 1.0);  // cosine 0, sine 1
    EXPECT_EQ(moved.GetHead(), CPoint(5, 5));
}

TEST(Polyline, BoundsAreOnePastTheLargest) {
    EXPECT_EQ(GetPtListBoundRect(CPointList{{3, -2}, {-1, 7}, {5, 0}}), CRect(-1, -2, 6, 8));
    EXPECT_EQ(GetPtListBoundRect(CPointList{}), CRect());
    EXPECT_EQ(GetPtListBoundRectEx({{4, 4}}), CRect(4, 4, 5, 5));
    // The inclusive box stops at the largest coordinates themselves.
    EXPECT_EQ(bound_rect_inclusive(Points{{3, -2}, {-1, 7}, {5, 0}}), CRect(-1, -2, 5, 7));
    EXPECT_EQ(bound_rect_inclusive(Points{}), CRect());
}

TEST(Polyline, DistinctNeighbours) {
    const Points p{{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}, {0, 0}};
    const int n = static_cast<int>(p.size());
    struct Row { int index; int next; int prev; };
    // The run of (0, 0) wraps from index 5 to 1; "previous" lands on a run's first index.
    for (const Row& r : {Row{0, 2, 4}, Row{1, 2, 4}, Row{2, 4, 5}, Row{3, 4, 5}, Row{4, 5, 2}, Row{5, 2, 4}}) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(NextDistinctPointIndex(p.data(), n, r.index), r.next);
        EXPECT_EQ(PrevDistinctPointIndex(p.data(), n, r.index), r.prev);
    }
    const Points same{{1, 1}, {1, 1}};
    EXPECT_EQ(NextDistinctPointIndex(same.data(), 2, 1), 1);
    EXPECT_EQ(PrevDistinctPointIndex(same.data(), 2, 0), 0);
}

TEST(Polyline, AreaAndLength) {
    EXPECT_DOUBLE_EQ(PolygonArea(kSquare), 100.0);  // rightwards along the top, y down: positive
    CPointList reversed = kSquare;
    ReversePointList(reversed);
    EXPECT_DOUBLE_EQ(PolygonArea(reversed), -100.0);
    EXPECT_DOUBLE_EQ(PolygonArea(CPointList{{0, 0}, {5, 5}}), 0.0);
    // 4e18 * 2: beyond 64 bits before the halving.
    const int32_t b = 2'000'000'000;
    EXPECT_DOUBLE_EQ(PolygonArea(Points{{-b, -b}, {b, -b}, {b, b}, {-b, b}}), 16e18);
    EXPECT_EQ(PolylineLength(CPointList{{0, 0}, {3, 4}, {3, 5}}), 6);
    EXPECT_EQ(PolylineLength(CPointList{{0, 0}, {1, 1}, {2, 2}}), 3);  // 2.83 rounds to 3
    EXPECT_EQ(PolylineLength(CPointList{{0, 0}}), 0);
}

TEST(Polyline, DistancesToPolylines) {
    const CPointList open{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_DOUBLE_EQ(DistPointToPolyline({5, 3}, open), 3.0);
    EXPECT_DOUBLE_EQ(DistPointToPolyline({0, 10}, open), 10.0);  // no closing segment
    EXPECT_DOUBLE_EQ(DistPointToPolyline({3, 4}, CPointList{{0, 0}}), 5.0);
    EXPECT_EQ(DistPointToPolyline({3, 4}, CPointList{}), std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(DistPointToPolylineEx({12, 5}, open), 2.0);
    EXPECT_EQ(DistPointToPolylineEx({3, 4}, CPointList{{0, 0}}), std::numeric_limits<double>::max());

    int32_t d = 0;
    EXPECT_EQ(NearestVertex({9, 9}, open, d), CPoint(10, 10));
    EXPECT_EQ(d, 1);
    EXPECT_EQ(NearestVertex({5, 0}, open, d), CPoint(0, 0));  // first of equal distances
    EXPECT_EQ(d, 5);
    EXPECT_EQ(NearestVertex({5, 0}, CPointList{}, d), CPoint(0, 0));
    EXPECT_EQ(d, 2147483647);
}

TEST(Polyline, CrossingsWithLinesAndSegments) {
    CPointList out;
    EXPECT_EQ(IntersectPolylines(CPointList{{0, 5}, {20, 5}}, CPointList{{5, 0}, {5, 10}, {15, 10}, {15, 0}}, out), 2);
    EXPECT_EQ(out.ToVector(), (Points{{5, 5}, {15, 5}}));

    out.RemoveAll();
    EXPECT_EQ(RayHitsPolyline({12, 5}, {11, 5}, kSquare, out), 1);  // only the edge ahead; the list is open
    EXPECT_EQ(out.ToVector(), (Points{{10, 5}}));

    SegmentCrossingsWithPtList(-5, 5, 15, 5, kSquare, out);
    EXPECT_EQ(out.ToVector(), (Points{{10, 5}, {0, 5}}));  // edge order, closing edge included
    SegmentCrossingsWithPtList(-5, 5, -1, 5, kSquare, out);
    EXPECT_TRUE(out.IsEmpty());
    SegmentCrossingsWithPtList(5, 0, 5, 20, kSquare, out);  // starts on an edge
    EXPECT_EQ(out.ToVector(), (Points{{5, 0}, {5, 10}}));
    SegmentCrossingsWithPtList(-5, 0, 5, 0, kSquare, out);  // along an edge: only the corner's other edge
    EXPECT_EQ(out.ToVector(), (Points{{0, 0}}));

    EXPECT_EQ(LineCrossings({0, 5}, {1, 5}, CPointList{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, out), 2);
    EXPECT_EQ(out.ToVector(), (Points{{10, 5}, {0, 5}}));
    // Through a vertex the two edges give one point.
    EXPECT_EQ(LineCrossings({0, 0}, {1, 1}, CPointList{{0, 10}, {10, 10}, {10, 0}}, out), 1);
    EXPECT_EQ(out.ToVector(), (Points{{10, 10}}));
}

TEST(Polyline, SplitAtPoints) {
    std::vector<CPointList> pieces;
    SplitPolylineAtPoints(CPointList{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, CPointList{{2, 0}, {0, 0}, {9, 9}}, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].ToVector(), (Points{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(pieces[1].ToVector(), (Points{{2, 0}, {3, 0}, {4, 0}}));
    SplitPolylineAtPoints(CPointList{{0, 0}, {1, 0}}, CPointList{}, pieces);
    ASSERT_EQ(pieces.size(), 1u);
}

TEST(Polyline, Deviation) {
    double d = 0;
    const CPoint worst = PolylineDeviation(CPointList{{0, 0}, {100, 0}, {200, 30}}, CPointList{{0, 0}, {200, 0}}, 100, d);
    EXPECT_EQ(worst, CPoint(200, 30));
    EXPECT_DOUBLE_EQ(d, 30.0);
    // Samples between vertices count too.
    EXPECT_EQ(PolylineDeviation(CPointList{{0, 0}, {300, 0}}, CPointList{{0, 0}, {100, 0}, {150, 50}, {200, 0}, {300, 0}}, 50, d),
              CPoint(150, 0));
    EXPECT_NEAR(d, 50 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(PolylineDeviation(CPointList{}, CPointList{{0, 0}, {1, 1}}, 100, d), CPoint(0, 0));
    EXPECT_EQ(d, 0.0);
}
