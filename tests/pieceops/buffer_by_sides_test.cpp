#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/polyline.h"
#include "pieceops/buffer_calc.h"
#include "pieceops/buffer_fixtures.h"

using pieceops_test::as_points;
using pieceops_test::describe;
using pieceops_test::rect_outline;
using pieceops_test::same_ring;

namespace {

constexpr int32_t kW = 1000;
constexpr int32_t kH = 500;

std::vector<CDblPoint> by_sides(const std::vector<CPoint>& outline, CRect d, int32_t u) {
    CPttnBufferCalc c;
    return c.Calc(outline, d, u, 0);
}

double dist(CPoint a, CPoint b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Distance from p to the nearest point of the axis-parallel rectangle.
double dist_to_rect(CPoint p, CRect r) {
    const double dx = std::max({double(r.left) - p.x, 0.0, double(p.x) - r.right});
    const double dy = std::max({double(r.top) - p.y, 0.0, double(p.y) - r.bottom});
    return std::hypot(dx, dy);
}

}  // namespace

TEST(SideChainBuffer, ResultIsClosedExplicitly) {
    const auto out = by_sides(rect_outline(0, 0, kW, kH), CRect(20, 20, 20, 20), 10);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out.front(), out.back());
}

TEST(SideChainBuffer, RectangleCornersAreArcsAboutTheCorners) {
    const auto out = as_points(by_sides(rect_outline(0, 0, kW, kH), CRect(20, 20, 20, 20), 10));
    const CRect rect(0, 0, kW, kH);
    int on_arcs = 0;
    for (const CPoint& p : out) {
        EXPECT_NEAR(dist_to_rect(p, rect), 20, 1.0) << p.x << ", " << p.y;
        const bool beside_corner = (p.x < 0 || p.x > kW) && (p.y < 0 || p.y > kH);
        on_arcs += beside_corner;
    }
    EXPECT_GE(on_arcs, 4 * 2) << describe(out);
    EXPECT_EQ(geometry::bound_rect_inclusive(out), CRect(-20, -20, kW + 20, kH + 20));
}

TEST(SideChainBuffer, SmallDistanceBevelsTheCorners) {
    // 5 x sqrt 2 is below the unit: the offset sides are bridged straight.
    const auto out = as_points(by_sides(rect_outline(0, 0, kW, kH), CRect(5, 5, 5, 5), 10));
    EXPECT_TRUE(same_ring(out, {{0, -5}, {kW, -5}, {kW + 5, 0}, {kW + 5, kH}, {kW, kH + 5}, {0, kH + 5},
                                {-5, kH}, {-5, 0}}))
        << describe(out);
}

TEST(SideChainBuffer, ArcTakesTheSmallerNeighbouringDistance) {
    // Top 10, right 30: the centre is where both sides offset inwards by 10 cross.
    const auto out = as_points(by_sides(rect_outline(0, 0, kW, kH), CRect(0, 10, 30, 0), 10));
    const CPoint centre(kW + 20, 0);
    int on_arc = 0;
    for (const CPoint& p : out) {
        if (p.x > centre.x && p.y < centre.y) {
            ++on_arc;
            EXPECT_NEAR(dist(p, centre), 10, 1.0) << p.x << ", " << p.y;
        }
    }
    EXPECT_GE(on_arc, 2) << describe(out);
    EXPECT_EQ(geometry::bound_rect_inclusive(out).top, -10);
    EXPECT_EQ(geometry::bound_rect_inclusive(out).right, kW + 30);
}

TEST(SideChainBuffer, TopOnlyRoundsNextToTheTopAndNowhereElse) {
    const int32_t t = 20;
    const auto out = as_points(by_sides(rect_outline(0, 0, kW, kH), CRect(0, t, 0, 0), 10));
    // The unchanged sides keep their corners.
    EXPECT_NE(std::find(out.begin(), out.end(), CPoint(kW, kH)), out.end()) << describe(out);
    EXPECT_NE(std::find(out.begin(), out.end(), CPoint(0, kH)), out.end()) << describe(out);
    int left_join = 0, right_join = 0;
    for (const CPoint& p : out) {
        EXPECT_GE(p.y, -t);
        EXPECT_LE(p.y, kH);
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, kW);
        if (p.y > -t && p.y < 0) {
            left_join += p.x <= t;
            right_join += p.x >= kW - t;
        }
    }
    EXPECT_GE(left_join, 1) << describe(out);
    EXPECT_GE(right_join, 1) << describe(out);
    EXPECT_TRUE(pieceops_test::encloses(out, rect_outline(0, 0, kW, kH)));
}

