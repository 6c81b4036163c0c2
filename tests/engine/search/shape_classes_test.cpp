#include "engine/search/shape_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

qlk::point_list_t outline(std::vector<qlk::point_t> pts) {
    qlk::point_list_t l;
    l.points = std::move(pts);
    qlk::compute_bounds(l);
    return l;
}

// Clockwise (y up) rectangle.
qlk::point_list_t rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return outline({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}});
}

// An L-shaped outline, not symmetric under mirroring in x.
qlk::point_list_t ell(double s) {
    auto v = [s](int32_t a) { return static_cast<int32_t>(std::lround(a * s)); };
    return outline({{0, 0}, {0, v(3000)}, {v(1000), v(3000)}, {v(1000), v(1000)}, {v(2000), v(1000)}, {v(2000), 0}});
}

int64_t area_of(const qlk::point_list_t& l) {
    return std::llabs(qlk::shoelace_sum(l.points)) / 2;
}

struct Classes {
    // One instance per outline, each its own group unless groups are given.
    explicit Classes(std::vector<qlk::point_list_t> shapes, std::vector<int32_t> groups = {}) : outlines(std::move(shapes)) {
        for (size_t i = 0; i < outlines.size(); ++i) {
            qlk::class_instance_t in;
            in.group = groups.empty() ? static_cast<int32_t>(i) : groups[i];
            in.outline = &outlines[i];
            in.area = area_of(outlines[i]);
            in.weight = 1.0;
            c.instances.push_back(in);
        }
    }
    std::vector<qlk::point_list_t> outlines;
    qlk::class_context_t c;
};

qlk::class_item_t item_of(const qlk::point_list_t& l) {
    qlk::class_item_t it;
    it.outline = l;
    it.area = area_of(l);
    it.width = l.max_x - l.min_x;
    it.height = l.max_y - l.min_y;
    return it;
}

TEST(ShapeClasses, ScaledCopyIsAlike) {
    qlk::class_context_t c;
    double d = -1;
    EXPECT_EQ(qlk::shapes_alike(c, item_of(ell(1.0)), item_of(ell(1.02)), 0.0081, 0.0016, &d), 1);
    EXPECT_LT(d, 0.0016);
    // A clearly different outline of the same area is not.
    const qlk::point_list_t square = rect(0, 0, 2000, 2000);
    EXPECT_EQ(qlk::shapes_alike(c, item_of(ell(1.0)), item_of(square), 0.0081, 0.0016, nullptr), 0);
}

TEST(ShapeClasses, TurnedRectanglesDifferAtLevelOneAndMatchAtLevelTwo) {
    Classes k({rect(0, 0, 2000, 1000), rect(0, 0, 1000, 2000)});
    k.c.orientations = {{0, 0, 0, 0}, {900000, 0, 0, 0}};
    qlk::class_context_t plain;
    EXPECT_EQ(qlk::shapes_alike(plain, item_of(k.outlines[0]), item_of(k.outlines[1]), 0.0081, 0.0016, nullptr), 0);
    qlk::classify_shapes(k.c);
    ASSERT_EQ(k.c.classes[0].size(), 2u);
    ASSERT_EQ(k.c.classes[1].size(), 1u);
    EXPECT_EQ(qlk::best_orientation(k.c, k.c.items[1], nullptr, 4.0, k.c.items[0]), 900000);
    EXPECT_EQ(k.c.instances[0].level[1], k.c.instances[1].level[1]);
    EXPECT_EQ(k.c.run_class_count, 1);
    // Without the quarter turn they stay apart.
    Classes k0({rect(0, 0, 2000, 1000), rect(0, 0, 1000, 2000)});
    k0.c.orientations = {{0, 0, 0, 0}};
    qlk::classify_shapes(k0.c);
    EXPECT_EQ(k0.c.classes[1].size(), 2u);
}

