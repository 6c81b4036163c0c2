#include "model/fabric_repeat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "geometry/point_list.h"

namespace {

FabricRepeat grid(double start_x, double start_y, double rx, double ry, double alpha = 0.0, double beta = 0.0) {
    FabricRepeat g;
    g.match_on = 1;
    g.angle_h = alpha;
    g.angle_v = beta;
    g.start_x = start_x;
    g.start_y = start_y;
    g.repeat_x = rx;
    g.repeat_y = ry;
    return g;
}

// Phases compared on the circle of their repeat, one unit of rounding allowed.
void expect_same_phase(CPoint a, CPoint b, int32_t ry, int32_t rx) {
    const auto near = [](int32_t p, int32_t q, int32_t r) {
        const int32_t d = std::abs(p - q) % r;
        return d <= 1 || r - d <= 1;
    };
    EXPECT_TRUE(near(a.x, b.x, ry)) << a.x << " vs " << b.x;
    EXPECT_TRUE(near(a.y, b.y, rx)) << a.y << " vs " << b.y;
}

}  // namespace

TEST(FabricRepeat, PhaseOfAPointOnAnUprightGrid) {
    struct Row {
        const char* name;
        double rx, ry;
        CPoint point;
        CPoint phase;
    };
    for (const Row& r : {Row{"both members reduced", 5000, 3000, {7000, 1000}, {2000, 1000}},
                         Row{"negative coordinates", 5000, 3000, {-4000, -2500}, {1500, 0}},
                         Row{"on the origin", 5000, 3000, {1000, 2000}, {0, 0}},
                         Row{"no horizontal stripes: across unreduced", 5000, 0, {7000, 1000}, {-1000, 1000}},
                         Row{"no vertical stripes: along unreduced", 0, 3000, {7000, 1000}, {2000, 6000}}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(grid(1000, 2000, r.rx, r.ry).GetPosInFabricRepeat(r.point.x, r.point.y), r.phase);
    }
}

TEST(FabricRepeat, SlantedGridKeepsPhaseAlongTheLatticeAndMovesItByMoveForPhase) {
    const FabricRepeat g = grid(300, 700, 2000, 1500, 10.0, -5.0);
    const CDblPoint u = g.LatticeU(), v = g.LatticeV();
    for (const CPoint p : {CPoint(0, 0), CPoint(12345, -6789), CPoint(-40000, 25000)}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const CPoint at = g.GetPosInFabricRepeat(p.x, p.y);
        const auto moved = [&](CDblPoint d) {
            return g.GetPosInFabricRepeat(p.x + static_cast<int32_t>(std::lround(d.x)),
                                          p.y + static_cast<int32_t>(std::lround(d.y)));
        };
        expect_same_phase(moved(u), at, 1500, 2000);
        expect_same_phase(moved(v), at, 1500, 2000);
        expect_same_phase(moved(CDblPoint(3 * u.x - 2 * v.x, 3 * u.y - 2 * v.y)), at, 1500, 2000);
        const CPoint shifted = moved(g.MoveForPhase(400, 700));
        expect_same_phase(shifted, CPoint((at.x + 400) % 1500, (at.y + 700) % 2000), 1500, 2000);
    }
}

TEST(FabricRepeat, RepeatCountAcrossARectangle) {
    int32_t h = 77, v = 77;
    grid(0, 0, 3000, 3000).StripeRepeatCount(0, 0, 10000, 10000, h, v);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(v, 5);

    // Slanted stripes: the spread is measured across the stripes.
    h = v = 0;
    grid(0, 0, 1000, 1000, 45.0, 0.0).StripeRepeatCount(0, 0, 1000, 1000, h, v);
    EXPECT_EQ(h, 1414 / 1000 + 2);
    EXPECT_EQ(v, 1000 / 1000 + 2);

    // A family without stripes leaves its output alone, also when its repeat
    // only rounds to 0 (it must not divide by it).
    for (double tiny : {0.0, 0.3}) {
        SCOPED_TRACE(tiny);
        h = v = 77;
        grid(0, 0, tiny, 3000).StripeRepeatCount(0, 0, 10000, 10000, h, v);
        EXPECT_EQ(h, 5);
        EXPECT_EQ(v, 77);
        h = v = 77;
        grid(0, 0, 3000, tiny).StripeRepeatCount(0, 0, 10000, 10000, h, v);
        EXPECT_EQ(h, 77);
        EXPECT_EQ(v, 5);
    }
}

TEST(FabricRepeat, LatticePointsFarthestFirstWithoutTheOrigin) {
    const std::vector<CPoint> square = grid(0, 0, 1000, 1000).ListRepeatLatticePoints(-1000, -1000, 1000, 1000);
    EXPECT_EQ(square, (std::vector<CPoint>{{-1000, -1000}, {-1000, 1000}, {1000, -1000}, {1000, 1000},
                                           {-1000, 0}, {0, -1000}, {0, 1000}, {1000, 0}}));

    // A family without stripes takes no steps: only multiples of v remain.
    const std::vector<CPoint> column = grid(0, 0, 0, 1000).ListRepeatLatticePoints(-1000, -3000, 1000, 3000);
    EXPECT_EQ(column, (std::vector<CPoint>{{0, -3000}, {0, 3000}, {0, -2000}, {0, 2000}, {0, -1000}, {0, 1000}}));

    EXPECT_TRUE(grid(0, 0, 0, 0).ListRepeatLatticePoints(-5000, -5000, 5000, 5000).empty());
    // A rectangle away from the origin keeps only what lies inside it.
    EXPECT_EQ(grid(0, 0, 1000, 1000).ListRepeatLatticePoints(1500, 1500, 2500, 2100),
              (std::vector<CPoint>{{2000, 2000}}));
}

TEST(FabricRepeat, RepeatCellHoldingAPoint) {
    struct Row {
        const char* name;
        FabricRepeat g;
        CPoint point;
        CRect cell;
    };
    const CSize marker(5000, 3000);
    for (const Row& r : {
             Row{"on the origin: the cell on its left", grid(0, 0, 1000, 1000), {0, 0}, {-1000, -1000, 0, 0}},
             Row{"just right of the origin", grid(0, 0, 1000, 1000), {1, 1}, {0, 0, 1000, 1000}},
             Row{"on a line right of the origin", grid(0, 0, 1000, 1000), {1000, 1000}, {0, 0, 1000, 1000}},
             Row{"on a line left of the origin", grid(0, 0, 1000, 1000), {-1000, -1000}, {-1000, -1000, 0, 0}},
             Row{"just left of the origin", grid(0, 0, 1000, 1000), {-1, -1}, {-1000, -1000, 0, 0}},
             Row{"far out", grid(0, 0, 1000, 1000), {-4500, 7200}, {-5000, 7000, -4000, 8000}},
             Row{"no repeats: the marker's size", grid(0, 0, 0, 0), {100, -1}, {0, -3000, 5000, 0}},
             Row{"fractional repeat truncated", grid(50, 50, 333.5, 333.5), {400, -300}, {383, -617, 717, -283}},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.g.GetRepeatCellAt(r.point.x, r.point.y, marker), r.cell);
    }
    // Neither a repeat nor a marker: no width to step by, and no endless search.
    EXPECT_EQ(grid(0, 0, 0, 0).GetRepeatCellAt(70, -20, CSize()), CRect(70, -20, 70, -20));
    // A start beyond the 32-bit range still follows the edge rule; one so far
    // out that a repeat is lost in its rounding ends the search all the same.
    EXPECT_EQ(grid(3.0e9, -3.0e9, 1000, 1000).GetRepeatCellAt(0, 0, marker), CRect(0, -1000, 1000, 0));
    const CRect lost = grid(1.0e300, -1.0e300, 1, 1).GetRepeatCellAt(5, -5, marker);
    EXPECT_LE(lost.left, lost.right);
    EXPECT_LE(lost.top, lost.bottom);
}

namespace {

std::vector<std::vector<CPoint>> lines_in(const FabricRepeat& g, bool horizontal, const CRect& r) {
    std::vector<std::vector<CPoint>> lines;
    int64_t first = 0, last = 0;
    if (!g.GetStripeLineRange(horizontal, r.left, r.top, r.right, r.bottom, first, last))
        return lines;
    for (int64_t n = first; n <= last; ++n) {
        std::vector<CPoint> p;
        g.GetStripeLinePoints(horizontal, n, r.left, r.top, r.right, r.bottom, p);
        int count = static_cast<int>(p.size());
        RemoveDuplicatePoints(p.data(), count, &count);
        if (count == 2)
            lines.push_back({p[0], p[1]});
    }
    return lines;
}

}  // namespace

TEST(StripeLattice, UprightVerticalLinesEverySpacing) {
    for (double alpha : {0.0, 30.0}) {
        const FabricRepeat g = grid(0, 0, 10000, 0, alpha, 0);
        const CRect r(0, 0, 35000, 5000);
        EXPECT_TRUE(lines_in(g, true, r).empty()) << "no horizontal family";
        const auto v = lines_in(g, false, r);
        const double step = std::fabs(10000 * std::cos(alpha * 3.141592653589793 / 180));
        ASSERT_EQ(v.size(), static_cast<size_t>(35000 / step) + 1);
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i][0], CPoint(static_cast<int32_t>(std::lround(i * step)), 0));
            EXPECT_EQ(v[i][1], CPoint(static_cast<int32_t>(std::lround(i * step)), 5000));
        }
    }
}

