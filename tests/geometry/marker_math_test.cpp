#include "geometry/marker_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/geometry_print.h"
#include "geometry/rounding.h"

using namespace geometry;

namespace {
const std::vector<CPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<CPoint> kDiamond = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
}  // namespace

TEST(MarkerMath, PtInPointArrayOnSquareAndDiamond) {
    struct Row { const char* name; const std::vector<CPoint>* ring; CPoint p; int32_t expected; };
    const Row rows[] = {
        {"square centre", &kSquare, {5, 5}, 1},
        {"right of the square", &kSquare, {15, 5}, -1},
        {"on the right edge", &kSquare, {10, 5}, 0},
        {"on the horizontal edge", &kSquare, {5, 0}, 0},
        {"on a vertex", &kSquare, {0, 0}, 0},
        {"diamond inside, ray through a vertex", &kDiamond, {7, 5}, 1},
        {"right of the diamond, ray through two vertices", &kDiamond, {12, 5}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PtInPointArray(r.ring->data(), static_cast<int32_t>(r.ring->size()), r.p.x, r.p.y), r.expected);
    }
    EXPECT_EQ(PtInPointArray(nullptr, 0, 0, 0), -1);
}

TEST(MarkerMath, ArrowHead) {
    CPoint b1(7, 7), b2(8, 8);
    EXPECT_FALSE(ArrowHeadPoints({5, 5}, {5, 5}, 100, b1, b2));
    EXPECT_EQ(b1, CPoint(7, 7));
    EXPECT_EQ(b2, CPoint(8, 8));
    ASSERT_TRUE(ArrowHeadPoints({0, 0}, {1000, 0}, 100, b1, b2));
    EXPECT_EQ(b1, CPoint(919, -59));
    EXPECT_EQ(b2, CPoint(919, 59));
}

TEST(MarkerMath, PointTowards) {
    EXPECT_EQ(PointTowards(3, 4, 3, 4, 50.0), CPoint(3, 4));
    EXPECT_EQ(PointTowards(0, 0, 30, 40, 0.0), CPoint(0, 0));
    EXPECT_EQ(PointTowards(0, 0, 30, 40, 10.0), CPoint(6, 8));
    EXPECT_EQ(PointTowards(0, 0, 30, 40, -10.0), CPoint(-6, -8));
    EXPECT_EQ(PointTowards(0, 0, 30, 40, 100.0), CPoint(60, 80));
    // 2.5 rounds up, -2.5 rounds up too.
    EXPECT_EQ(PointTowards(0, 0, 10, 0, 2.5), CPoint(3, 0));
    EXPECT_EQ(PointTowards(0, 0, 0, -10, 2.5), CPoint(0, -2));
    const CDblPoint d = DblPointTowards(0, 0, 30, 40, 7.5);
    EXPECT_DOUBLE_EQ(d.x, 4.5);
    EXPECT_DOUBLE_EQ(d.y, 6.0);
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 30, 40), 50.0);
    EXPECT_DOUBLE_EQ(PointDistance(-2147483647 - 1, 0, 2147483647, 0), 4294967295.0);
}

TEST(MarkerMath, DistPointToSegment) {
    struct Row { const char* name; CPoint p, a, b; double d; CPoint nearest; };
    const Row rows[] = {
        {"a equals b", {3, 4}, {0, 0}, {0, 0}, 5.0, {0, 0}},
        {"foot inside", {5, 7}, {0, 0}, {10, 0}, 7.0, {5, 0}},
        {"foot beyond b keeps b", {14, 3}, {0, 0}, {10, 0}, 5.0, {10, 0}},
        {"foot before a keeps a", {-3, -4}, {0, 0}, {10, 0}, 5.0, {0, 0}},
        {"slanted foot rounded", {0, 10}, {0, 0}, {10, 10}, std::sqrt(50.0), {5, 5}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPoint nearest(99, 99);
        EXPECT_DOUBLE_EQ(DistPointToSegment(r.p.x, r.p.y, r.a, r.b, nearest), r.d);
        EXPECT_EQ(nearest, r.nearest);
    }
}

TEST(MarkerMath, LineAndSegmentIntersection) {
    CPoint p(-1, -1);
    EXPECT_FALSE(LineIntersection({0, 0}, {10, 0}, {0, 5}, {10, 5}, p)) << "parallel";
    EXPECT_FALSE(LineIntersection({0, 0}, {0, 0}, {0, 5}, {10, 5}, p)) << "degenerate";
    EXPECT_EQ(p, CPoint(-1, -1));
    ASSERT_TRUE(LineIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, p));
    EXPECT_EQ(p, CPoint(5, 5));
    // Lines cross at (15, 15), outside the first segment.
    ASSERT_TRUE(LineIntersection({0, 0}, {10, 10}, {0, 30}, {30, 0}, p));
    EXPECT_EQ(p, CPoint(15, 15));
    p = CPoint(-1, -1);
    EXPECT_FALSE(SegmentIntersection({0, 0}, {10, 10}, {20, 40}, {40, 20}, p)) << "boxes apart";
    EXPECT_EQ(p, CPoint(-1, -1));
    EXPECT_FALSE(SegmentIntersection({0, 0}, {10, 10}, {0, 21}, {21, 0}, p)) << "boxes touch, crossing outside";
    EXPECT_EQ(p, CPoint(11, 11)) << "overwritten after the determinant test";
    ASSERT_TRUE(SegmentIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, p));
    EXPECT_EQ(p, CPoint(5, 5));
    // The half crossing (2.5, 2.5) rounds to (3, 3), which stays inside both boxes.
    ASSERT_TRUE(SegmentIntersection({0, 0}, {5, 5}, {0, 5}, {5, 0}, p));
    EXPECT_EQ(p, CPoint(3, 3));
}