TEST(ShapeClasses, SizeSplits) {
    struct Case {
        std::vector<int64_t> areas;  // ascending
        std::vector<int32_t> ends;
    };
    const Case cases[] = {
        {{100, 110, 120, 130}, {3}},
        {{100, 150, 250, 300}, {1, 3}},
        {{100}, {0}},
    };
    for (const Case& t : cases)
        EXPECT_EQ(qlk::split_by_size(t.areas), t.ends);
    EXPECT_EQ(qlk::greedy_bands({300, 250, 150, 100}, 2.0), (std::vector<int32_t>{0, 3}));
}

TEST(ShapeClasses, LevelThreeSplitsAlikeShapesBySize) {
    // Squares alike at every scale, areas 100:150:250:300.
    std::vector<qlk::point_list_t> shapes;
    for (double a : {100.0, 150.0, 250.0, 300.0}) {
        const int32_t side = static_cast<int32_t>(std::lround(std::sqrt(a) * 100));
        shapes.push_back(rect(0, 0, side, side));
    }
    Classes k(shapes);
    qlk::classify_shapes(k.c);
    EXPECT_EQ(k.c.classes[0].size(), 1u);
    ASSERT_EQ(k.c.classes[2].size(), 2u);
    EXPECT_EQ(k.c.instances[0].level[2], k.c.instances[1].level[2]);
    EXPECT_EQ(k.c.instances[2].level[2], k.c.instances[3].level[2]);
    EXPECT_NE(k.c.instances[0].level[2], k.c.instances[2].level[2]);
    EXPECT_EQ(k.c.run_class_count, 2);
}

TEST(ShapeClasses, OneGroupIsOneClassOnEveryLevel) {
    Classes k({ell(1.0), ell(1.0), ell(1.0)}, {0, 0, 0});
    qlk::classify_shapes(k.c);
    ASSERT_EQ(k.c.items.size(), 1u);
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(k.c.classes[level].size(), 1u);
    for (const qlk::class_instance_t& in : k.c.instances) {
        EXPECT_EQ(in.level[2], 0);
        EXPECT_EQ(in.run_class, 0);
    }
    EXPECT_EQ(k.c.run_class_count, 1);
}

