#include "geometry/dash.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <tuple>
#include <vector>

using namespace geometry;

namespace {
using Points = std::vector<CPoint>;
}

TEST(Dash, CutsDashesAndGaps) {
    std::vector<CPointList> out{CPointList{{9, 9}}};
    DashPolyline(100, CPointList{{0, 0}, {100, 0}}, 30, 10, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].ToVector(), (Points{{0, 0}, {30, 0}}));
    EXPECT_EQ(out[1].ToVector(), (Points{{40, 0}, {70, 0}}));
    EXPECT_EQ(out[2].ToVector(), (Points{{80, 0}, {100, 0}}));  // the last one shorter

    // A dash keeps the corner it runs round.
    DashPolyline(100, CPointList{{0, 0}, {20, 0}, {20, 20}}, 30, 5, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].ToVector(), (Points{{0, 0}, {20, 0}, {20, 10}}));
    EXPECT_EQ(out[1].ToVector(), (Points{{20, 15}, {20, 20}}));

    DashPolyline(100, CPointList{{0, 0}, {100, 0}}, 30, 0, out);  // no gap: whole line
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].GetCount(), 2u);
    DashPolyline(100, CPointList{{0, 0}, {100, 0}}, 0, 10, out);  // no dash: nothing
    EXPECT_TRUE(out.empty());
    DashPolyline(100, CPointList{}, 10, 10, out);
    EXPECT_TRUE(out.empty());
}

TEST(Dash, ClosedLineJoinsAcrossTheClosingPoint) {
    std::vector<CPointList> out;
    const CPointList square{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    // Perimeter 400 in steps of 80: the line ends inside a gap, nothing joins.
    DashPolyline(100, square, 60, 20, out);
    EXPECT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].GetHead(), CPoint(0, 0));
    // Steps of 55: the last dash starts at 385 and runs on across the closing
    // point into the first one.
    DashPolyline(100, square, 45, 10, out);
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].ToVector(), (Points{{0, 15}, {0, 0}, {45, 0}}));
    // Ends 10 apart count as closed only below 0.05 x factor.
    const CPointList nearly{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 10}};
    DashPolyline(100, nearly, 45, 10, out);
    EXPECT_EQ(out.front().GetHead(), CPoint(0, 0));
    DashPolyline(1000, nearly, 45, 10, out);
    EXPECT_NE(out.front().GetHead(), CPoint(0, 0));
}

TEST(Dash, CircleChain) {
    std::vector<CPointList> out;
    CircleChainPolyline(CPointList{{0, 0}, {100, 0}}, 10, 40, 5.0, out);
    ASSERT_EQ(out.size(), 3u);  // at 0, 40 and 80
    EXPECT_EQ(out[1].GetHead(), CPoint(50, 0));  // each circle starts at its centre + (r, 0)
    EXPECT_GT(out[0].GetCount(), 2u);
    for (const auto& [radius, step, tol] : {std::tuple{0, 40, 5.0}, std::tuple{10, 0, 5.0}, std::tuple{10, 40, 0.0}}) {
        CircleChainPolyline(CPointList{{0, 0}, {100, 0}}, radius, step, tol, out);
        EXPECT_TRUE(out.empty());
    }
    CircleChainPolyline(CPointList{}, 10, 40, 5.0, out);
    EXPECT_TRUE(out.empty());
}
