#include "engine/geometry/loop_removal.h"

#include <gtest/gtest.h>

#include <random>

#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {

struct Remover {
    Remover() { loop_remover_init(remover); }
    int run(const point_list_t& l, int closed = 1, int mode = 2) {
        loop_removal_options_t o;
        o.closed = closed;
        o.mode = mode;
        return remove_loops(remover, l, o);
    }
    loop_remover_t remover;
};

}  // namespace

TEST(LoopRemoval, SimpleOutlinesStay) {
    Remover r;
    const point_list_t square = make_list({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(r.run(square), 0);
    EXPECT_EQ(r.remover.work.points, square.points);
    EXPECT_EQ(r.run(make_list({{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}})), 1);
    EXPECT_EQ(r.remover.work.points, square.points);
    // A counter-clockwise outline without crossings comes back unchanged.
    const point_list_t ccw = make_list({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(r.run(ccw), 0);
    EXPECT_EQ(r.remover.work.points, ccw.points);
}

TEST(LoopRemoval, BowTieKeepsItsClockwiseLobe) {
    Remover r;
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(r.run(make_list({{0, 0}, {0, 100}, {140, 30}, {140, 70}}), 1, mode), 1);
        EXPECT_EQ(r.remover.work.points, (std::vector<point_t>{{0, 0}, {0, 100}, {100, 50}}));
    }
}

TEST(LoopRemoval, SmallLoopAtConcaveCornerIsCut) {
    // An L shape whose raw offset overshoots at the concave corner (100, 100)
    // and comes back: the overshoot forms a small loop.
    Remover r;
    const point_list_t raw = make_list({{0, 0}, {0, 200}, {110, 200}, {110, 90}, {90, 110}, {200, 110}, {200, 0}});
    EXPECT_EQ(r.run(raw), 1);
    const point_list_t& out = r.remover.work;
    EXPECT_EQ(outline_self_intersects(out.points, 1), 0);
    EXPECT_EQ(outline_is_clockwise(out.points), 1);
    EXPECT_EQ(out.points, (std::vector<point_t>{{0, 0}, {0, 200}, {110, 200}, {110, 110}, {200, 110}, {200, 0}}));
}

TEST(LoopRemoval, TouchingLobesArePulledApart) {
    Remover r;
    const point_list_t eight =
        make_list({{0, 0}, {0, 100}, {100, 100}, {100, 200}, {200, 200}, {200, 100}, {100, 100}, {100, 0}});
    EXPECT_EQ(r.run(eight), 1);
    const point_list_t& out = r.remover.work;
    EXPECT_EQ(outline_self_intersects(out.points, 1), 0);
    EXPECT_EQ(outline_is_clockwise(out.points), 1);
    // The leftmost way bridges the two lobes at the touching point.
    EXPECT_EQ(outline_area2(out.points), 20625u);
}

TEST(LoopRemoval, OpenPolylineLosesItsLoop) {
    Remover r;
    // Goes right, loops up and back down across itself, then on to the right.
    const point_list_t open = make_list({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, -50}, {200, -50}});
    EXPECT_EQ(r.run(open, 0), 1);
    EXPECT_EQ(r.remover.work.points, (std::vector<point_t>{{0, 0}, {50, 0}, {50, -50}, {200, -50}}));
}

TEST(LoopRemoval, RandomOutlinesBecomeSimpleAndClockwise) {
    std::mt19937 rng(1217);
    std::uniform_int_distribution<int32_t> coord(0, 1000);
    Remover r;
    outline_scanner_t scanner;
    scanner_init(scanner);
    int repaired = 0;
    for (int iter = 0; iter < 1500; ++iter) {
        const int n = 4 + iter % 40;
        point_list_t l;
        for (int i = 0; i < n; ++i) {
            // Every fourth outline snaps to a coarse grid: shared vertices,
            // collinear overlaps and touching points.
            const int32_t x = coord(rng), y = coord(rng);
            l.points.push_back(iter % 4 == 0 ? point_t{x / 250 * 250, y / 250 * 250} : point_t{x, y});
        }
        compute_bounds(l);
        SCOPED_TRACE(iter);
        r.run(l, 1, 1 + iter % 2);
        const point_list_t& out = r.remover.work;
        point_list_t cleaned = l;
        scan_outline(scanner, cleaned, 1);
        if (cleaned.count() < 3 || outline_self_intersects(cleaned.points, 1) == 0) {
            // Nothing to resolve: the input comes back cleaned, in its own orientation.
            EXPECT_EQ(out.points, cleaned.points);
            continue;
        }
        if (out.points.empty())
            continue;
        ++repaired;
        ASSERT_GE(out.count(), 3);
        EXPECT_EQ(outline_self_intersects(out.points, 1), 0);
        EXPECT_EQ(outline_is_clockwise(out.points), 1);
    }
    EXPECT_GT(repaired, 1000);
}
