#include "engine/geometry/corner_cutter.h"

#include <gtest/gtest.h>

#include <numbers>

#include "esicup_shapes.h"

#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {

struct Cutter : geometry_test::Workspaces {
    void run(const point_list_t& l) {
        corner_cutter_load(cutter, l);
        cut_corners(cutter);
    }
};

}  // namespace

TEST(CornerCutter, AngleRanges) {
    std::vector<angle_range_t> t{angle_range_from_degrees(10, 20, 1), angle_range_from_degrees(80, 100, 2)};
    EXPECT_EQ(angle_range_lookup(t, std::numbers::pi / 2)->value, 2);
    EXPECT_EQ(angle_range_lookup(t, 100 * std::numbers::pi / 180), nullptr);  // upper bound excluded
    EXPECT_EQ(angle_range_lookup(t, 10 * std::numbers::pi / 180)->value, 1);
    EXPECT_EQ(angle_range_lookup(t, 0.1), nullptr);
    std::vector<angle_range_t> many;
    for (int i = 0; i < 9; ++i)
        many.push_back(angle_range_from_degrees(i * 20, i * 20 + 10, i));
    EXPECT_EQ(angle_range_lookup(many, 65 * std::numbers::pi / 180)->value, 3);
    EXPECT_EQ(angle_range_lookup(many, 75 * std::numbers::pi / 180), nullptr);
}

TEST(CornerCutter, RectangleCornersCutAtDepth) {
    Cutter k;
    k.cutter.ranges = {angle_range_from_degrees(80, 100, 50)};
    const point_list_t rect = make_list({{0, 0}, {0, 1000}, {2000, 1000}, {2000, 0}});
    k.run(rect);
    ASSERT_EQ(k.cutter.changed, 1);
    EXPECT_EQ(k.cutter.result.points, (std::vector<point_t>{{0, 70}, {0, 930}, {70, 1000}, {1930, 1000}, {2000, 930},
                                                           {2000, 70}, {1930, 0}, {70, 0}}));
    // An excluded corner stays sharp.
    k.cutter.excluded = {2};
    k.run(rect);
    ASSERT_EQ(k.cutter.changed, 1);
    EXPECT_NE(std::find(k.cutter.result.points.begin(), k.cutter.result.points.end(), point_t{2000, 1000}),
              k.cutter.result.points.end());
    EXPECT_EQ(k.cutter.result.count(), 7);
    k.cutter.excluded.clear();
}

TEST(CornerCutter, NothingToDo) {
    Cutter k;
    k.run(make_list({{0, 0}, {0, 1000}, {2000, 1000}, {2000, 0}}));
    EXPECT_EQ(k.cutter.changed, 0);  // empty table
    k.cutter.ranges = {angle_range_from_degrees(10, 20, 50)};
    k.run(make_list({{0, 0}, {0, 1000}, {2000, 1000}, {2000, 0}}));
    EXPECT_EQ(k.cutter.changed, 0);  // no corner in range
    k.run(make_list({{0, 0}, {0, 1000}}));
    EXPECT_EQ(k.cutter.changed, 0);
}

TEST(CornerCutter, ReflexThreshold) {
    Cutter k;
    // 179.95 degrees is looked up; 180.2 degrees is reflex.
    k.cutter.ranges = {angle_range_from_degrees(179.9, 180, 5)};
    const double dip = std::tan(0.025 * std::numbers::pi / 180) * 100000;  // half of 0.05 degrees
    const point_list_t nearly_straight =
        make_list({{0, 0}, {0, 1000}, {100000, 1000 + static_cast<int32_t>(std::lround(dip))}, {200000, 1000}, {200000, 0}});
    corner_cutter_load(k.cutter, nearly_straight);
    cut_corners(k.cutter);
    EXPECT_TRUE(std::find(k.cutter.reflex.begin(), k.cutter.reflex.end(), 2) == k.cutter.reflex.end());
    const double bump = std::tan(0.1 * std::numbers::pi / 180) * 100000;
    const point_list_t concave =
        make_list({{0, 0}, {0, 1000}, {100000, 1000 - static_cast<int32_t>(std::lround(bump))}, {200000, 1000}, {200000, 0}});
    corner_cutter_load(k.cutter, concave);
    cut_corners(k.cutter);
    EXPECT_TRUE(std::find(k.cutter.reflex.begin(), k.cutter.reflex.end(), 2) != k.cutter.reflex.end());
}

