#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/polyline.h"
#include "pieceops/buffer_calc.h"
#include "pieceops/buffer_fixtures.h"

using pieceops_test::as_points;
using pieceops_test::rect_outline;
using pieceops_test::same_ring;

namespace {

constexpr int32_t kScale = 10;

std::vector<CDblPoint> calc(const std::vector<CPoint>& outline, CRect d, int32_t pref, uint32_t mask = 15) {
    CPttnBufferCalc c;
    c.m_side_mask = mask;
    return c.Calc(outline, d, kScale, pref);
}

}  // namespace

TEST(BufferCalc, NoPositiveDistanceGivesTheOutlineBack) {
    struct Row { const char* name; CRect d; };
    const std::vector<CPoint> outline = {{0, 0}, {0, 0}, {100, 0}, {100, 50}, {30, 70}, {0, 50}};
    for (const Row& r : {Row{"all zero", {0, 0, 0, 0}}, Row{"all negative", {-5, -1, -30, -2}},
                         Row{"zero and negative", {0, -4, 0, -9}}}) {
        for (int32_t pref : {0, 1, 2}) {
            SCOPED_TRACE(std::string(r.name) + ", preference " + std::to_string(pref));
            const auto out = calc(outline, r.d, pref);
            ASSERT_EQ(out.size(), outline.size());
            for (std::size_t i = 0; i < out.size(); ++i)
                EXPECT_EQ(out[i], CDblPoint(outline[i]));
        }
    }
}

TEST(BufferCalc, PreferenceOtherThanOneBuildsBySides) {
    const auto outline = rect_outline(0, 0, 400, 200);
    const CRect d(20, 10, 30, 5);
    const auto by_sides = calc(outline, d, 0);
    ASSERT_FALSE(by_sides.empty());
    EXPECT_EQ(calc(outline, d, 2), by_sides);
    EXPECT_EQ(calc(outline, d, -7), by_sides);
    EXPECT_NE(calc(outline, d, 1), by_sides);
}

TEST(BufferCalc, DistanceWithItsMaskBitClearStillBuilds) {
    // The mask only steers slanted edges; a vertical left edge tests its distance.
    const auto out = calc(rect_outline(0, 0, 100, 50), CRect(10, 0, 0, 0), 1, 0);
    EXPECT_TRUE(same_ring(as_points(out), {{-10, 0}, {0, 0}, {100, 0}, {100, 50}, {0, 50}, {-10, 50}}))
        << pieceops_test::describe(as_points(out));
}

TEST(BufferCalc, SideFlagsNeedMaskBitAndDistance) {
    CPttnBufferCalc c;
    c.m_side_mask = CPttnBufferCalc::kLeft | CPttnBufferCalc::kTop | CPttnBufferCalc::kBottom;
    c.SetSideFlags(5, 1, 7, 0);
    EXPECT_EQ(c.m_side_flags[0], 1);  // left
    EXPECT_EQ(c.m_side_flags[1], 0);  // right: bit clear
    EXPECT_EQ(c.m_side_flags[2], 1);  // top
    EXPECT_EQ(c.m_side_flags[3], 0);  // bottom: no distance
}

TEST(RightAngleBuffer, RectangleGrowsWithSquareCorners) {
    const auto outline = rect_outline(0, 0, 100, 50);
    CPttnBufferCalc c;
    c.SetSideFlags(5, 6, 7, 8);
    c.FindExtremes(outline);
    for (int v = 0; v < 4; ++v) {
        CPttnBufferCalc::Corner k;
        EXPECT_EQ(c.ClassifyCorner(outline, (v + 3) % 4, v, (v + 1) % 4, 5, 6, 7, 8, k), 1) << "vertex " << v;
    }
    const auto out = calc(outline, CRect(5, 6, 7, 8), 1);
    EXPECT_TRUE(same_ring(as_points(out), rect_outline(-5, -6, 107, 58))) << pieceops_test::describe(as_points(out));
}

