#include "engine/geometry/convex_decomposition.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "esicup_shapes.h"

#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {

std::vector<int32_t> reflex_of(const point_list_t& l) {
    std::vector<int32_t> r;
    const int n = l.count();
    for (int i = 0; i < n; ++i) {
        if (orientation_sign(l[(i + n - 1) % n], l[i], l[(i + 1) % n]) == side_left)
            r.push_back(i);
    }
    return r;
}

std::vector<point_t> piece_points(const piece_t& p) {
    std::vector<point_t> pts;
    for (const piece_record_t& r : p.records)
        pts.push_back({r.x, r.y});
    return pts;
}

// Pieces are convex, clockwise, without straight vertices, inside the
// outline, and their signed areas add up exactly to the outline's.
void check_partition(const point_list_t& outline, const std::vector<piece_t>& pieces) {
    int64_t sum = 0;
    point_list_t tripled;
    for (const point_t p : outline.points)
        tripled.points.push_back({3 * p.x, 3 * p.y});
    compute_bounds(tripled);
    for (const piece_t& p : pieces) {
        const std::vector<point_t> pts = piece_points(p);
        ASSERT_GE(pts.size(), 3u);
        point_list_t l = make_list(pts);
        EXPECT_EQ(is_convex_clockwise(l), 1);
        // No straight vertex: each record of a piece is one turn of the convolution.
        for (size_t k = 0; k < pts.size(); ++k)
            EXPECT_NE(orientation_sign(pts[(k + pts.size() - 1) % pts.size()], pts[k], pts[(k + 1) % pts.size()]), side_on);
        EXPECT_LT(shoelace_sum(pts), 0);
        sum += shoelace_sum(pts);
        // The centroid of the first three vertices lies inside the outline.
        const point_t c{pts[0].x + pts[1].x + pts[2].x, pts[0].y + pts[1].y + pts[2].y};
        EXPECT_NE(point_in_polygon(tripled, c), 2);
    }
    EXPECT_EQ(sum, shoelace_sum(outline.points));
    for (size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i - 1].min_x < pieces[i].min_x ||
                    (pieces[i - 1].min_x == pieces[i].min_x && pieces[i - 1].min_y <= pieces[i].min_y));
    }
}

}  // namespace

TEST(ConvexDecomposition, PresplitBands) {
    struct Row {
        int vertices, listed, target;
    };
    for (const Row& r : {Row{99, 0, 1}, Row{150, 50, 2}, Row{100, 0, 2}, Row{299, 0, 2}, Row{300, 0, 4}, Row{499, 0, 4},
                         Row{500, 0, 8}, Row{899, 0, 8}, Row{900, 0, 16}, Row{1699, 0, 16}, Row{1700, 0, 32}}) {
        SCOPED_TRACE(r.vertices);
        EXPECT_EQ(presplit_target(r.vertices, r.listed), r.target);
    }
}

TEST(ConvexDecomposition, SmallOutlines) {
    convex_decomposer_t d;
    std::vector<piece_t> out;
    point_list_t square = make_list({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    std::vector<int32_t> none, second;
    convex_decompose(d, out, square, none, second);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(piece_points(out[0]), square.points);

    point_list_t l_shape = make_list({{0, 0}, {0, 200}, {100, 200}, {100, 100}, {200, 100}, {200, 0}});
    std::vector<int32_t> listed = reflex_of(l_shape);
    ASSERT_EQ(listed, (std::vector<int32_t>{3}));
    std::vector<int32_t> other{4, 5};
    convex_decompose(d, out, l_shape, listed, other);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(listed, (std::vector<int32_t>{0}));  // the outline now starts at the reflex vertex
    EXPECT_EQ(other, (std::vector<int32_t>{1, 2}));
    check_partition(l_shape, out);
}

TEST(ConvexDecomposition, IndexCompanions) {
    std::vector<int32_t> l{3, 5, 1};
    renumber_indices(l, 2, 6);
    EXPECT_EQ(l, (std::vector<int32_t>{1, 3, 5}));
    reverse_indices(l, 5);
    EXPECT_EQ(l, (std::vector<int32_t>{0, 2, 4}));
    point_list_t src = make_list({{0, 0}, {5, 5}, {9, 1}});
    point_list_t out;
    points_from_indices({2, 0}, src, out);
    EXPECT_EQ(out.points, (std::vector<point_t>{{9, 1}, {0, 0}}));
    EXPECT_EQ(out.max_x, 9);
}

TEST(ConvexDecomposition, RandomAndRealOutlinesArePartitioned) {
    std::vector<std::vector<point_t>> shapes = esicup::load_all(100.0);
    for (uint32_t seed = 0; seed < 60; ++seed)
        shapes.push_back(esicup::star(6 + static_cast<int>(seed * 7 % 260), seed, 0, 0, 20000, 100000));
    convex_decomposer_t d;
    int split = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        point_list_t l = make_list(shapes[i]);
        if (outline_self_intersects(l.points, 1))
            continue;
        std::vector<int32_t> listed = reflex_of(l), second;
        const int target = presplit_target(l.count(), static_cast<int>(listed.size()));
        std::vector<piece_t> out;
        convex_decompose(d, out, l, listed, second);
        if (target > 1 && std::count_if(d.parts.begin(), d.parts.end(), [](const sub_polygon_t& sp) { return sp.outline.count() > 0; }) > 1)
            ++split;
        check_partition(l, out);
    }
    EXPECT_GT(split, 5);
}
