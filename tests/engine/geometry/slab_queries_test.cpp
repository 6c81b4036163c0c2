#include "engine/geometry/slab_queries.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/geometry/intersection.h"
#include "engine/geometry/overlap.h"

using namespace qlk;

namespace {

slab_outline_t slabs_of(std::vector<point_t> pts, int32_t tolerance = 0, int open = 0) {
    slab_outline_t out;
    out.points = std::move(pts);
    monotone_builder_t b;
    b.target = &out;
    b.open = open;
    b.measure = 1;
    b.tolerance = tolerance;
    monotone_build(b);
    return out;
}

edge_list_t polygon(std::vector<point_t> pts) {
    edge_list_t e;
    copy_polygon(e, pts);
    return e;
}

std::vector<point_t> rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};  // clockwise
}

}  // namespace

TEST(Monotone, ChainsOfSimpleOutlines) {
    const slab_outline_t r = slabs_of(rect(0, 0, 10, 5));
    ASSERT_EQ(r.slabs.size(), 2u);
    for (const slab_t& s : r.slabs) {
        EXPECT_EQ(s.min_x, 0);
        EXPECT_EQ(s.max_x, 10);
        for (const sweep_edge_t& e : s.edges)
            EXPECT_GE(e.dx, 0);
    }
    EXPECT_EQ(r.max_x, 10);
    EXPECT_EQ(r.max_y, 5);

    // A notch in the top side reverses x twice more.
    const slab_outline_t notch = slabs_of({{0, 0}, {0, 10}, {6, 10}, {3, 5}, {8, 5}, {10, 10}, {10, 0}});
    EXPECT_EQ(notch.slabs.size(), 4u);
    for (size_t i = 1; i < notch.slabs.size(); ++i)
        EXPECT_LE(notch.slabs[i - 1].min_x, notch.slabs[i].min_x);

    const slab_outline_t open = slabs_of({{0, 0}, {5, 5}, {5, 9}, {20, 0}}, 0, 1);
    ASSERT_EQ(open.slabs.size(), 1u);
    EXPECT_EQ(open.slabs[0].edges.size(), 3u);

    const slab_outline_t tol = slabs_of({{0, 0}, {0, 40}, {30, 0}}, 3);
    for (const slab_t& s : tol.slabs) {
        for (const sweep_edge_t& e : s.edges)
            EXPECT_FLOAT_EQ(e.threshold, e.slanted() ? 150.0f : 0.0f);
    }
}

TEST(Monotone, EdgesNameTheirOutlineEdge) {
    const slab_outline_t notch = slabs_of({{0, 0}, {0, 10}, {6, 10}, {3, 5}, {8, 5}, {10, 10}, {10, 0}});
    std::vector<int> seen(notch.points.size(), 0);
    for (const slab_t& s : notch.slabs) {
        for (const sweep_edge_t& e : s.edges) {
            const int i = slab_edge_index(notch, s, e);
            ++seen[static_cast<size_t>(i)];
            const point_t a = notch.points[static_cast<size_t>(i)];
            const point_t b = notch.points[(static_cast<size_t>(i) + 1) % notch.points.size()];
            EXPECT_EQ(std::min(a.x, b.x), e.x);
            EXPECT_EQ(std::max(a.x, b.x), e.max_x);
        }
    }
    EXPECT_EQ(seen, std::vector<int>(notch.points.size(), 1));
}

TEST(SlabQueries, NearnessAndDistance) {
    const slab_outline_t sq = slabs_of(rect(0, 0, 100, 100));
    EXPECT_EQ(point_near_slab_outline(sq, 0, 50, 0), 0);  // strict boxes
    EXPECT_EQ(point_near_slab_outline(sq, 0, 50, 1), 1);
    EXPECT_EQ(point_near_slab_outline(sq, 50, 50, 10), 0);

    point_list_t pl;
    pl.points = rect(0, 0, 100, 100);
    std::vector<segment_t> edges;
    build_segments(pl, 1, edges);
    point_distance_context_t ctx;
    ctx.edges = &edges;
    ctx.outline = &sq;
    EXPECT_DOUBLE_EQ(point_outline_distance(ctx, {0, 40}), 0.0);
    EXPECT_DOUBLE_EQ(point_outline_distance(ctx, {103, 40}), -3.0);
    EXPECT_DOUBLE_EQ(point_outline_distance(ctx, {50, 30}), 30.0);
    EXPECT_EQ(ctx.hint, 3);  // the bottom edge (100,0) -> (0,0)
}

