#include "engine/geometry/edge_list_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/geometry/pair_outline.h"

namespace {

using qlk::point_t;

qlk::edge_list_t prepared(const std::vector<point_t>& pts) {
    qlk::edge_list_t l;
    qlk::copy_polygon(l, pts);
    qlk::polygon_prepare(l);
    return l;
}

std::vector<point_t> start_points(const qlk::edge_list_t& l) {
    std::vector<point_t> out;
    for (const qlk::edge_t& e : l.edges)
        out.push_back({e.x1, e.y1});
    return out;
}

TEST(EdgeListOps, TranslateByZeroChangesNothing) {
    qlk::edge_list_t l = prepared({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    const qlk::edge_list_t before = l;
    qlk::translate_edge_list(l, 0, 0);
    ASSERT_EQ(l.edges.size(), before.edges.size());
    for (size_t i = 0; i < l.edges.size(); ++i) {
        EXPECT_EQ(l.edges[i].x1, before.edges[i].x1);
        EXPECT_EQ(l.edges[i].max_y, before.edges[i].max_y);
    }
    EXPECT_EQ(l.min_x, before.min_x);
    EXPECT_EQ(l.max_y, before.max_y);
    qlk::translate_edge_list(l, 5, -3);
    EXPECT_EQ(l.edges[2].x2, before.edges[2].x2 + 5);
    EXPECT_EQ(l.edges[2].min_y, before.edges[2].min_y - 3);
    EXPECT_EQ(l.max_x, before.max_x + 5);
}

TEST(EdgeListOps, MirrorAndTurn) {
    qlk::edge_list_t l;
    qlk::copy_polygon(l, std::vector<point_t>{{1, 10}, {2, 20}, {3, 30}});
    qlk::orientation_t o;
    o.mirror_mode = 1;
    o.twice_pivot_x = 10;
    qlk::mirror_edge_points(l, o);
    // Reversed, x mirrored, y moved with the reversal unmirrored.
    EXPECT_EQ(start_points(l), (std::vector<point_t>{{7, 30}, {8, 20}, {9, 10}}));
    o.mirror_mode = 3;
    o.twice_pivot_y = 0;
    qlk::mirror_edge_points(l, o);
    EXPECT_EQ(start_points(l), (std::vector<point_t>{{3, -30}, {2, -20}, {1, -10}}));

    qlk::edge_list_t r;
    qlk::copy_polygon(r, std::vector<point_t>{{10, 0}, {-3, 0}});
    qlk::orientation_t turn;
    turn.rotation = 900000;
    turn.cos = 0;
    turn.sin = 1;
    qlk::transform_edge_points(r, turn);
    EXPECT_EQ(start_points(r), (std::vector<point_t>{{0, 10}, {0, -3}}));
    turn.tx = 0.5;  // 0.5 and -0.5 round away from zero
    turn.ty = -0.5;
    qlk::transform_edge_points(r, turn);
    EXPECT_EQ(start_points(r), (std::vector<point_t>{{-10, -1}, {4, -1}}));
    qlk::edge_points_bounds(r);
    EXPECT_EQ(r.min_x, -10);
    EXPECT_EQ(r.max_x, 4);
    EXPECT_EQ(r.min_y, -1);
    EXPECT_EQ(r.max_y, -1);
}

TEST(EdgeListOps, CopyKeepsLinksByIndex) {
    const qlk::edge_list_t s = prepared({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    qlk::edge_list_t c = s;
    for (qlk::edge_t& e : c.edges)
        e.link = -7;
    EXPECT_TRUE(qlk::fix_edge_links(c, s));
    for (size_t i = 0; i < c.edges.size(); ++i)
        EXPECT_EQ(c.edges[i].link, s.edges[i].link);
    EXPECT_EQ(c.first_linked, s.first_linked);
    qlk::edge_list_t shorter;
    EXPECT_FALSE(qlk::fix_edge_links(shorter, s));
}

TEST(EdgeListOps, IntervalIntersection) {
    struct Case {
        std::vector<qlk::interval_t> a, b, out;
    };
    const Case cases[] = {
        {{{0, 10}}, {{10, 20}}, {{10, 10}}},
        {{{0, 5}}, {{6, 9}}, {}},
        {{}, {{0, 1}}, {}},
        {{{0, 10}, {20, 30}}, {{5, 25}}, {{5, 10}, {20, 25}}},
        // The scan of b stops once the whole of a's interval is covered.
        {{{2, 3}}, {{0, 5}, {1, 4}}, {{2, 3}}},
        {{{0, 10}}, {{1, 2}, {4, 5}}, {{1, 2}, {4, 5}}},
    };
    std::vector<qlk::interval_t> out{{9, 9}};
    for (const Case& c : cases) {
        qlk::intersect_interval_lists(out, c.a, c.b);
        EXPECT_EQ(out, c.out);
    }
}

TEST(EdgeListOps, SegmentLineParameter) {
    int64_t n = 0, d = 0;
    qlk::segment_line_parameter({0, 0}, {10, 0}, {0, 5}, {10, 5}, n, d);
    EXPECT_EQ(d, 0);
    qlk::segment_line_parameter({0, 0}, {10, 0}, {3, -5}, {3, 15}, n, d);
    EXPECT_GT(d, 0);
    EXPECT_EQ(n * 4, d);  // crosses a quarter of the way along
    qlk::segment_line_parameter({0, 0}, {10, 0}, {3, 15}, {3, -5}, n, d);
    EXPECT_GT(d, 0);
    EXPECT_EQ(n * 4, d * 3);
}

TEST(EdgeListOps, OverlapAreaBasics) {
    const qlk::edge_list_t a = prepared({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    const qlk::edge_list_t far = prepared({{100, 0}, {100, 10}, {110, 10}, {110, 0}});
    const qlk::edge_list_t l = prepared({{0, 0}, {0, 40}, {10, 40}, {10, 10}, {30, 10}, {30, 0}});
    EXPECT_EQ(qlk::edge_lists_overlap_area2(a, far), 0);
    EXPECT_EQ(qlk::edge_lists_overlap_area2(a, a), 200);
    EXPECT_EQ(qlk::edge_lists_overlap_area2(l, l), 1200);
    EXPECT_EQ(qlk::overlap_area(l, l), 600);
    EXPECT_EQ(qlk::edge_lists_overlap_area2(a, l), 200);
}

// Exact enough for these coordinates: a convex clip window in long double.
using fpoint = std::pair<long double, long double>;

long double clip_area(const std::vector<point_t>& subject, const std::vector<point_t>& window) {
    std::vector<fpoint> poly;
    for (point_t p : subject)
        poly.push_back({p.x, p.y});
    const size_t m = window.size();
    for (size_t i = 0; i < m && !poly.empty(); ++i) {
        const fpoint a{window[i].x, window[i].y}, b{window[(i + 1) % m].x, window[(i + 1) % m].y};
        // Clockwise window: inside is to the right of a -> b.
        auto side = [&](fpoint p) {
            return (b.first - a.first) * (p.second - a.second) - (b.second - a.second) * (p.first - a.first);
        };
        std::vector<fpoint> out;
        for (size_t k = 0; k < poly.size(); ++k) {
            const fpoint p = poly[k], q = poly[(k + 1) % poly.size()];
            const long double sp = side(p), sq = side(q);
            if (sp <= 0)
                out.push_back(p);
            if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) {
                const long double t = sp / (sp - sq);
                out.push_back({p.first + t * (q.first - p.first), p.second + t * (q.second - p.second)});
            }
        }
        poly = std::move(out);
    }
    long double s = 0;
    for (size_t k = 0; k < poly.size(); ++k) {
        const fpoint p = poly[k], q = poly[(k + 1) % poly.size()];
        s += p.first * q.second - q.first * p.second;
    }
    return std::fabs(s);
}

std::vector<point_t> random_star(std::mt19937& rng, int n, int32_t cx, int32_t cy, int32_t r) {
    // One angle per sector keeps the centre inside: the outline is simple.
    std::uniform_real_distribution<double> ang(0, 2 * M_PI / n), rad(0.2, 1.0);
    std::vector<double> a(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        a[static_cast<size_t>(k)] = -(2 * M_PI * k / n + ang(rng));  // clockwise
    std::vector<point_t> pts;
    for (double v : a) {
        const double k = rad(rng) * r;
        const point_t p{cx + static_cast<int32_t>(k * std::cos(v)), cy + static_cast<int32_t>(k * std::sin(v))};
        if (pts.empty() || !(pts.back() == p))
            pts.push_back(p);
    }
    return pts;
}

TEST(EdgeListOps, OverlapAreaMatchesExactClip) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int32_t> centre(-300000, 300000);
    for (int round = 0; round < 300; ++round) {
        const std::vector<point_t> subject = random_star(rng, 5 + round % 9, centre(rng), centre(rng), 600000);
        std::vector<point_t> cloud = random_star(rng, 12, centre(rng), centre(rng), 600000);
        std::vector<point_t> window;
        for (int32_t k : qlk::outline_hull_indices(cloud))
            window.push_back(cloud[static_cast<size_t>(k)]);
        if (subject.size() < 3 || window.size() < 3 || qlk::shoelace_sum(subject) >= 0)
            continue;
        const qlk::edge_list_t a = prepared(subject), b = prepared(window);
        const long double want = clip_area(subject, window);
        // Each truncated crossing height moves one trapezoid by at most its
        // width times one unit, twice over in the doubled sum.
        const long double sliver = 4.0L * static_cast<long double>(subject.size() * window.size()) * 1.3e6L;
        EXPECT_NEAR(static_cast<long double>(qlk::edge_lists_overlap_area2(a, b)), want, sliver) << round;
        EXPECT_NEAR(static_cast<long double>(qlk::edge_lists_overlap_area2(b, a)), want, sliver) << round;
    }
}

}  // namespace