TEST(RightAngleBuffer, TopOnlyStepsUpAtBothEnds) {
    const auto outline = rect_outline(0, 0, 100, 50);
    CPttnBufferCalc c;
    c.SetSideFlags(0, 10, 0, 0);
    CPttnBufferCalc::Corner k;
    EXPECT_EQ(c.ClassifyCorner(outline, 3, 0, 1, 0, 10, 0, 0, k), 11);
    EXPECT_EQ(c.ClassifyCorner(outline, 0, 1, 2, 0, 10, 0, 0, k), 12);
    const auto out = calc(outline, CRect(0, 10, 0, 0), 1);
    EXPECT_TRUE(same_ring(as_points(out), {{0, 50}, {0, 0}, {0, -10}, {100, -10}, {100, 0}, {100, 50}}))
        << pieceops_test::describe(as_points(out));
}

TEST(RightAngleBuffer, SlantedEdgeTakesTheLargerOfMinimumAndProjection) {
    // Edge (0, 0) -> (30, 40): length 50, its sides are top and right.
    struct Row { const char* name; int32_t t, r; double d; };
    for (const Row& row : {Row{"right smaller: its projection 20 x 40 / 50", 10, 20, 16},
                           Row{"top larger: its projection 30 x 30 / 50", 30, 10, 18},
                           Row{"projection below the minimum", 10, 10, 10}}) {
        SCOPED_TRACE(row.name);
        CPttnBufferCalc c;
        c.SetSideFlags(0, row.t, row.r, 0);
        CDblPoint q1, q2;
        c.OffsetEdge({0.0, 0.0}, {30.0, 40.0}, q1, q2, 0, row.t, row.r, 0, false, false);
        // Outward normal (0.8, -0.6); the unextended end keeps the same offset.
        EXPECT_NEAR(q1.x, 0.8 * row.d, 1e-9);
        EXPECT_NEAR(q1.y, -0.6 * row.d, 1e-9);
        EXPECT_NEAR(q2.x, 30 + 0.8 * row.d, 1e-9);
        EXPECT_NEAR(q2.y, 40 - 0.6 * row.d, 1e-9);
    }
}

TEST(RightAngleBuffer, SlantedEdgeWithOneSideShiftsAlongThatAxis) {
    CPttnBufferCalc c;
    c.m_side_mask = CPttnBufferCalc::kTop;
    c.SetSideFlags(0, 10, 20, 0);
    CDblPoint q1, q2;
    c.OffsetEdge({0.0, 0.0}, {30.0, 40.0}, q1, q2, 0, 10, 20, 0, true, false);
    // Moved up by T, the start pushed back along the edge by T.
    EXPECT_NEAR(q1.x, -6, 1e-9);
    EXPECT_NEAR(q1.y, -18, 1e-9);
    EXPECT_EQ(q2, CDblPoint(30.0, 30.0));
}

TEST(RightAngleBuffer, CollinearVertexIsDropped) {
    const std::vector<CPoint> outline = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {0, 50}};
    CPttnBufferCalc c;
    c.SetSideFlags(5, 5, 5, 5);
    CPttnBufferCalc::Corner k;
    EXPECT_EQ(c.ClassifyCorner(outline, 0, 1, 2, 5, 5, 5, 5, k), 0);
    const auto out = calc(outline, CRect(5, 5, 5, 5), 1);
    EXPECT_TRUE(same_ring(as_points(out), rect_outline(-5, -5, 105, 55))) << pieceops_test::describe(as_points(out));
}

TEST(RightAngleBuffer, NotchedOutlineStaysOutside) {
    // A notch narrower than twice the distance: the clean-up must take it out.
    const std::vector<CPoint> outline = {{0, 0}, {40, 0}, {40, 30}, {46, 30}, {46, 0}, {100, 0}, {100, 50}, {0, 50}};
    const auto out = as_points(calc(outline, CRect(5, 5, 5, 5), 1));
    ASSERT_GE(out.size(), 4u);
    EXPECT_TRUE(pieceops_test::encloses(out, outline)) << pieceops_test::describe(out);
}

