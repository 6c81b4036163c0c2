#include "geometry/clip.h"
#include "geometry/overlap_check.h"
#include "geometry/overlap_polygon.h"
#include "geometry/polygon.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {
using Points = std::vector<CPoint>;

Points box(int l, int t, int r, int b) {
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

COverlapPolygon polygon(const Points& p) {
    COverlapPolygon poly;
    poly.SetPoints(p);
    return poly;
}
}  // namespace

TEST(OverlapPolygon, AllowanceFromMillimetres) {
    EXPECT_EQ(geometry::overlap_allowance(0.0), 21);
    EXPECT_EQ(geometry::overlap_allowance(1.5), 171);
}

TEST(OverlapPolygon, OverlapsBeyondTheAllowance) {
    const int32_t a = 21;
    const Points base = box(0, 0, 1000, 1000);
    struct Row { const char* name; Points other; bool overlaps; };
    const Row rows[] = {
        {"apart", box(2000, 0, 3000, 1000), false},
        {"sharing an edge", box(1000, 0, 2000, 1000), false},
        {"overlap of 10, within the allowance", box(990, 100, 2000, 900), false},
        {"overlap of 21 in x", box(979, 100, 2000, 900), false},
        {"overlap of 22 in x", box(978, 100, 2000, 900), true},
        {"deep overlap", box(500, 500, 1500, 1500), true},
        {"inside, no crossing", box(100, 100, 200, 200), true},
        {"around, no crossing", box(-100, -100, 1100, 1100), true},
        {"touching inside along an edge", box(0, 100, 200, 200), true},
        {"corner to corner", box(1000, 1000, 2000, 2000), false},
        {"vertex on the edge, pointing in", {{1000, 500}, {1500, 400}, {1500, 600}}, false},
    };
    const COverlapPolygon p = polygon(base);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const COverlapPolygon q = polygon(r.other);
        EXPECT_EQ(p.Overlaps(q, a), r.overlaps);
        EXPECT_EQ(q.Overlaps(p, a), r.overlaps);
    }
    COverlapPolygon empty;
    EXPECT_FALSE(p.Overlaps(empty, a));
}

TEST(OverlapPolygon, BoundAndPointTest) {
    COverlapPolygon p = polygon({{5, 7}, {20, -3}, {9, 30}});
    EXPECT_EQ(p.GetBound(), CRect(5, -3, 20, 30));
    EXPECT_EQ(p.PtInPolygon(10, 10), 1);
    EXPECT_EQ(p.PtInPolygon(5, 7), 0);
    EXPECT_EQ(p.PtInPolygon(0, 0), -1);
    p.Clear();
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(p.GetBound(), CRect());
    p.SetPoints(nullptr, 0);
    EXPECT_EQ(p.GetCount(), 0);
}

TEST(Clip, IntersectionRegions) {
    auto regions = geometry::intersect_outlines(box(0, 0, 100, 100), box(50, 20, 150, 60));
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].size(), 4u);
    // A U-shape over a bar gives two separate regions.
    const Points u{{0, 0}, {30, 0}, {30, 80}, {70, 80}, {70, 0}, {100, 0}, {100, 100}, {0, 100}};
    regions = geometry::intersect_outlines(u, box(-10, 40, 110, 60));
    EXPECT_EQ(regions.size(), 2u);
    EXPECT_TRUE(geometry::intersect_outlines(box(0, 0, 10, 10), box(10, 0, 20, 10)).empty());  // touching
    regions = geometry::intersect_outlines(box(0, 0, 10, 10), box(0, 0, 10, 10));                // identical
    ASSERT_EQ(regions.size(), 1u);
    regions = geometry::intersect_outlines(box(0, 0, 100, 100), box(20, 20, 40, 40));  // contained
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].size(), 4u);
}