TEST(SlabQueries, CrossingsBetweenOutlines) {
    const slab_outline_t a = slabs_of(rect(0, 0, 10, 10));
    const slab_outline_t b = slabs_of(rect(0, 0, 10, 10));
    probe_context_t ctx;
    collect_edges_in_range(ctx, a, {5, 5}, b, {-100, -100}, {0, 0});
    std::vector<point_t> got;
    for (const probe_point_t& p : ctx.output)
        got.push_back({p.x, p.y});
    std::sort(got.begin(), got.end(), [](point_t l, point_t r) { return l.x != r.x ? l.x < r.x : l.y < r.y; });
    got.erase(std::unique(got.begin(), got.end()), got.end());
    EXPECT_EQ(got, (std::vector<point_t>{{5, 10}, {10, 5}}));

    // first_crossing_edge ignores crossings at the ends of the edge.
    const slab_outline_t sq = slabs_of(rect(0, 0, 10, 10));
    EXPECT_EQ(first_crossing_edge(sq, make_sweep_edge({10, 5}, {20, 5}, 0, 0)), -1);
    EXPECT_EQ(first_crossing_edge(sq, make_sweep_edge({5, 5}, {20, 5}, 0, 0)), 2);
    EXPECT_EQ(first_crossing_edge(sq, make_sweep_edge({5, 5}, {8, 6}, 0, 0)), -1);

    probe_context_t one;
    edge_outline_crossings(one, sq, make_sweep_edge({-5, 5}, {20, 5}, 0, 0));
    EXPECT_EQ(one.output.size(), 2u);
}

TEST(SlabQueries, RandomClassificationMatchesPointInPolygon) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(0, 60);
    point_class_scratch_t scratch;
    scratch.tolerance = 0;
    int checked = 0;
    for (int iter = 0; iter < 300; ++iter) {
        // Star-shaped and clockwise: decreasing angle around (30, 30).
        point_list_t poly;
        const int n = 3 + iter % 12;
        for (int i = 0; i < n; ++i) {
            const double t = -2 * 3.14159265358979 * i / n;
            const double r = 5 + static_cast<double>(rng() % 25);
            poly.points.push_back({30 + static_cast<int32_t>(std::lround(r * std::cos(t))),
                                   30 + static_cast<int32_t>(std::lround(r * std::sin(t)))});
        }
        compute_bounds(poly);
        if (outline_self_intersects(poly.points, 1) || outline_area2(poly.points) == 0)
            continue;
        const slab_outline_t s = slabs_of(poly.points);
        for (int k = 0; k < 50; ++k) {
            const point_t p{coord(rng), coord(rng)};
            const int reference = point_in_polygon(poly, p);
            if (reference == 0)
                continue;
            ++checked;
            ASSERT_EQ(point_class_tolerant(s, scratch, p.x, p.y), reference)
                << "iteration " << iter << " point " << p.x << "," << p.y;
        }
    }
    EXPECT_GT(checked, 5000);
}

