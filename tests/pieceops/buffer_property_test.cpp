// Random outlines: whatever the outline, a buffer call ends; for a simple
// outline with distances of 0 or more the buffer is empty or a closed loop
// around the outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry/polyline.h"
#include "pieceops/buffer_calc.h"
#include "pieceops/buffer_fixtures.h"
#include "pieceops/line_chain.h"

using pieceops_test::as_points;
using pieceops_test::describe;

namespace {

// Star-shaped about its centre with angles strictly increasing, so simple;
// clockwise on the screen (the piece orientation).
std::vector<CPoint> random_star(std::mt19937& rng, int vertices) {
    std::uniform_real_distribution<double> radius(150.0, 1000.0);
    std::vector<double> angles;
    std::uniform_real_distribution<double> angle(0.0, 2 * geometry::kPi);
    for (int k = 0; k < vertices; ++k)
        angles.push_back(angle(rng));
    std::sort(angles.begin(), angles.end());
    std::vector<CPoint> out;
    for (double a : angles) {
        const double r = radius(rng);
        const CPoint p(geometry::RoundToInt(2000 + r * std::cos(a)), geometry::RoundToInt(2000 + r * std::sin(a)));
        if (out.empty() || out.back() != p)
            out.push_back(p);
    }
    return out;
}

std::vector<CPoint> random_degenerate(std::mt19937& rng, int kind) {
    std::vector<CPoint> base = random_star(rng, 8);
    std::uniform_int_distribution<std::size_t> at(0, base.size() - 1);
    switch (kind) {
    case 0: {  // a spike out and straight back
        const std::size_t i = at(rng);
        base.insert(base.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    {CPoint(base[i].x + 3000, base[i].y - 50), base[i]});
        break;
    }
    case 1:  // runs of repeated points
        for (std::size_t i = 0; i < base.size(); i += 2)
            base.insert(base.begin() + static_cast<std::ptrdiff_t>(i), base[i]);
        break;
    case 2: {  // a collinear run along one edge
        const std::size_t i = at(rng);
        const CPoint a = base[i], b = base[(i + 1) % base.size()];
        std::vector<CPoint> run;
        for (int k = 1; k < 5; ++k)
            run.emplace_back(a.x + (b.x - a.x) * k / 5, a.y + (b.y - a.y) * k / 5);
        base.insert(base.begin() + static_cast<std::ptrdiff_t>(i) + 1, run.begin(), run.end());
        break;
    }
    case 3: {  // a tiny loop crossing itself
        const std::size_t i = at(rng);
        const CPoint p = base[i];
        base.insert(base.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    {CPoint(p.x + 2, p.y + 2), CPoint(p.x + 2, p.y), CPoint(p.x, p.y + 2), p});
        break;
    }
    case 4:  // everything on one line
        return {{0, 0}, {100, 100}, {300, 300}, {50, 50}};
    case 5:  // two distinct points
        return {{0, 0}, {0, 0}, {500, 20}, {500, 20}, {0, 0}};
    default:  // reversed, against the piece orientation
        std::reverse(base.begin(), base.end());
        break;
    }
    return base;
}

CRect random_distances(std::mt19937& rng, int32_t low) {
    std::uniform_int_distribution<int32_t> d(low, 60);
    return {d(rng), d(rng), d(rng), d(rng)};
}

}  // namespace

TEST(BufferProperty, SimpleOutlinesGetAClosedLoopAroundThem) {
    std::mt19937 rng(20261217);
    for (int trial = 0; trial < 150; ++trial) {
        const auto outline = random_star(rng, 5 + trial % 40);
        const CRect d = random_distances(rng, 0);
        for (int32_t pref : {0, 1}) {
            SCOPED_TRACE("outline " + std::to_string(trial) + ", preference " + std::to_string(pref) + ": " +
                         describe(outline) + " distances " + std::to_string(d.left) + " " + std::to_string(d.top) +
                         " " + std::to_string(d.right) + " " + std::to_string(d.bottom));
            CPttnBufferCalc calc;
            const auto out = calc.Calc(outline, d, 10, pref);
            if (out.empty())
                continue;
            const auto ring = as_points(out);
            ASSERT_GE(ring.size(), 3u);
            EXPECT_TRUE(pieceops_test::encloses(ring, outline)) << describe(ring);
        }
    }
}