TEST(OverlapCheck, DepthsCodesAndMarkerEdges) {
    const CRect marker(0, 0, 10000, 5000);
    struct Row { const char* name; Points outline; std::vector<Points> others; int start; int result; };
    const Row rows[] = {
        {"alone inside the marker", box(100, 100, 500, 500), {}, 0, 0},
        {"start value kept", box(100, 100, 500, 500), {}, 7, 7},
        {"leaves the top by 30", box(100, -30, 500, 500), {}, 0, 30},
        {"leaves the end by 12", box(9600, 100, 10012, 500), {}, 0, 12},
        {"strip overlap of 40", box(100, 100, 500, 500), {box(460, 0, 900, 900)}, 0, 40},
        {"deepest of two", box(100, 100, 500, 500), {box(460, 0, 900, 900), box(0, 400, 900, 900)}, 0, 100},
        {"the piece inside another", box(100, 100, 200, 300), {box(0, 0, 900, 900)}, 0, 100},
        {"another piece covered", box(100, 100, 500, 500), {box(200, 200, 300, 300)}, 0, COverlapCheck::kCovered},
        {"just touching", box(100, 100, 500, 500), {box(500, 100, 900, 500)}, 0, 0},
        {"boxes apart", box(100, 100, 500, 500), {box(600, 100, 900, 500)}, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        COverlapCheck check;
        check.SetOutlines(r.outline, r.others, marker);
        EXPECT_EQ(check.FindOverlapRegions(r.start), r.result);
    }
}

TEST(Clip, MatchesRectangleIntersectionOnRandomPairs) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(0, 40);
    int overlapping = 0;
    for (int round = 0; round < 300; ++round) {
        int l1 = coord(rng), t1 = coord(rng), l2 = coord(rng), t2 = coord(rng);
        const int r1 = l1 + 1 + coord(rng), b1 = t1 + 1 + coord(rng);
        const int r2 = l2 + 1 + coord(rng), b2 = t2 + 1 + coord(rng);
        SCOPED_TRACE(::testing::Message() << "(" << l1 << "," << t1 << "," << r1 << "," << b1 << ") & (" << l2 << ","
                                          << t2 << "," << r2 << "," << b2 << ")");
        const auto regions = geometry::intersect_outlines(box(l1, t1, r1, b1), box(l2, t2, r2, b2));
        const int il = std::max(l1, l2), it = std::max(t1, t2), ir = std::min(r1, r2), ib = std::min(b1, b2);
        if (il >= ir || it >= ib) {
            EXPECT_TRUE(regions.empty());
            continue;
        }
        ++overlapping;
        ASSERT_EQ(regions.size(), 1u);
        double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
        for (const CDblPoint& p : regions[0]) {
            minx = std::min(minx, p.x);
            maxx = std::max(maxx, p.x);
            miny = std::min(miny, p.y);
            maxy = std::max(maxy, p.y);
        }
        EXPECT_EQ(minx, il);
        EXPECT_EQ(maxx, ir);
        EXPECT_EQ(miny, it);
        EXPECT_EQ(maxy, ib);
    }
    EXPECT_GT(overlapping, 50);  // the sample exercises the overlapping case
}

TEST(Clip, RegionAreaMatchesAGridCountOnStarShapes) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> radius(300.0, 1000.0);
    std::uniform_int_distribution<int> shift(-900, 900);
    const auto star = [&](int cx, int cy) {
        Points ring;
        for (int i = 0; i < 30; ++i) {
            const double a = 2 * 3.141592653589793 * i / 30;
            const double r = radius(rng);
            ring.emplace_back(cx + static_cast<int>(std::lround(r * std::cos(a))), cy + static_cast<int>(std::lround(r * std::sin(a))));
        }
        return ring;
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const Points a = star(0, 0), b = star(shift(rng), shift(rng));
        double area = 0;
        for (const auto& region : geometry::intersect_outlines(a, b)) {
            double twice = 0;
            for (std::size_t k = 0; k < region.size(); ++k) {
                const CDblPoint& p = region[k];
                const CDblPoint& q = region[(k + 1) % region.size()];
                twice += p.x * q.y - q.x * p.y;
            }
            EXPECT_GT(twice, 0);  // positive orientation
            area += twice / 2;
        }
        const int step = 10;
        double counted = 0;
        for (int y = -2000; y <= 2000; y += step) {
            for (int x = -2000; x <= 2000; x += step) {
                if (geometry::point_in_polygon(a.data(), a.size(), {x, y}) > 0 &&
                    geometry::point_in_polygon(b.data(), b.size(), {x, y}) > 0)
                    counted += step * step;
            }
        }
        EXPECT_NEAR(area, counted, 0.03 * counted + 5000);
    }
}

TEST(Clip, SurvivesDegenerateAndSelfCrossingInput) {
    // Tiny coordinates give many shared vertices, collinear runs and repeated
    // points; the result must stay well formed whatever comes in.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(0, 6);
    std::uniform_int_distribution<int> size(1, 9);
    for (int round = 0; round < 2000; ++round) {
        Points a(static_cast<std::size_t>(size(rng))), b(static_cast<std::size_t>(size(rng)));
        for (CPoint& p : a)
            p = CPoint(coord(rng), coord(rng));
        for (CPoint& p : b)
            p = CPoint(coord(rng), coord(rng));
        for (const auto& region : geometry::intersect_outlines(a, b)) {
            ASSERT_GE(region.size(), 3u);
            for (const CDblPoint& p : region) {
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
                ASSERT_GE(p.x, -0.001);
                ASSERT_LE(p.x, 6.001);
            }
        }
        COverlapCheck check;
        check.SetOutlines(a, {b}, CRect(0, 0, 6, 6));
        const int r = check.FindOverlapRegions(0);
        ASSERT_GE(r, COverlapCheck::kNoRegion);
        ASSERT_LE(r, 6);
    }
}