TEST(RightAngleBuffer, RemoveLoopsCutsTheLoopBetweenCrossingSegments) {
    std::vector<CDblPoint> pts = {{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {8.0, -2.0}, {0.0, 10.0}};
    CPttnBufferCalc::RemoveLoops(pts);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0], CDblPoint(0.0, 0.0));
    EXPECT_NEAR(pts[1].x, 20.0 / 3.0, 1e-9);
    EXPECT_NEAR(pts[1].y, 0.0, 1e-9);
    EXPECT_EQ(pts[2], CDblPoint(0.0, 10.0));
}

TEST(RightAngleBuffer, RemoveLoopsWithoutUniqueExtremeOnlyDropsRoundedDuplicates) {
    std::vector<CDblPoint> pts = {{0.0, 0.0},   {0.3, 0.2},   {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0},
                                  {0.0, 0.0},   {10.0, 0.0},  {10.0, 10.0}, {0.0, 10.0}};
    CPttnBufferCalc::RemoveLoops(pts);
    const std::vector<CDblPoint> want = {{0.0, 0.0},   {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0},
                                         {0.0, 0.0},   {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}};
    EXPECT_EQ(pts, want);
}

TEST(RightAngleBuffer, IsConvexTurnFollowsThePieceOrientation) {
    struct Row { const char* name; CPoint a, b, c; int convex; };
    for (const Row& r : {Row{"top-right corner", {0, 0}, {10, 0}, {10, 10}, 1},
                         Row{"same corner walked backwards", {10, 10}, {10, 0}, {0, 0}, 0},
                         Row{"bottom-left corner", {10, 10}, {0, 10}, {0, 0}, 1},
                         Row{"reflex notch", {0, 0}, {10, 0}, {10, -10}, 0}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CPttnBufferCalc::IsConvexTurn(r.a, r.b, r.c), r.convex);
    }
}

TEST(RightAngleBuffer, CleanUpLeavesNoReflexCornerWhoseOffsetsMiss) {
    struct Row { const char* name; std::vector<CPoint> outline; };
    for (const Row& r : {Row{"narrow notch in the top", {{0, 0}, {40, 0}, {40, 30}, {46, 30}, {46, 0}, {100, 0},
                                                          {100, 50}, {0, 50}}},
                         Row{"short step between two reflex corners", {{0, 0}, {50, 0}, {50, 20}, {53, 20},
                                                                        {53, 0}, {53, 40}, {100, 40}, {100, 60},
                                                                        {0, 60}}},
                         Row{"slanted pocket", {{0, 0}, {40, 0}, {47, 25}, {54, 0}, {100, 0}, {100, 50}, {0, 50}}}}) {
        SCOPED_TRACE(r.name);
        std::vector<CPoint> w = r.outline;
        CPttnBufferCalc c;
        c.SetSideFlags(5, 5, 5, 5);
        c.FindExtremes(w);
        for (int pass = 0; pass < 100 && c.CleanOutline(w, 5, 5, 5, 5); ++pass)
            c.FindExtremes(w);
        EXPECT_EQ(w.size(), r.outline.size());  // vertices are overwritten, never removed
        const int n = static_cast<int>(w.size());
        int corners = 0;
        for (int v = 0; v < n; ++v) {
            const int p = geometry::PrevDistinctPointIndex(w.data(), n, v);
            const int nx = geometry::NextDistinctPointIndex(w.data(), n, v);
            if (nx == v || p == v || v != geometry::NextDistinctPointIndex(w.data(), n, p))
                continue;  // a repeat of a point already visited
            CPttnBufferCalc::Corner k;
            EXPECT_NE(c.ClassifyCorner(w, p, v, nx, 5, 5, 5, 5, k), 4) << "vertex " << v;
            ++corners;
        }
        EXPECT_GE(corners, 3);
        const auto out = as_points(c.CalcRightAngle(r.outline, 5, 5, 5, 5));
        EXPECT_TRUE(pieceops_test::encloses(out, r.outline)) << pieceops_test::describe(out);
    }
}
