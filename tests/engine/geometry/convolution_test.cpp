#include "engine/geometry/convolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/geometry/point_list.h"

using namespace qlk;

namespace {

// Clockwise convex hull (y up) without collinear points: the reference.
std::vector<point_t> hull(std::vector<point_t> pts) {
    std::sort(pts.begin(), pts.end(), [](point_t a, point_t b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3)
        return pts;
    std::vector<point_t> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && orientation_sign(h[k - 2], h[k - 1], pts[i]) != side_right)
            --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && orientation_sign(h[k - 2], h[k - 1], pts[i - 1]) != side_right)
            --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

std::vector<point_t> without_collinear(const std::vector<point_t>& loop) {
    std::vector<point_t> out;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        if (orientation_sign(loop[(i + n - 1) % n], loop[i], loop[(i + 1) % n]) != side_on)
            out.push_back(loop[i]);
    }
    return out;
}

std::vector<point_t> sorted(std::vector<point_t> v) {
    std::sort(v.begin(), v.end(), [](point_t a, point_t b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return v;
}

}  // namespace

TEST(Convolution, DirectionCodesAndRecords) {
    EXPECT_EQ(direction_code(1, -1), 0);
    EXPECT_EQ(direction_code(0, -1), 1);
    EXPECT_EQ(direction_code(0, 0), 1);
    EXPECT_EQ(direction_code(-1, 0), 3);
    EXPECT_EQ(direction_code(0, 1), 5);
    EXPECT_EQ(direction_code(1, 0), 7);
    piece_t p;
    EXPECT_EQ(build_piece_records(p, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 4);
    EXPECT_EQ(p.bottom, 0);
    EXPECT_EQ(p.top, 2);
    EXPECT_EQ(p.records[0].code, 5);
    EXPECT_EQ(p.records[0].reversed, 1);
    EXPECT_EQ(p.records[0].axis, 1);
    EXPECT_EQ(p.max_x, 10);
}

TEST(Convolution, SquaresMergeParallelEdges) {
    std::vector<piece_t> a(1), b(1);
    build_piece_records(a[0], {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    build_piece_records(b[0], {{0, 0}, {0, 4}, {4, 4}, {4, 0}});
    std::vector<convolution_loop_t> table;
    convolve_piece_sets(table, a, b);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(sorted(table[0].points), sorted({{-4, -4}, {-4, 10}, {10, 10}, {10, -4}}));
    EXPECT_EQ(table[0].min_x, -4);
    EXPECT_EQ(table[0].max_y, 10);
    EXPECT_EQ(outline_is_clockwise(table[0].points), 1);
}

TEST(Convolution, RandomConvexPiecesMatchHullOfDifferences) {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int32_t> c(-50, 50);
    for (int iter = 0; iter < 300; ++iter) {
        std::vector<point_t> pa, pb;
        for (int i = 0; i < 3 + iter % 9; ++i)
            pa.push_back({c(rng), c(rng)});
        for (int i = 0; i < 3 + iter % 7; ++i)
            pb.push_back({c(rng) / (iter % 3 + 1), c(rng)});
        pa = hull(pa);
        pb = hull(pb);
        if (pa.size() < 3 || pb.size() < 3)
            continue;
        std::vector<piece_t> a(1), b(1);
        build_piece_records(a[0], pa);
        build_piece_records(b[0], pb);
        a[0].source = 1;
        std::vector<convolution_loop_t> table;
        convolve_piece_sets(table, a, b);
        std::vector<point_t> diffs;
        for (point_t p : pa)
            for (point_t q : pb)
                diffs.push_back({p.x - q.x, p.y - q.y});
        SCOPED_TRACE(iter);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0].origins.size(), table[0].points.size());
        EXPECT_EQ(sorted(without_collinear(table[0].points)), sorted(hull(diffs)));
    }
}

TEST(Convolution, SortByCorner) {
    std::vector<convolution_loop_t> t(3);
    t[0].min_x = 5;
    t[1].min_x = 1;
    t[1].min_y = 9;
    t[2].min_x = 1;
    t[2].min_y = 2;
    std::vector<int32_t> refs{0, 1, 2};
    sort_outlines_by_corner(t, refs);
    EXPECT_EQ(refs, (std::vector<int32_t>{2, 1, 0}));
}