TEST(SideChainBuffer, NegativeDistanceShrinksWithoutArc) {
    // Alone a negative distance builds nothing (no side grows), so the
    // chains go to the joining step directly.
    const std::vector<CPointList> chains = {{{0, 0}, {kW, 0}}, {{kW, 0}, {kW, kH}}, {{kW, kH}, {0, kH}},
                                            {{0, kH}, {0, 0}}};
    CPointList result;
    CPttnBufferCalc::OffsetAndJoinSides(10, chains, {-10, 0, 0, 0}, true, result);
    EXPECT_TRUE(same_ring(result.ToVector(), {{0, 10}, {kW, 10}, {kW, kH}, {0, kH}})) << describe(result.ToVector());

    const auto out = as_points(by_sides(rect_outline(0, 0, kW, kH), CRect(10, -10, 0, 0), 10));
    EXPECT_EQ(geometry::bound_rect_inclusive(out), CRect(-10, 10, kW, kH)) << describe(out);
    EXPECT_NE(std::find(out.begin(), out.end(), CPoint(-10, 10)), out.end()) << describe(out);
}

TEST(SideChainBuffer, SmoothOvalMakesEveryVertexACorner) {
    std::vector<CPoint> oval;
    for (int k = 0; k < 48; ++k) {
        const double a = 2 * geometry::kPi * k / 48;
        oval.emplace_back(geometry::RoundToInt(500 + 400 * std::cos(a)), geometry::RoundToInt(300 + 200 * std::sin(a)));
    }
    std::vector<bool> corner;
    CPttnBufferCalc::FindCornerVertices(oval, corner);
    EXPECT_EQ(std::count(corner.begin(), corner.end(), true), 48);
    const auto out = as_points(by_sides(oval, CRect(15, 15, 15, 15), 10));
    EXPECT_TRUE(pieceops_test::encloses(out, oval)) << describe(out);
    const CRect box = geometry::bound_rect_inclusive(out);
    EXPECT_NEAR(box.left, 100 - 15, 2);
    EXPECT_NEAR(box.right, 900 + 15, 2);
}

TEST(SideChainBuffer, CoincidingExtremesSkipTheirSide) {
    // The apex is nearest to both top corners: the top distance has no side.
    const std::vector<CPoint> triangle = {{0, 100}, {50, 0}, {100, 100}};
    const auto out = as_points(by_sides(triangle, CRect(0, 50, 0, 0), 10));
    EXPECT_TRUE(same_ring(out, triangle)) << describe(out);
}

TEST(SideChainBuffer, ConcaveJoinIsTrimmedAtTheCrossing) {
    // An L: the right side's chains meet at the reflex vertex (50, 50).
    const std::vector<CPoint> ell = {{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}};
    const auto out = as_points(by_sides(ell, CRect(10, 10, 10, 10), 10));
    EXPECT_NE(std::find(out.begin(), out.end(), CPoint(60, 40)), out.end()) << describe(out);
    for (const CPoint& p : out) {
        if (p != CPoint(60, 40)) {
            EXPECT_GT(dist(p, CPoint(60, 40)), 9) << p.x << ", " << p.y;
        }
    }
    EXPECT_TRUE(pieceops_test::encloses(out, ell));
}

TEST(SideChainBuffer, CornerAngleLimit) {
    struct Row { const char* name; double a, b, c; int corner; };
    const double s = std::sqrt(2.0);
    for (const Row& r : {Row{"right angle", 1, 1, s, 1}, Row{"straight on", 1, 1, 2, 0},
                         Row{"just under 135 degrees", 10, 10, 18.4, 1}, Row{"past 135 degrees", 10, 10, 18.6, 0},
                         Row{"zero-length edge", 0, 1, 1, 0}, Row{"spike", 5, 5, 0, 0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CPttnBufferCalc::IsCornerAngle(r.a, r.b, r.c), r.corner);
    }
}