TEST(CornerCutter, NeedlesMoveInwardOrGo) {
    Cutter k;
    // The outline runs out to (3000, 500) and back along the same line.
    const point_list_t needle = make_list({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 500}, {3000, 500}, {1000, 500}, {1000, 0}});
    k.cutter.ranges = {angle_range_from_degrees(0, 2, 300)};
    k.run(needle);
    // A fold has no bisector: the tip moves by min(L, both edges) = 300
    // along the inward normal of its incoming edge.
    EXPECT_NE(std::find(k.cutter.outline.points.begin(), k.cutter.outline.points.end(), point_t{3000, 200}),
              k.cutter.outline.points.end());
    // A needle shorter than the value goes.
    const point_list_t short_needle = make_list({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 500}, {1100, 500}, {1000, 500}, {1000, 0}});
    k.run(short_needle);
    EXPECT_EQ(k.cutter.changed, 1);
    EXPECT_EQ(std::find(k.cutter.result.points.begin(), k.cutter.result.points.end(), point_t{1100, 500}),
              k.cutter.result.points.end());
}

TEST(CornerCutter, CutOutlinesStaySimple) {
    Cutter k;
    k.cutter.ranges = {angle_range_from_degrees(1, 60, 800), angle_range_from_degrees(60, 100, 300)};
    std::vector<std::vector<point_t>> shapes = esicup::load_all(100.0);
    for (uint32_t seed = 0; seed < 40; ++seed)
        shapes.push_back(esicup::star(5 + static_cast<int>(seed % 12), seed, 0, 0, 20000, 100000));
    int cut = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        const point_list_t l = make_list(shapes[i]);
        k.run(l);
        if (!k.cutter.changed)
            continue;
        ++cut;
        const point_list_t& r = k.cutter.result;
        ASSERT_GE(r.count(), 3);
        EXPECT_EQ(outline_self_intersects(r.points, 1), 0);
        EXPECT_EQ(outline_is_clockwise(r.points), 1);
        EXPECT_LE(outline_area2(r.points), outline_area2(l.points));
    }
    EXPECT_GT(cut, 20);
}

TEST(CornerCutter, CrossingCutsAreAppliedByClipping) {
    Cutter k;
    // Two right-angle corners 100 apart with cuts 300 deep: the cuts cross.
    k.cutter.ranges = {angle_range_from_degrees(80, 100, 300)};
    const point_list_t strip = make_list({{0, 0}, {0, 5000}, {100, 5000}, {100, 0}});
    k.run(strip);
    ASSERT_EQ(k.cutter.changed, 1);
    const point_list_t& r = k.cutter.result;
    ASSERT_GE(r.count(), 3);
    EXPECT_EQ(outline_self_intersects(r.points, 1), 0);
    EXPECT_EQ(outline_is_clockwise(r.points), 1);
    EXPECT_LT(outline_area2(r.points), outline_area2(strip.points));
}

TEST(CornerCutter, NestedCutKeepsOnlyTheOuter) {
    // A kink of 175 degrees sits just below a 32-degree tip. The tip's deep
    // cut runs below the kink, so the kink's shallow cut lies inside the
    // tip's interval along the outline and is dropped.
    const point_list_t tip = make_list({{0, 0}, {3400, 15000}, {5000, 20000}, {10000, 0}});
    const angle_range_t sharp = angle_range_from_degrees(20, 40, 8000);
    const angle_range_t kink = angle_range_from_degrees(170, 178, 50);
    Cutter k;
    k.cutter.ranges = {kink};
    k.run(tip);
    ASSERT_EQ(k.cutter.changed, 1);
    EXPECT_EQ(k.cutter.result.count(), 5);  // the kink alone is cut
    k.cutter.ranges = {sharp};
    k.run(tip);
    ASSERT_EQ(k.cutter.changed, 1);
    const std::vector<point_t> outer_only = k.cutter.result.points;
    ASSERT_EQ(outer_only.size(), 4u);
    EXPECT_EQ(std::find(outer_only.begin(), outer_only.end(), point_t{3400, 15000}), outer_only.end());
    k.cutter.ranges = {sharp, kink};
    k.run(tip);
    ASSERT_EQ(k.cutter.changed, 1);
    EXPECT_EQ(k.cutter.cuts.size(), 1u);
    EXPECT_EQ(k.cutter.result.points, outer_only);
}
