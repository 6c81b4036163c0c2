#include "geometry/arc.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <cmath>

#include "geometry/rounding.h"

using namespace geometry;

namespace {
double max_radius_error(const CPointList& list, double cx, double cy, double r) {
    double worst = 0;
    for (CPoint p : list)
        worst = std::max(worst, std::fabs(std::hypot(p.x - cx, p.y - cy) - r));
    return worst;
}
}  // namespace

TEST(Arc, CircleThroughThreePoints) {
    double cx = 0, cy = 0, r = 0;
    // Start (100, 0), middle (0, 100), end (-100, 0) about the origin: the
    // angles rise (0, pi/2, pi), so the arc is not "clockwise" and r is negated.
    ASSERT_EQ(CircleThrough3Points({100.0, 0.0}, {0.0, 100.0}, {-100.0, 0.0}, cx, cy, r), 1);
    EXPECT_NEAR(cx, 0, 1e-9);
    EXPECT_NEAR(cy, 0, 1e-9);
    EXPECT_DOUBLE_EQ(r, -100);
    ASSERT_EQ(CircleThrough3Points({-100.0, 0.0}, {0.0, 100.0}, {100.0, 0.0}, cx, cy, r), 1);
    EXPECT_DOUBLE_EQ(r, 100);
    EXPECT_EQ(CircleThrough3Points({0.0, 0.0}, {1.0, 1.0}, {2.0, 2.0}, cx, cy, r), 0);  // collinear
    EXPECT_EQ(CircleThrough3Points({0.0, 0.0}, {0.0, 0.0}, {2.0, 5.0}, cx, cy, r), 0);  // coincident
    EXPECT_EQ(IsClockwiseArc({0.0, 1.0}, {1.0, 0.0}, {0.0, -1.0}, {0.0, 0.0}), 1);
    EXPECT_EQ(IsClockwiseArc({0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}), 0);
}

TEST(Arc, StepRule) {
    EXPECT_NEAR(circle_step(1000, 0.5), 2 * std::acos(999.5 / 1000), 1e-12);
    EXPECT_DOUBLE_EQ(circle_step(1e7, 0.5), 3 * kPi / 180);  // never below 3 degrees
    EXPECT_GT(circle_step(0.1, 0.5), 0);                     // tiny radius: no NaN
}

TEST(Arc, ArcThroughTheMiddlePoint) {
    CPointList out;
    ASSERT_EQ(ArcToPolyline({1000, 0}, {0, 1000}, {-1000, 0}, out), 1);
    EXPECT_EQ(out.GetHead(), CPoint(1000, 0));
    EXPECT_EQ(out.GetTail(), CPoint(-1000, 0));
    EXPECT_LT(max_radius_error(out, 0, 0, 1000), 1.0);
    bool passes_middle_side = false;
    for (CPoint p : out)
        passes_middle_side |= p.y > 900;
    EXPECT_TRUE(passes_middle_side);
    const std::size_t half = out.GetCount();
    // The other way round: through (0, -1000), the same number of points.
    ASSERT_EQ(ArcToPolyline({1000, 0}, {0, -1000}, {-1000, 0}, out), 1);
    for (CPoint p : out)
        EXPECT_LE(p.y, 0);
    EXPECT_EQ(out.GetCount(), half);
    // A three-quarter arc holds more points than a half one.
    ASSERT_EQ(ArcToPolyline({1000, 0}, {-1000, 0}, {0, 1000}, out), 1);
    EXPECT_GT(out.GetCount(), half);

    out = CPointList{{5, 5}};
    EXPECT_EQ(ArcToPolyline({0, 0}, {1, 1}, {2, 2}, out), 0);
    EXPECT_EQ(out.GetCount(), 1u);  // left alone
}

TEST(Arc, FullCircle) {
    CPointList out;
    ASSERT_EQ(CircleToPolyline({0, 0}, {-500, 0}, out), 1);
    EXPECT_EQ(out.GetHead(), CPoint(-500, 0));
    EXPECT_NE(out.GetTail(), out.GetHead());
    EXPECT_LT(max_radius_error(out, 0, 0, 500), 1.0);
    const double step = circle_step(500, 0.5);
    EXPECT_NEAR(static_cast<double>(out.GetCount()), 2 * kPi / step, 1.5);
    EXPECT_EQ(CircleToPolyline({3, 3}, {3, 3}, out), 0);
}
