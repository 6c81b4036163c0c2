#include "geometry/polygon.h"
#include "geometry/polyline.h"

#include <gtest/gtest.h>

#include "geometry/geometry_print.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace geometry;

namespace {
constexpr int32_t kBig = 2'000'000'000;
const std::vector<CPoint> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<CPoint> kDiamond{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
// An L with a concave corner at (5, 5).
const std::vector<CPoint> kEll{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
}  // namespace

TEST(Polygon, ExactPointInPolygon) {
    struct Row { const char* name; const std::vector<CPoint>* ring; CPoint p; int where; };
    const Row rows[] = {
        {"inside", &kSquare, {5, 5}, 1},
        {"outside", &kSquare, {15, 5}, -1},
        {"on a vertical edge", &kSquare, {10, 5}, 0},
        {"on a horizontal edge", &kSquare, {5, 0}, 0},
        {"on a vertex", &kSquare, {0, 0}, 0},
        {"ray through a vertex, inside", &kDiamond, {7, 5}, 1},
        {"ray through a vertex, outside", &kDiamond, {12, 5}, -1},
        {"left of a vertex at ray height", &kDiamond, {-1, 5}, -1},
        {"in the notch of the L", &kEll, {7, 7}, -1},
        {"on the concave corner", &kEll, {5, 5}, 0},
        {"inside the L's foot", &kEll, {7, 3}, 1},
        {"ray along the L's inner edge", &kEll, {2, 5}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(point_in_polygon(r.ring->data(), r.ring->size(), r.p), r.where);
        EXPECT_EQ(PtInPointList(r.p.x, r.p.y, CPointList(*r.ring)), r.where);
    }
    const std::vector<CPoint> huge{{-kBig, -kBig}, {kBig, -kBig}, {kBig, kBig}, {-kBig, kBig}};
    EXPECT_EQ(point_in_polygon(huge.data(), huge.size(), {kBig - 1, kBig - 1}), 1);
    EXPECT_EQ(point_in_polygon(huge.data(), huge.size(), {kBig, 0}), 0);
    const std::vector<CPoint> sliver{{-kBig, -kBig}, {kBig, kBig - 1}, {kBig, kBig}};
    // The long edge passes half a unit below these lattice points.
    EXPECT_EQ(point_in_polygon(sliver.data(), sliver.size(), {0, 0}), 0);  // on the closing diagonal
    EXPECT_EQ(point_in_polygon(sliver.data(), sliver.size(), {1, 0}), -1);
    EXPECT_EQ(point_in_polygon(sliver.data(), sliver.size(), {2, 1}), -1);
    const std::vector<CPoint> two{{0, 0}, {4, 4}};
    EXPECT_EQ(point_in_polygon(two.data(), two.size(), {2, 2}), 0);
    EXPECT_EQ(point_in_polygon(two.data(), two.size(), {2, 3}), -1);
}

TEST(Polygon, LenientPickTest) {
    struct Row { const char* name; CPoint p; int in; };
    for (const Row& r : {Row{"inside", {5, 5}, 1}, Row{"vertex", {10, 10}, 1}, Row{"3 units off an edge", {13, 5}, 1},
                         Row{"4 units off", {14, 5}, 0}, Row{"far", {50, 50}, 0}, Row{"just inside the corner", {1, 9}, 1}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PtInPointList(r.p, CPointList(kSquare)), r.in);
        EXPECT_EQ(PtInPointList(r.p, kSquare.data(), static_cast<int>(kSquare.size())), r.in);
    }
    // The ray runs at y + 0.5, so a vertex at the point's own height is never hit.
    const std::vector<CPoint> big_diamond{{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    EXPECT_EQ(PtInPointList(CPoint(60, 50), big_diamond.data(), 4), 1);
    EXPECT_EQ(PtInPointList(CPoint(-10, 50), big_diamond.data(), 4), 0);
    EXPECT_EQ(PtInPointList(CPoint(1, 1), CPointList{{0, 0}, {5, 5}}), 0);  // fewer than 3 points
}

TEST(Polygon, PointListsOverlap) {
    struct Row { const char* name; std::vector<CPoint> other; bool overlap; };
    const Row rows[] = {
        {"crossing", {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true},
        {"sharing an edge", {{10, 0}, {20, 0}, {20, 10}, {10, 10}}, true},
        {"touching at a corner", {{10, 10}, {20, 10}, {20, 20}}, true},
        {"inside", {{2, 2}, {4, 2}, {4, 4}}, true},
        {"around", {{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}, true},
        {"apart, boxes meet", {{11, 0}, {20, 9}, {11, 9}}, false},
        {"apart", {{30, 30}, {40, 30}, {40, 40}}, false},
        {"in the notch of the L", {{6, 6}, {9, 6}, {9, 9}}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const CPointList mine(r.name == std::string("in the notch of the L") ? kEll : kSquare);
        EXPECT_EQ(PointListsOverlap(mine, CPointList(r.other)), r.overlap);
        EXPECT_EQ(PointListsOverlap(CPointList(r.other), mine), r.overlap);
    }
}

TEST(Polygon, ProperCrossingIgnoresContact) {
    EXPECT_TRUE(outlines_cross_properly(kSquare, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
    EXPECT_FALSE(outlines_cross_properly(kSquare, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}));  // shared edge
    EXPECT_FALSE(outlines_cross_properly(kSquare, {{10, 5}, {20, 0}, {20, 10}}));            // vertex on edge
    EXPECT_FALSE(outlines_cross_properly(kSquare, {{2, 2}, {4, 2}, {4, 4}}));
}

TEST(Polygon, ExactAndLenientAgreeAwayFromEdges) {
    // Two independent crossing rules (ray at y, ray at y + 0.5) must agree on
    // every point clearly off the boundary of random star-shaped outlines.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> radius(20.0, 100.0);
    for (int round = 0; round < 20; ++round) {
        std::vector<CPoint> ring;
        for (int i = 0; i < 24; ++i) {
            const double a = 2 * 3.141592653589793 * i / 24;
            const double r = radius(rng);
            ring.emplace_back(static_cast<int32_t>(std::lround(r * std::cos(a))), static_cast<int32_t>(std::lround(r * std::sin(a))));
        }
        CPointList closed(ring);
        closed.AddTail(ring.front());
        for (int y = -105; y <= 105; y += 3) {
            for (int x = -105; x <= 105; x += 3) {
                const CPoint p(x, y);
                if (DistPointToPolylineEx(p, closed) <= 3.5)
                    continue;
                SCOPED_TRACE(::testing::Message() << "round " << round << " at " << x << "," << y);
                EXPECT_EQ(point_in_polygon(ring.data(), ring.size(), p) == 1,
                          PtInPointList(p, ring.data(), static_cast<int>(ring.size())) == 1);
            }
        }
    }
}
