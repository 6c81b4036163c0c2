#include "engine/geometry/intersection.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/geometry/sweep_kernels.h"

using namespace qlk;

namespace {

segment_t seg(point_t a, point_t b) {
    segment_t s;
    init_segment_with_length(s, a, b);
    return s;
}

// Reference: common point of two closed segments by exact 128-bit algebra.
bool reference_intersect(point_t a, point_t b, point_t c, point_t d) {
    auto orient = [](point_t p, point_t q, point_t r) {
        const __int128 v = static_cast<__int128>(int64_t{q.x} - p.x) * (int64_t{r.y} - p.y) -
                           static_cast<__int128>(int64_t{q.y} - p.y) * (int64_t{r.x} - p.x);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    auto on = [](point_t p, point_t q, point_t r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 != o2 && o3 != o4 && o1 * o2 <= 0 && o3 * o4 <= 0)
        return true;
    return (o1 == 0 && on(a, b, c)) || (o2 == 0 && on(a, b, d)) || (o3 == 0 && on(c, d, a)) || (o4 == 0 && on(c, d, b));
}

}  // namespace

TEST(Intersection, IntersectEdges) {
    rational_t ta, tb;
    EXPECT_EQ(intersect_edges(seg({0, 0}, {10, 0}), seg({5, -5}, {5, 5}), ta, tb), 1);
    EXPECT_EQ(ta.num, 50);
    EXPECT_EQ(ta.den, 100);
    EXPECT_EQ(tb.num, 50);
    EXPECT_EQ(tb.den, 100);
    EXPECT_EQ(intersect_edges(seg({0, 0}, {10, 10}), seg({20, 20}, {30, 30}), ta, tb), 0);
    EXPECT_EQ(ta.den, 0);
    EXPECT_EQ(intersect_edges(seg({0, 0}, {10, 10}), seg({0, 1}, {10, 11}), ta, tb), -1);

    point_t p;
    EXPECT_EQ(edge_intersection_point(seg({0, 0}, {10, 0}), seg({5, -5}, {5, 5}), p, ta, tb), 1);
    EXPECT_EQ(p, (point_t{5, 0}));
    // Nearly parallel long segments: their lines meet far away, where the
    // rounded points computed on the two lines land three units apart.
    EXPECT_EQ(edge_intersection_point(seg({-93546512, 67944372}, {81245394, -33492974}),
                                      seg({-93546509, 67944369}, {81245392, -33492974}), p, ta, tb),
              -2);
}

TEST(Intersection, SegmentsIntersect) {
    struct Row {
        const char* name;
        point_t a, b, c, d;
        int result;
    };
    for (const Row& r : {
             Row{"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1},
             Row{"t junction", {0, 0}, {10, 0}, {5, 0}, {5, 5}, 1},
             Row{"shared end", {0, 0}, {10, 0}, {10, 0}, {10, 7}, 1},
             Row{"collinear touching at one end", {0, 0}, {10, 10}, {10, 10}, {20, 20}, 1},
             Row{"collinear disjoint", {0, 0}, {10, 10}, {11, 11}, {20, 20}, 0},
             Row{"own reverse", {3, 4}, {9, 1}, {9, 1}, {3, 4}, 1},
             Row{"parallel apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0},
             Row{"vertical overlap", {0, 0}, {0, 10}, {0, 5}, {0, 20}, 1},
             Row{"miss by a unit", {0, 0}, {10, 10}, {6, 5}, {20, 5}, 0},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(segments_intersect(seg(r.a, r.b), seg(r.c, r.d)), r.result);
        EXPECT_EQ(segments_intersect(seg(r.c, r.d), seg(r.a, r.b)), r.result);
    }
}

TEST(Intersection, RandomSegmentsMatchReference) {
    std::mt19937 rng(99);
    for (int i = 0; i < 100000; ++i) {
        // Small grids make touching, collinear and shared ends common.
        const int32_t span = i % 2 ? 6 : (1 << 29);
        std::uniform_int_distribution<int32_t> c(-span, span);
        const point_t a{c(rng), c(rng)}, b{c(rng), c(rng)}, p{c(rng), c(rng)}, q{c(rng), c(rng)};
        if (a == b || p == q)
            continue;
        ASSERT_EQ(segments_intersect(seg(a, b), seg(p, q)) == 1, reference_intersect(a, b, p, q))
            << a.x << "," << a.y << " " << b.x << "," << b.y << " / " << p.x << "," << p.y << " " << q.x << "," << q.y;
    }
}

TEST(Intersection, BoxAndSweepOrder) {
    EXPECT_EQ(segment_crosses_box({-5, 5}, {15, 5}, {0, 0}, {10, 10}), 1);
    EXPECT_EQ(segment_crosses_box({-5, 20}, {15, 20}, {0, 0}, {10, 10}), 0);
    EXPECT_EQ(segments_parallel(seg({0, 0}, {0, 5}), seg({3, 3}, {3, 1})), 1);
    EXPECT_EQ(segments_parallel(seg({0, 0}, {2, 4}), seg({5, 5}, {6, 7})), 1);
    EXPECT_EQ(compare_sweep_edges(seg({0, 0}, {10, 10}), seg({3, 5}, {8, 0})), 2);
    EXPECT_EQ(compare_sweep_edges(seg({4, 0}, {4, 10}), seg({3, 5}, {8, 0})), 1);
}

TEST(Intersection, PointDistances) {
    rational_t t;
    const segment_t s = seg({0, 0}, {10, 10});
    struct Row {
        const char* name;
        rational_t in, out;
        uint64_t d2;
    };
    for (const Row& r : {Row{"negative", {-1, 2}, {0, 1}, 10}, Row{"beyond", {3, 2}, {1, 1}, 170},
                         Row{"negative parts", {2, -4}, {0, 1}, 10}, Row{"inside", {1, 2}, {1, 2}, 40}}) {
        SCOPED_TRACE(r.name);
        t = r.in;
        EXPECT_EQ(clamped_point_distance2(s, {3, -1}, t), r.d2);
        EXPECT_EQ(t.num, r.out.num);
        EXPECT_EQ(t.den, r.out.den);
    }
    const segment_t h = seg({0, 0}, {10, 0});
    EXPECT_EQ(point_segment_distance2(h, {5, 3}, &t), 9u);
    EXPECT_EQ(t.num, 5);
    EXPECT_EQ(t.den, 10);
    EXPECT_EQ(point_segment_distance2(h, {12, 0}, &t), 4u);
    EXPECT_EQ(t.num, 1);
    EXPECT_EQ(point_segment_distance2(seg({10, 0}, {0, 0}), {12, 0}, &t), 4u);
    EXPECT_EQ(t.num, 0);
    EXPECT_EQ(point_segment_distance2(seg({0, 0}, {0, 10}), {3, -4}, &t), 25u);
    EXPECT_EQ(point_segment_distance2(s, {0, 10}, &t), 50u);
    EXPECT_EQ(t.num, 100);
    EXPECT_EQ(t.den, 200);
    EXPECT_EQ(point_segment_distance2_dir({0, 0}, {10, 10}, 10, 10, {0, 10}), 50u);
    EXPECT_EQ(point_segment_distance2_dir({0, 0}, {0, 10}, 0, 10, {3, 14}), 25u);
    EXPECT_EQ(point_segment_distance2_dir({0, 0}, {10, 10}, 10, 10, {-3, -4}), 25u);
}

TEST(SweepKernels, SlantedPairs) {
    const sweep_edge_t e = make_sweep_edge({0, 0}, {10, 10}, 0, 0);
    point_t pts[2];
    edge_crossing_t ce, cf;
    // Crossing in the middle.
    EXPECT_EQ(cross_slanted_slanted(e, make_sweep_edge({0, 10}, {10, 0}, 0, 0), pts, &ce, &cf), 1);
    EXPECT_EQ(pts[0], (point_t{5, 5}));
    EXPECT_EQ(compare_rationals(ce.first, {1, 2}), 0);
    // Collinear, meeting only at one end point.
    EXPECT_EQ(cross_slanted_slanted(e, make_sweep_edge({10, 10}, {20, 20}, 0, 0), pts, &ce, &cf), 1);
    EXPECT_EQ(pts[0], (point_t{10, 10}));
    EXPECT_EQ(rational_is_one(ce.first), 1);
    // Collinear overlap: the start further right and the end further left.
    EXPECT_EQ(cross_slanted_slanted(e, make_sweep_edge({4, 4}, {30, 30}, 0, 0), pts, &ce, &cf), 2);
    EXPECT_EQ(pts[0], (point_t{4, 4}));
    EXPECT_EQ(pts[1], (point_t{10, 10}));
    EXPECT_EQ(compare_rationals(ce.first, {4, 10}), 0);
    EXPECT_EQ(rational_is_one(ce.second), 1);
    EXPECT_EQ(compare_rationals(cf.second, {6, 26}), 0);
    // Parallel lines.
    EXPECT_EQ(cross_slanted_slanted(e, make_sweep_edge({0, 1}, {10, 11}, 0, 0), pts, &ce, &cf), 0);
}

TEST(SweepKernels, AxisParallelPairs) {
    point_t pts[2];
    edge_crossing_t ce, cf;
    const sweep_edge_t h = make_sweep_edge({0, 5}, {10, 5}, 0, 0);
    EXPECT_EQ(cross_horizontal_slanted(h, make_sweep_edge({2, 0}, {8, 10}, 0, 0), pts, &ce, &cf), 1);
    EXPECT_EQ(pts[0], (point_t{5, 5}));
    EXPECT_EQ(compare_rationals(cf.first, {1, 2}), 0);
    // The slanted edge ends on the horizontal line.
    EXPECT_EQ(cross_horizontal_slanted(h, make_sweep_edge({3, 0}, {7, 5}, 0, 0), pts, &ce, &cf), 1);
    EXPECT_EQ(pts[0], (point_t{7, 5}));
    EXPECT_EQ(cross_horizontal_slanted(h, make_sweep_edge({12, 0}, {16, 5}, 0, 0), pts, &ce, &cf), 0);

    const sweep_edge_t v = make_sweep_edge({5, 0}, {5, 10}, 0, 0);
    EXPECT_EQ(cross_vertical_slanted(v, make_sweep_edge({0, 0}, {10, 10}, 0, 0), pts, &ce, &cf), 1);
    EXPECT_EQ(pts[0], (point_t{5, 5}));
    EXPECT_EQ(cross_vertical_horizontal(v, h, pts, &ce, &cf), 1);
    EXPECT_EQ(pts[0], (point_t{5, 5}));
    EXPECT_EQ(cross_horizontal_any(h, v, pts, &ce, &cf), 1);
    EXPECT_EQ(compare_rationals(ce.first, {5, 10}), 0);
    EXPECT_EQ(cross_horizontal_any(h, make_sweep_edge({6, 5}, {20, 5}, 0, 0), pts, &ce, &cf), 2);
    EXPECT_EQ(pts[0], (point_t{6, 5}));
    EXPECT_EQ(pts[1], (point_t{10, 5}));
    EXPECT_EQ(cross_horizontal_any(h, make_sweep_edge({10, 5}, {20, 5}, 0, 0), pts, &ce, &cf), 1);
    EXPECT_EQ(cross_vertical_vertical(v, make_sweep_edge({5, 7}, {5, 30}, 0, 0), pts, &ce, &cf), 2);
    EXPECT_EQ(pts[0], (point_t{5, 7}));
    EXPECT_EQ(pts[1], (point_t{5, 10}));
    EXPECT_EQ(horizontal_edge_ends(h, 5, pts, &ce), 2);
    EXPECT_EQ(horizontal_edge_ends(h, 6, pts, &ce), 0);
}

TEST(SweepKernels, NearnessUsesTheTruncatedThreshold) {
    sweep_edge_t e = make_sweep_edge({0, 0}, {10, 10}, 0, 0);
    e.threshold = 10.9f;
    EXPECT_EQ(point_near_sweep_edge(1, e, 0), 1);  // cross product 10
    e.dx = 11;
    e.max_x = 11;
    EXPECT_EQ(point_near_sweep_edge(0, e, 1), 0);  // cross product 11
    EXPECT_FLOAT_EQ(make_sweep_edge({0, 0}, {30, 40}, 0, 3).threshold, 150.0f);
    EXPECT_EQ(make_sweep_edge({0, 0}, {0, 40}, 0, 3).threshold, 0.0f);
}

TEST(SweepKernels, ProbesEmitWithTheFirstOffset) {
    probe_context_t ctx;
    ctx.first_offset = {100, 200};
    const sweep_edge_t a = make_sweep_edge({0, 0}, {10, 10}, 0, 0);
    probe_edge_pair(a, ctx, make_sweep_edge({0, 10}, {10, 0}, 0, 0));
    probe_edge_pair(a, ctx, make_sweep_edge({5, 5}, {20, 20}, 0, 0));                  // collinear overlap
    probe_edge_pair(make_sweep_edge({0, 4}, {10, 4}, 0, 0), ctx, a);                   // horizontal probe
    probe_edge_pair(make_sweep_edge({3, -5}, {3, 5}, 0, 0), ctx, a);                   // vertical probe
    probe_edge_pair(make_sweep_edge({0, 4}, {10, 4}, 0, 0), ctx, make_sweep_edge({6, 0}, {6, 9}, 0, 0));
    std::vector<point_t> got;
    for (const probe_point_t& p : ctx.output)
        got.push_back({p.x - 100, p.y - 200});
    EXPECT_EQ(got, (std::vector<point_t>{{5, 5}, {5, 5}, {10, 10}, {4, 4}, {3, 3}, {6, 4}}));
}