TEST(Overlap, ClassifyWithTolerance) {
    const slab_outline_t sq = slabs_of(rect(0, 0, 100, 100));
    const slab_outline_t diamond = slabs_of({{0, 50}, {50, 100}, {100, 50}, {50, 0}});
    point_class_scratch_t s;
    struct Row {
        const char* name;
        const slab_outline_t* outline;
        int32_t tolerance;
        point_t p;
        int result;
    };
    for (const Row& r : {
             Row{"inside", &sq, 0, {50, 50}, 1},
             Row{"outside", &sq, 0, {150, 50}, 2},
             Row{"near the right side", &sq, 5, {103, 50}, 0},
             Row{"near the top", &sq, 5, {50, 97}, 0},
             Row{"on a slanted edge", &diamond, 0, {25, 75}, 0},
             Row{"on a slanted edge, tolerant", &diamond, 7, {25, 75}, 0},
             Row{"above the top vertex", &diamond, 0, {50, 120}, 2},
             Row{"below the top vertex", &diamond, 0, {50, 90}, 1},
             Row{"above the bottom vertex only", &diamond, 0, {50, 99}, 1},
             Row{"left of the left vertex", &diamond, 0, {-10, 50}, 2},
         }) {
        SCOPED_TRACE(r.name);
        s.tolerance = r.tolerance;
        EXPECT_EQ(point_class_tolerant(*r.outline, s, r.p.x, r.p.y), r.result);
    }
}

TEST(Overlap, AreaOfSquares) {
    struct Row {
        const char* name;
        std::vector<point_t> a, b;
        int64_t area;
    };
    for (const Row& r : {
             Row{"identical", rect(0, 0, 10, 10), rect(0, 0, 10, 10), 100},
             Row{"strip", rect(0, 0, 10, 10), rect(5, 0, 15, 10), 50},
             Row{"shared edge", rect(0, 0, 10, 10), rect(10, 0, 20, 10), 0},
             Row{"disjoint", rect(0, 0, 10, 10), rect(30, 30, 40, 40), 0},
             Row{"contained", rect(0, 0, 100, 100), rect(20, 30, 50, 40), 300},
             Row{"diamond in square", rect(0, 0, 100, 100), {{0, 50}, {50, 100}, {100, 50}, {50, 0}}, 5000},
             Row{"triangles crossing", {{0, 0}, {0, 20}, {20, 0}}, {{0, 0}, {20, 20}, {20, 0}}, 100},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(overlap_area(polygon(r.a), polygon(r.b)), r.area);
        EXPECT_EQ(overlap_area(polygon(r.b), polygon(r.a)), r.area);
    }
}

TEST(Overlap, RandomRectilinearShapesMatchCellCount) {
    // L shapes and rectangles on a grid: every crossing is at an integer
    // point, so the area is exact and symmetric.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> c(0, 30);
    auto shape = [&](bool l_shape) {
        int32_t x0 = c(rng), x1 = c(rng), y0 = c(rng), y1 = c(rng);
        if (x0 > x1)
            std::swap(x0, x1);
        if (y0 > y1)
            std::swap(y0, y1);
        x1 += 2;
        y1 += 2;
        if (!l_shape)
            return rect(x0, y0, x1, y1);
        const int32_t xm = x0 + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(x1 - x0 - 1));
        const int32_t ym = y0 + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(y1 - y0 - 1));
        return std::vector<point_t>{{x0, y0}, {x0, y1}, {xm, y1}, {xm, ym}, {x1, ym}, {x1, y0}};
    };
    for (int iter = 0; iter < 2000; ++iter) {
        const std::vector<point_t> a = shape(iter % 2 == 0), b = shape(iter % 3 == 0);
        // Reference: unit cells whose centres lie inside both shapes,
        // tested on the shapes doubled so that the centres are integers.
        point_list_t sa, sb;
        for (const point_t p : a)
            sa.points.push_back({2 * p.x, 2 * p.y});
        for (const point_t p : b)
            sb.points.push_back({2 * p.x, 2 * p.y});
        compute_bounds(sa);
        compute_bounds(sb);
        int64_t cells = 0;
        for (int32_t x = 0; x < 34; ++x) {
            for (int32_t y = 0; y < 34; ++y) {
                const point_t centre{2 * x + 1, 2 * y + 1};
                if (point_in_polygon(sa, centre) == 1 && point_in_polygon(sb, centre) == 1)
                    ++cells;
            }
        }
        SCOPED_TRACE(iter);
        ASSERT_EQ(overlap_area(polygon(a), polygon(b)), cells);
        ASSERT_EQ(overlap_area(polygon(b), polygon(a)), cells);
    }
}