TEST(ShapeClasses, TenClassesAreNotMergedAndMoreAre) {
    // Distinct outlines: rectangles of clearly different proportions.
    std::vector<qlk::point_list_t> shapes;
    for (int i = 0; i < 10; ++i)
        shapes.push_back(rect(0, 0, 1000 + 400 * i, 1000));
    Classes k(shapes);
    qlk::classify_shapes(k.c);
    EXPECT_EQ(k.c.classes[2].size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(k.c.instances[static_cast<size_t>(i)].level[2], i);  // not renumbered

    // Three families (squares and rectangles of sides 1:1.2 and 1:1.6),
    // each in four sizes a factor 3 apart: 12 level-3 classes. Families are
    // alike only under the merge's looser test, so equal sizes merge.
    std::vector<qlk::point_list_t> more;
    for (double ratio : {1.0, 1.2, 1.6})
        for (double area : {1e6, 3e6, 9e6, 27e6}) {
            const double w = std::sqrt(area / ratio);
            more.push_back(rect(0, 0, static_cast<int32_t>(std::lround(w)), static_cast<int32_t>(std::lround(w * ratio))));
        }
    Classes m(more);
    m.c.orientations = {{0, 0, 0, 0}};
    qlk::classify_shapes(m.c);
    EXPECT_EQ(m.c.classes[1].size(), 3u);
    ASSERT_EQ(m.c.classes[2].size(), 10u);
    EXPECT_EQ(m.c.run_class_count, 10);
    for (const qlk::shape_class_t& k : m.c.classes[2])
        for (int32_t member : k.members)  // merged classes hold one size only
            EXPECT_NEAR(static_cast<double>(m.c.items[static_cast<size_t>(member)].area) /
                            static_cast<double>(m.c.items[static_cast<size_t>(k.members[0])].area),
                        1.0, 0.01);
}

// Exact squared distance from p to segment ab in long double, as reference.
long double exact_distance2(qlk::point_t p, qlk::point_t a, qlk::point_t b) {
    const long double dx = b.x - a.x, dy = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
    const long double len2 = dx * dx + dy * dy;
    long double t = len2 == 0 ? 0 : (px * dx + py * dy) / len2;
    t = std::clamp(t, 0.0L, 1.0L);
    const long double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

TEST(ShapeClasses, OutlineDistanceMatchesBruteForce) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(-50000, 50000);
    std::uniform_int_distribution<int> count(3, 12);
    for (int round = 0; round < 300; ++round) {
        qlk::point_list_t a, b;
        for (int i = count(rng); i > 0; --i)
            a.points.push_back({coord(rng), coord(rng)});
        for (int i = count(rng); i > 0; --i)
            b.points.push_back({coord(rng), coord(rng)});
        qlk::compute_bounds(a);
        qlk::compute_bounds(b);
        std::vector<qlk::distance_edge_t> edges;
        qlk::build_distance_edges(b, edges);
        long double want = 0;
        for (const qlk::point_t p : a.points) {
            long double best = -1;
            for (int k = 0; k < b.count(); ++k) {
                const long double d = exact_distance2(p, b[k], b[(k + 1) % b.count()]);
                if (best < 0 || d < best)
                    best = d;
            }
            want = std::max(want, best);
        }
        const double g = 1000.0;
        const double got = qlk::outline_distance(a, b, edges, INT64_MAX, g);
        EXPECT_NEAR(got * g, static_cast<double>(want), 1.0 + 1e-12 * static_cast<double>(want)) << round;
        // A threshold below the answer stops the walk with 1.0.
        if (want > 2) {
            EXPECT_EQ(qlk::outline_distance(a, b, edges, static_cast<int64_t>(want) - 2, g), 1.0) << round;
        }
    }
}

TEST(ShapeClasses, CandidatesMatch) {
    qlk::candidate_t a;
    a.entries.resize(2);
    a.entries[0] = {1, 500, 100, 100, 0, 0, {{5, 6}, {7, 8}, {9, 10}}, 0};
    a.entries[1] = {2, 900, 400, 100, 0, 0, {{1, 2}, {3, 4}, {5, 6}}, 0};
    a.flags = 0x10 | 2 | 0x40;
    qlk::candidate_t b = a;
    b.ref_x = 1000;
    for (auto& e : b.entries)
        e.x += 1000;  // a common shift
    EXPECT_EQ(qlk::candidates_match(a, 0.5, 10, b), 1);
    b.entries[1].pairs[0][0] = 3;  // the reference (largest) entry's first value differs
    EXPECT_EQ(qlk::candidates_match(a, 0.5, 10, b), 0);
    EXPECT_EQ(qlk::candidates_match(a, 2.0, 10, b), 1);
    b.entries[0].x += 20;  // beyond the position tolerance
    EXPECT_EQ(qlk::candidates_match(a, 2.0, 10, b), 0);
    EXPECT_EQ(qlk::candidates_match(qlk::candidate_t{}, 2.0, 10, b), 0);

    std::vector<qlk::candidate_record_t> arr;
    qlk::candidate_array_set_capacity(arr, 4);
    qlk::candidate_record_reset(arr[0], 3, true);
    arr[0].first[1] = 5;
    qlk::candidate_record_copy(arr[1], arr[0]);
    EXPECT_EQ(arr[1].first, arr[0].first);
    EXPECT_EQ(arr[1].second.size(), 3u);
    qlk::candidate_array_set_capacity(arr, 1);
    EXPECT_EQ(arr.size(), 1u);
    qlk::candidate_array_set_capacity(arr, 0);
    EXPECT_TRUE(arr.empty());
}

}  // namespace