TEST(StripeLattice, LevelLinesOnBothSidesOfTheStart) {
    // Line 0 at 3000, or at 13000 below the rectangle's top: either way every
    // line that crosses the rectangle is found.
    for (double y0 : {3000.0, 13000.0, 93000.0}) {
        const FabricRepeat g = grid(0, y0, 0, 10000);
        const auto h = lines_in(g, true, CRect(0, 0, 50000, 25000));
        ASSERT_EQ(h.size(), 3u) << y0;
        EXPECT_EQ(h[0][0], CPoint(0, 3000));
        EXPECT_EQ(h[0][1], CPoint(50000, 3000));
        EXPECT_EQ(h[2][0].y, 23000);
    }
    std::vector<CPoint> p;
    EXPECT_EQ(grid(0, 3000, 0, 10000).GetStripeLinePoints(true, -1, 0, 0, 50000, 25000, p), 0u)
        << "line -1 lies above";
}

TEST(StripeLattice, CornerTouchesAndSlantedLinesThroughACorner) {
    // 45 degrees: line 0 through the origin runs y = -x, touching (0, 0) only.
    const FabricRepeat g = grid(0, 0, 0, 10000 / std::sin(3.141592653589793 / 4), 45, 0);
    std::vector<CPoint> p;
    g.GetStripeLinePoints(true, 0, 0, 0, 20000, 20000, p);
    int count = static_cast<int>(p.size());
    RemoveDuplicatePoints(p.data(), count, &count);
    EXPECT_EQ(count, 1) << "a corner touch is not a line";

    // At -45 degrees line 0 runs y = x: through the top-left corner (from the
    // left and the top edge alike) and out through the bottom edge.
    const FabricRepeat down = grid(0, 0, 0, 10000 / std::sin(3.141592653589793 / 4), -45, 0);
    p.clear();
    down.GetStripeLinePoints(true, 0, 0, 0, 20000, 10000, p);
    count = static_cast<int>(p.size());
    RemoveDuplicatePoints(p.data(), count, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(p[0], CPoint(0, 0));
    EXPECT_EQ(p[1], CPoint(10000, 10000));

    p.clear();
    const CRect corner(0, -20000, 20000, 0);  // line 0 enters at its bottom-left corner
    g.GetStripeLinePoints(true, 0, corner.left, corner.top, corner.right, corner.bottom, p);
    count = static_cast<int>(p.size());
    RemoveDuplicatePoints(p.data(), count, &count);
    ASSERT_EQ(count, 2) << "the left and bottom edges give one point";
    EXPECT_EQ(p[0], CPoint(0, 0));
    EXPECT_EQ(p[1], CPoint(20000, -20000));
    EXPECT_EQ(lines_in(g, true, CRect(0, 0, 20000, 20000)).size(), 2u) << "lines 1 and 2; line 0 only touches";
}