TEST(BufferProperty, DegenerateOutlinesEnd) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 140; ++trial) {
        const auto outline = random_degenerate(rng, trial % 7);
        const CRect d = random_distances(rng, -20);
        for (int32_t pref : {0, 1}) {
            SCOPED_TRACE("kind " + std::to_string(trial % 7) + ", preference " + std::to_string(pref) + ": " +
                         describe(outline));
            CPttnBufferCalc calc;
            const auto out = calc.Calc(outline, d, 10, pref);
            for (const CDblPoint& p : out)
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
    }
}

TEST(BufferProperty, TooFewDistinctPointsGiveNoBuffer) {
    for (const auto& outline : std::vector<std::vector<CPoint>>{{}, {{5, 5}}, {{5, 5}, {5, 5}, {5, 5}},
                                                                {{0, 0}, {0, 0}, {500, 20}, {500, 20}}}) {
        SCOPED_TRACE(describe(outline));
        for (int32_t pref : {0, 1}) {
            CPttnBufferCalc calc;
            EXPECT_TRUE(calc.Calc(outline, CRect(10, 10, 10, 10), 10, pref).empty());
        }
    }
}

namespace {

// Area of the union of axis-parallel rectangles on the grid of their edges.
double union_area(const std::vector<CRect>& rects) {
    std::vector<int32_t> xs, ys;
    for (const CRect& r : rects) {
        xs.insert(xs.end(), {r.left, r.right});
        ys.insert(ys.end(), {r.top, r.bottom});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    double area = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const double cx = (xs[i] + xs[i + 1]) / 2.0, cy = (ys[j] + ys[j + 1]) / 2.0;
            const bool covered = std::any_of(rects.begin(), rects.end(), [&](const CRect& r) {
                return cx > r.left && cx < r.right && cy > r.top && cy < r.bottom;
            });
            if (covered)
                area += double(xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
        }
    return area;
}

}  // namespace

TEST(BufferProperty, UnionOfOverlappingRectanglesHasTheirArea) {
    // All rectangles hold one common point, so the union is one piece without holes.
    std::mt19937 rng(33);
    std::uniform_int_distribution<int32_t> reach(10, 400);
    std::uniform_int_distribution<int> count(2, 6);
    for (int trial = 0; trial < 100; ++trial) {
        std::vector<CRect> rects;
        std::vector<CPointList> outlines;
        for (int k = count(rng); k > 0; --k) {
            const CRect r(500 - reach(rng), 500 - reach(rng), 500 + reach(rng), 500 + reach(rng));
            rects.push_back(r);
            auto pts = pieceops_test::rect_outline(r.left, r.top, r.right, r.bottom);
            pts.push_back(pts.front());
            outlines.emplace_back(pts);
        }
        SCOPED_TRACE("trial " + std::to_string(trial));
        CLineChainList out;
        ASSERT_EQ(JoinIntoChains(outlines, out), 1);
        EXPECT_DOUBLE_EQ(geometry::PolygonArea(FlattenChains(out)), union_area(rects));
    }
}

TEST(BufferProperty, SideChainsHoldOutlinesFoundByTheRandomRuns) {
    struct Row { const char* name; std::vector<CPoint> outline; CRect d; };
    const std::vector<Row> rows = {
        {"a zero side's end extended to meet its neighbour keeps its vertex",
         {{1961, 2332}, {1095, 2073}, {2094, 1676}, {2279, 1341}, {2536, 1426}, {2682, 1900}},
         {34, 11, 0, 24}},
        {"ray hits rounded off their chain are still found at a small unit scale",
         {{2510, 2648}, {2004, 2873}, {1565, 2690}, {1093, 2132}, {1114, 2027}, {1049, 1702},
          {1634, 1218}, {1690, 1124}, {1899, 1160}, {1988, 1078}, {2816, 1878}, {2866, 1992}},
         {55, 42, 1, 47}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPttnBufferCalc calc;
        const auto out = as_points(calc.CalcBySides(r.outline, r.d.left, r.d.top, r.d.right, r.d.bottom, 10));
        EXPECT_TRUE(pieceops_test::encloses(out, r.outline)) << describe(out);
    }
}

TEST(BufferProperty, BufferThatWouldCutThePieceFallsBackToSquareCorners) {
    // A spike ten units wide on the left: the side chains' offsets cross
    // far from their join and the trim cuts into the piece.
    const std::vector<CPoint> outline = {{2734, 2036}, {2665, 2484}, {2571, 2571}, {2026, 2874}, {1120, 2289},
                                         {1165, 2158}, {1155, 2159}, {1301, 2130}, {1640, 1173}, {2375, 1168}};
    const CRect d(52, 48, 16, 8);
    CPttnBufferCalc calc;
    const auto raw = as_points(calc.CalcBySides(outline, d.left, d.top, d.right, d.bottom, 100));
    ASSERT_FALSE(pieceops_test::encloses(raw, outline)) << "the side chains learnt to hold this one";
    const auto out = as_points(calc.Calc(outline, d, 100, 0));
    EXPECT_TRUE(pieceops_test::encloses(out, outline)) << describe(out);
    EXPECT_EQ(out, as_points(calc.Calc(outline, d, 100, 1)));
}

TEST(BufferProperty, GarmentLikeOutlinesGetTheirOwnConstruction) {
    // Gently wavy outlines like a piece's edge: neither construction needs
    // the fallback, and the buffer holds the outline.
    for (int n : {60, 240, 1000}) {
        for (double wave : {0.0, 0.05, 0.1}) {
            std::vector<CPoint> outline;
            for (int i = 0; i < n; ++i) {
                const double a = 2 * geometry::kPi * i / n;
                const double r = 30000 * (1 + wave * std::sin(7 * a));
                outline.emplace_back(geometry::RoundToInt(r * std::cos(a) * 1.5), geometry::RoundToInt(r * std::sin(a)));
            }
            for (int32_t pref : {0, 1}) {
                SCOPED_TRACE(std::to_string(n) + " vertices, wave " + std::to_string(wave) + ", preference " +
                             std::to_string(pref));
                const CRect d(300, 500, 200, 800);
                CPttnBufferCalc calc;
                const auto raw = pref == 1 ? calc.CalcRightAngle(outline, d.left, d.top, d.right, d.bottom)
                                           : calc.CalcBySides(outline, d.left, d.top, d.right, d.bottom, 100);
                EXPECT_TRUE(pieceops_test::encloses(as_points(raw), outline));
                const auto box = geometry::bound_rect_inclusive(as_points(calc.Calc(outline, d, 100, pref)));
                const auto inner = geometry::bound_rect_inclusive(outline);
                // Every side reaches its distance. Square corners may reach
                // further: the clean-up fills shallow pockets by extending
                // their edges.
                EXPECT_LE(box.left, inner.left - d.left + 2);
                EXPECT_LE(box.top, inner.top - d.top + 2);
                EXPECT_GE(box.right, inner.right + d.right - 2);
                EXPECT_GE(box.bottom, inner.bottom + d.bottom - 2);
                if (pref == 0) {
                    EXPECT_NEAR(box.left, inner.left - d.left, 2);
                    EXPECT_NEAR(box.top, inner.top - d.top, 2);
                    EXPECT_NEAR(box.right, inner.right + d.right, 2);
                    EXPECT_NEAR(box.bottom, inner.bottom + d.bottom, 2);
                }
            }
        }
    }
}

TEST(BufferProperty, OutlinesAtTheEdgeOfTheCoordinateRangeEnd) {
    const int32_t big = 2147483000;
    for (const auto& outline : std::vector<std::vector<CPoint>>{
             {{-big, -big}, {big, -big}, {big, big}, {-big, big}},
             {{big - 100, big - 100}, {big, big - 100}, {big, big}, {big - 100, big}},
             {{-big, 0}, {0, -big}, {big, 0}, {0, big}, {5, 5}},
             {{0, 0}, {100, 0}, {130, 20}, {100, 50}, {0, 50}}}) {
        SCOPED_TRACE(describe(outline));
        for (int32_t pref : {0, 1}) {
            CPttnBufferCalc calc;
            for (const CRect& d : {CRect(1000, 1000, 1000, 1000), CRect(INT32_MAX, 1, INT32_MAX / 2, 0)}) {
                const auto out = calc.Calc(outline, d, 100, pref);
                for (const CDblPoint& p : out)
                    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            }
        }
        std::vector<CPointList> lists = {CPointList(outline)};
        lists[0].AddTail(outline.front());
        CLineChainList chains;
        JoinIntoChains(lists, chains);
    }
}
