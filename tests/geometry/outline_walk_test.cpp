#include "geometry/outline_walk.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <vector>

using namespace geometry;

namespace {
using Points = std::vector<CPoint>;
const CPointList kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
}  // namespace

TEST(OutlineWalk, LocateOnOutline) {
    const Points v = kSquare.ToVector();
    auto spot = locate_on_outline(v, true, {100, 100}, 0);
    ASSERT_TRUE(spot);
    EXPECT_TRUE(spot->node);
    EXPECT_EQ(spot->edge, 2);

    spot = locate_on_outline(v, true, {50, 3}, 5);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->point, CPoint(50, 0));
    EXPECT_EQ(spot->edge, 0);
    EXPECT_DOUBLE_EQ(spot->distance, 3.0);

    EXPECT_TRUE(locate_on_outline(v, true, {-3, 50}, 5));    // on the closing edge
    EXPECT_FALSE(locate_on_outline(v, false, {-3, 50}, 5));  // open: no closing edge
    EXPECT_FALSE(locate_on_outline(v, true, {50, 50}, 5));

    // Equidistant from two edges: the first wins, or the later one on request.
    EXPECT_EQ(locate_on_outline(v, true, {97, 3}, 5)->edge, 0);
    EXPECT_EQ(locate_on_outline(v, true, {97, 3}, 5, true)->edge, 1);
}

TEST(OutlineWalk, NearestPointVariants) {
    const CPointList open{{0, 0}, {100, 0}, {100, 100}};
    CPoint out(-1, -1);
    double d = -1;
    EXPECT_EQ(NearestPointOnPolyline(CPointList{}, {1, 1}, out, d), 0);
    EXPECT_EQ(out, CPoint(-1, -1));
    EXPECT_EQ(NearestPointOnPolyline(CPointList{{4, 4}}, {1, 1}, out, d), 1);
    EXPECT_EQ(out, CPoint(4, 4));
    EXPECT_EQ(NearestPointOnPolyline(open, {-20, 50}, out, d), 1);  // no closing segment
    EXPECT_EQ(out, CPoint(0, 0));

    int edge = -1;
    EXPECT_EQ(NearestPointOnPolyline(open, 10.0, {104, 60}, out, d, edge), 1);
    EXPECT_EQ(out, CPoint(100, 60));
    EXPECT_EQ(edge, 1);
    EXPECT_EQ(NearestPointOnPolyline(open, 3.0, {104, 60}, out, d, edge), 0);

    EXPECT_TRUE(IntersectLineWithOutline(kSquare, 5.0, -4, 50, out));
    EXPECT_EQ(out, CPoint(0, 50));
    EXPECT_FALSE(IntersectLineWithOutline(CPointList{{0, 0}, {100, 0}}, 5.0, 50, 1, out));  // fewer than 3 points
    EXPECT_EQ(NearestPointOnOutline(kSquare, 200.0, {50, 40}, out, edge), 1);
    EXPECT_EQ(out, CPoint(50, 0));
    EXPECT_EQ(IntersectSegWithPolyline(open, 5.0, {50, 4}), 1);
    EXPECT_EQ(IntersectSegWithPolyline(open, 5.0, {50, 6}), 0);
}

TEST(OutlineWalk, WalksAlongTheClosedOutline) {
    struct Row { const char* name; CPoint from; double d; bool ok; CPoint at; };
    const Row rows[] = {
        {"forwards within an edge", {50, 0}, 30, true, {80, 0}},
        {"forwards round a corner", {50, 0}, 70, true, {100, 20}},
        {"backwards round a corner", {50, 0}, -70, true, {0, 20}},
        {"from a node", {100, 0}, 150, true, {50, 100}},
        {"backwards from a node", {100, 0}, -150, true, {0, 50}},
        {"wraps past the start", {50, 0}, 430, true, {80, 0}},
        {"placed within 5 units", {50, 4}, 10, true, {60, 0}},
        {"not on the outline", {50, 50}, 10, false, {}},
        {"zero distance", {0, 30}, 0, true, {0, 30}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPoint out(-1, -1);
        EXPECT_EQ(InsertPointOnOutline(kSquare, r.from, r.d, out), r.ok);
        if (r.ok) {
            EXPECT_EQ(out, r.at);
        }
        CPoint out2(-1, -1);
        EXPECT_EQ(PointAlongOutline(kSquare, r.from, r.d, out2), r.ok ? 1 : 0);
        EXPECT_EQ(out2, out);
    }
}

TEST(OutlineWalk, ExtractOutlinePart) {
    CPointList out;
    // Clockwise on screen (negative area) is turned round first.
    const CPointList reversed{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    EXPECT_EQ(ExtractOutlinePart(100, reversed, {50, 0}, {100, 50}, out), 1);
    EXPECT_EQ(out.ToVector(), (Points{{50, 0}, {100, 0}, {100, 50}}));
    EXPECT_EQ(ExtractOutlinePart(100, kSquare, {100, 50}, {50, 0}, out), 1);  // across the closing point
    EXPECT_EQ(out.ToVector(), (Points{{100, 50}, {100, 100}, {0, 100}, {0, 0}, {50, 0}}));
    EXPECT_EQ(ExtractOutlinePart(100, kSquare, {0, 0}, {100, 100}, out), 1);
    EXPECT_EQ(out.ToVector(), (Points{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(ExtractOutlinePart(100, kSquare, {10, 0}, {5, 0}, out), 1);  // both on one edge, P2 behind P1
    EXPECT_EQ(out.GetHead(), CPoint(10, 0));
    EXPECT_EQ(out.GetTail(), CPoint(5, 0));
    EXPECT_EQ(out.GetCount(), 6u);

    out = CPointList{{7, 7}};
    EXPECT_EQ(ExtractOutlinePart(100, kSquare, {50, 6}, {100, 50}, out), 0);  // 6 > 0.05 * 100
    EXPECT_EQ(ExtractOutlinePart(100, CPointList{{0, 0}, {1, 1}}, {0, 0}, {1, 1}, out), 0);
    EXPECT_EQ(out.ToVector(), (Points{{7, 7}}));
}

TEST(OutlineWalk, TrimPolylineEnds) {
    const CPointList line{{0, 0}, {100, 0}, {100, 100}};
    CPointList out;
    TrimPolylineEnd(100, line, {100, 40}, out);
    EXPECT_EQ(out.ToVector(), (Points{{0, 0}, {100, 0}, {100, 40}}));
    TrimPolylineStart(100, line, {100, 40}, out);
    EXPECT_EQ(out.ToVector(), (Points{{100, 40}, {100, 100}}));
    TrimPolylineEnd(100, line, {100, 0}, out);
    EXPECT_EQ(out.ToVector(), (Points{{0, 0}, {100, 0}}));
    TrimPolylineStart(100, line, {100, 0}, out);
    EXPECT_EQ(out.ToVector(), (Points{{100, 0}, {100, 100}}));
    TrimPolylineEnd(100, line, {50, 50}, out);
    EXPECT_TRUE(out.IsEmpty());

    CPointList loop{{0, 0}, {10, 0}, {0, 0}};
    TrimPolylineEnd(100, loop, {0, 0}, loop);  // head and tail are the point: whole, in place
    EXPECT_EQ(loop.GetCount(), 3u);
    CPointList same = line;
    TrimPolylineEnd(100, same, {100, 40}, same);
    EXPECT_EQ(same.ToVector(), (Points{{0, 0}, {100, 0}, {100, 40}}));
}
