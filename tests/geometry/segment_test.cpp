#include "geometry/segment.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <cmath>
#include <cstdint>

#include "geometry/rounding.h"

using namespace geometry;

namespace {
constexpr int32_t kBig = 2'000'000'000;
}

TEST(Segment, OrientationExactOnLargeCoordinates) {
    struct Row { const char* name; CPoint a, b, c; int sign; };
    for (const Row& r : {Row{"left turn", {0, 0}, {10, 0}, {10, 10}, 1}, Row{"right turn", {0, 0}, {10, 0}, {10, -10}, -1},
                         Row{"collinear", {0, 0}, {5, 5}, {10, 10}, 0}, Row{"repeated point", {3, 3}, {3, 3}, {7, 1}, 0},
                         // Cross products beyond 64 bits.
                         Row{"huge right turn", {-kBig, -kBig}, {kBig, kBig}, {kBig - 1, kBig - 2}, -1},
                         Row{"huge exact line", {-kBig, -kBig}, {kBig, kBig}, {kBig - 1, kBig - 1}, 0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Orientation(r.a, r.b, r.c), r.sign);
    }
}

TEST(Segment, DistancesAndRounding) {
    EXPECT_EQ(PointDistRounded({0, 0}, {3, 4}), 5);
    EXPECT_EQ(PointDistRounded({0, 0}, {1, 1}), 1);
    EXPECT_EQ(PointDistRounded({-kBig, 0}, {kBig, 0}), round_half_away(4e9));  // no 32-bit overflow inside
    EXPECT_EQ(MidPoint({0, 0}, {3, -3}), CPoint(2, -2));  // halves away from zero
    EXPECT_EQ(MidPoint({kBig, kBig}, {kBig, kBig}), CPoint(kBig, kBig));
    EXPECT_EQ(FootOfPerpendicular({5, 5}, {0, 0}, {10, 0}), CPoint(5, 0));
    EXPECT_EQ(FootOfPerpendicular({5, 5}, {2, 2}, {2, 2}), CPoint(1, 1));
    EXPECT_EQ(FootOfPerpendicular({-1, 5}, {0, 0}, {-2, -2}), CPoint(2, 2));  // foot beyond the segment
    EXPECT_DOUBLE_EQ(DistPointToLine({5, 5}, {0, 0}, {10, 0}), 5.0);
    EXPECT_DOUBLE_EQ(DistPointToLine({5, 5}, {1, 1}, {1, 1}), 0.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance({15, 4}, {0, 0}, {10, 0}), std::hypot(5, 4));
    EXPECT_DOUBLE_EQ(PointSegmentDistance({5, 4}, {0, 0}, {10, 0}), 4.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance({3, 4}, {0, 0}, {0, 0}), 5.0);
}

TEST(Segment, PositionsAlongSegments) {
    EXPECT_DOUBLE_EQ(ParamOnSegment({5, 1}, {0, 0}, {10, 2}), 0.5);
    EXPECT_DOUBLE_EQ(ParamOnSegment({1, 15}, {0, 0}, {2, 20}), 0.75);  // y axis, the longer one
    EXPECT_DOUBLE_EQ(ParamOnSegment({9, 9}, {3, 3}, {3, 3}), 0.0);
    CPoint out;
    PointAtDistOnSegment({0, 0}, {10, 0}, 3, out);
    EXPECT_EQ(out, CPoint(3, 0));
    PointAtDistOnSegment({0, 0}, {10, 0}, -2.5, out);  // RoundToInt: -2.5 goes to -2
    EXPECT_EQ(out, CPoint(-2, 0));
    PointAtDistOnSegment({4, 4}, {4, 4}, 7, out);
    EXPECT_EQ(out, CPoint(4, 4));
    EXPECT_EQ(PointTowardsClamped({0, 0}, {10, 0}, -2.5), CPoint(-3, 0));  // away from zero
    EXPECT_EQ(PointTowardsClamped({1, 2}, {1, 2}, 9), CPoint(1, 2));
}

TEST(Segment, CrossingsOfLines) {
    CPoint out(-7, -7);
    EXPECT_TRUE(LineCrossingPoint({0, 0}, {2, 0}, {5, -1}, {5, 1}, out));
    EXPECT_EQ(out, CPoint(5, 0));
    out = CPoint(-7, -7);
    EXPECT_FALSE(LineCrossingPoint({0, 0}, {2, 0}, {0, 1}, {2, 1}, out));
    EXPECT_EQ(out, CPoint(-7, -7));

    struct Row { const char* name; CPoint t, e1, h, e2; int hit; CPoint at; };
    for (const Row& r : {Row{"both ahead", {0, 0}, {1, 0}, {5, 5}, {5, 4}, 1, {5, 0}},
                         Row{"behind the first", {0, 0}, {-1, 0}, {5, 5}, {5, 4}, 0, {}},
                         Row{"behind the second", {0, 0}, {1, 0}, {5, 5}, {5, 6}, 0, {}},
                         Row{"at the start", {0, 0}, {1, 0}, {0, 5}, {0, 4}, 1, {0, 0}},
                         Row{"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, {}}}) {
        SCOPED_TRACE(r.name);
        CPoint p(-9, -9);
        EXPECT_EQ(IntersectRays(r.t, r.e1, r.h, r.e2, p), r.hit);
        if (r.hit) {
            EXPECT_EQ(p, r.at);
        }
    }
    EXPECT_TRUE(SegmentsNearlyParallel({0, 0}, {10, 0}, {0, 5}, {20, 5}));
    EXPECT_TRUE(SegmentsNearlyParallel({0, 0}, {0, 0}, {0, 5}, {20, 7}));
    EXPECT_FALSE(SegmentsNearlyParallel({0, 0}, {10, 0}, {0, 5}, {20, 6}));
}

TEST(Segment, AnglesUseTheStoredConstants) {
    struct Row { const char* name; CPoint a, b; double angle; };
    for (const Row& r : {Row{"same point", {1, 1}, {1, 1}, 0.0}, Row{"down the screen", {0, 0}, {0, 5}, 1.570796326795},
                         Row{"up the screen", {0, 0}, {0, -5}, 4.7123889803850005}, Row{"right", {0, 0}, {5, 0}, 0.0},
                         Row{"left", {0, 0}, {-5, 0}, 3.14159265359},
                         Row{"second quadrant", {0, 0}, {-1, 1}, std::atan(-1.0) + 3.14159265359},
                         Row{"fourth quadrant", {0, 0}, {1, -1}, std::atan(-1.0) + 6.28318530718}}) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(LineAngle(r.a.x, r.a.y, r.b.x, r.b.y), r.angle);
        EXPECT_DOUBLE_EQ(VectorAngle(CDblPoint(r.a), CDblPoint(r.b)), r.angle);
    }
    EXPECT_NEAR(AngleBetweenLines({0, 0}, {1, 0}, {0, 0}, {0, 1}), kPi / 2, 1e-11);
    EXPECT_NEAR(AngleBetweenLines({0, 0}, {0, 1}, {0, 0}, {1, 0}), 3 * kPi / 2, 1e-11);
    EXPECT_DOUBLE_EQ(AngleBetweenLines({0, 0}, {1, 0}, {5, 5}, {9, 5}), 0.0);
}

TEST(Segment, MirrorAndRotate) {
    EXPECT_EQ(MirrorPointInLine({3, 4}, {0, 0}, {10, 0}), CPoint(3, -4));
    EXPECT_EQ(MirrorPointInLine({2, 0}, {0, 0}, {5, 5}), CPoint(0, 2));
    CPoint p(10, 0);
    RotatePoint(p, {0, 0}, 1.0, 0.0);  // sine 1, cosine 0: a quarter turn
    EXPECT_EQ(p, CPoint(0, 10));
    p = CPoint(11, 5);
    RotatePoint(p, {10, 5}, 0.0, -1.0);
    EXPECT_EQ(p, CPoint(9, 5));
}

TEST(Segment, CircleCrossings) {
    struct Row { const char* name; CPoint q, r; double radius; int count; CPoint first, second; };
    for (const Row& row : {Row{"through", {-10, 0}, {10, 0}, 5, 2, {-5, 0}, {5, 0}},
                           Row{"reverse order", {10, 0}, {-10, 0}, 5, 2, {5, 0}, {-5, 0}},
                           Row{"starts inside", {0, 0}, {10, 0}, 5, 1, {5, 0}, {}},
                           Row{"tangent", {-10, 5}, {10, 5}, 5, 1, {0, 5}, {}},
                           Row{"misses", {-10, 6}, {10, 6}, 5, 0, {}, {}},
                           Row{"inside only", {-1, 0}, {1, 0}, 5, 0, {}, {}},
                           Row{"zero length", {5, 0}, {5, 0}, 5, 0, {}, {}}}) {
        SCOPED_TRACE(row.name);
        CPoint a(-99, -99), b(-99, -99);
        ASSERT_EQ(SegmentCircleCrossing(row.q, row.r, {0, 0}, row.radius, a, b), row.count);
        if (row.count >= 1) {
            EXPECT_EQ(a, row.first);
        }
        if (row.count == 2) {
            EXPECT_EQ(b, row.second);
        }
    }
}