TEST(MarkerMath, VectorQuadrantAndAngle) {
    struct Row { const char* name; int32_t a, b; int quadrant; double angle; };
    const double pi = kPi;
    const Row rows[] = {
        {"(+, +)", 1, 1, 1, pi / 4},       {"(+, 0)", 1, 0, 1, 0.0},
        {"(0, +)", 0, 1, 2, pi / 2},       {"(-, +)", -1, 1, 2, 3 * pi / 4},
        {"(-, 0)", -1, 0, 3, pi},          {"(-, -)", -1, -1, 3, 5 * pi / 4},
        {"(0, -)", 0, -1, 4, 3 * pi / 2},  {"(+, -)", 1, -1, 4, 7 * pi / 4},
        {"(0, 0)", 0, 0, -1, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(VectorQuadrant(r.a, r.b), r.quadrant);
        EXPECT_EQ(VectorQuadrant(double(r.a) * 0.5, double(r.b) * 0.5), r.quadrant);
        EXPECT_NEAR(VectorAngle(r.a, r.b), r.angle, 1e-12);
        EXPECT_NEAR(VectorAngle(double(r.a), double(r.b)), r.angle, 1e-12);
    }
}

TEST(MarkerMath, SegmentAngles) {
    struct Row { const char* name; int32_t x0, y0, x1, y1; double rad, deg; };
    const double pi = kPi;
    const Row rows[] = {
        {"same point", 5, 5, 5, 5, 0.0, 0.0},
        {"up the screen", 0, 10, 0, 0, pi / 2, 90.0},
        {"down the screen", 0, 0, 0, 10, -pi / 2, -90.0},
        {"right", 0, 0, 10, 0, 0.0, 0.0},
        {"left", 10, 0, 0, 0, pi, 180.0},
        {"right and up", 0, 10, 10, 0, pi / 4, 45.0},
        {"right and down", 0, 0, 10, 10, -pi / 4, -45.0},
        {"left and up", 10, 10, 0, 0, 3 * pi / 4, 135.0},
        {"left and down", 10, 0, 0, 10, -3 * pi / 4, -135.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(SegmentAngle(r.x0, r.y0, r.x1, r.y1), r.rad, 1e-12);
        EXPECT_NEAR(SegmentAngleDeg(r.x0, r.y0, r.x1, r.y1), r.deg, 1e-12);
    }
}

TEST(MarkerMath, LineCoordAtAndScaleRect) {
    EXPECT_EQ(LineCoordAt(0, 0, 10, 20, 5, true), 3) << "2.5 rounds up";
    EXPECT_EQ(LineCoordAt(0, 0, -10, 20, 5, true), -2) << "-2.5 rounds up";
    EXPECT_EQ(LineCoordAt(7, 3, 9, 3, 100, true), 7) << "horizontal line";
    EXPECT_EQ(LineCoordAt(0, 0, 20, 10, 5, false), 3);
    EXPECT_EQ(LineCoordAt(4, 1, 4, 9, 100, false), 1) << "vertical line";
    CRect r(1, -3, 5, 7);
    ScaleRect(r, 0.5);
    EXPECT_EQ(r, CRect(1, -1, 3, 4));
}

TEST(MarkerMath, BetweenTests) {
    EXPECT_TRUE(ValueBetween(5, 10, 0));
    EXPECT_TRUE(ValueBetween(10, 10, 0));
    EXPECT_FALSE(ValueBetween(10.5, 10, 0));
    EXPECT_TRUE(PtBetweenPoints({10, 0}, {0, 10}, {10, 0}));
    EXPECT_FALSE(PtInsideSegmentBox({10, 0}, {0, 10}, {10, 0}));
    EXPECT_TRUE(PtInsideSegmentBox({10, 5}, {0, 10}, {10, 0}));
    EXPECT_FALSE(PtInsideSegmentBox({11, 5}, {0, 10}, {10, 0}));
}
