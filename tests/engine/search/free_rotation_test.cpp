#include "engine/search/free_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/geometry/esicup_shapes.h"
#include "engine/geometry/pair_outline.h"
#include "engine/geometry/point_list.h"

using namespace qlk;

namespace {

std::vector<interval_t> ranges_of(std::span<const point_t> outline, int32_t width, int32_t length = 0) {
    rotation_work_t work;
    work.width_limit = width;
    work.length_limit = length;
    std::vector<interval_t> out;
    free_rotation_ranges(work, outline, out);
    return out;
}

// Clockwise w x v rectangle with its corner at the origin.
std::vector<point_t> rectangle(int32_t w, int32_t v) { return {{0, 0}, {0, v}, {w, v}, {w, 0}}; }

// The extents of the outline as the search places it at `angle`.
void placed_extent(const std::vector<point_t>& outline, int32_t angle, int64_t& across, int64_t& along) {
    point_list_t l;
    l.points = outline;
    orientation_t o;
    init_orientation(o, 0, 0, angle, 0, 0);
    rotate_outline(l, o);
    compute_bounds(l);
    across = int64_t{l.max_y} - l.min_y;
    along = int64_t{l.max_x} - l.min_x;
}

struct Check {
    int samples = 0;
    int admissible = 0;
    int rejected = 0;
};

// Samples angles and compares membership with the placed extents. Angles
// within one unit of an interval end, and extents within the rounding of
// the placed points of the limit, decide nothing.
void check_against_placement(const std::vector<point_t>& outline, int32_t width, int32_t length, uint32_t seed,
                             Check& check) {
    const std::vector<interval_t> ranges = ranges_of(outline, width, length);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> angle_of(0, full_turn - 1);
    for (int k = 0; k < 64; ++k) {
        const int32_t angle = angle_of(rng);
        bool inside = false, near_end = false;
        for (const interval_t& r : ranges) {
            inside = inside || (r.low <= angle && angle <= r.high);
            near_end = near_end || std::abs(angle - r.low) <= 1 || std::abs(angle - r.high) <= 1;
        }
        if (near_end)
            continue;
        int64_t across = 0, along = 0;
        placed_extent(outline, angle, across, along);
        if (std::llabs(across - width) <= 2 || (length != 0 && std::llabs(along - length) <= 2))
            continue;
        const bool fits = across <= width && (length == 0 || along <= length);
        ++check.samples;
        (fits ? check.admissible : check.rejected) += 1;
        EXPECT_EQ(inside, fits) << "angle " << angle << " across " << across << " along " << along;
        if (inside != fits)
            return;
    }
}

}  // namespace

TEST(FreeRotation, EdgeDirections) {
    struct Row {
        int64_t dx, dy;
        int32_t u;
    };
    for (const Row& r : {Row{1, 0, 0}, Row{-5, 0, 1800000}, Row{0, 3, 2700000}, Row{0, -3, 900000},
                         Row{10, -10, 450000}, Row{-10, -10, 1350000}, Row{-10, 10, 2250000}, Row{10, 10, 3150000}}) {
        SCOPED_TRACE(std::to_string(r.dx) + "," + std::to_string(r.dy));
        EXPECT_EQ(edge_direction(r.dx, r.dy), r.u);
    }
    // An edge pointing in -x: direction 1800000, its quarter turns 2700000 and 900000.
    rotation_work_t work;
    std::vector<interval_t> out;
    free_rotation_ranges(work, rectangle(100, 50), out);
    // Vertex 2 ends the top edge, walked from (0, 50) to (100, 50).
    EXPECT_EQ(work.directions[0][2], 1800000);
    EXPECT_EQ(work.directions[1][2], 2700000);
    EXPECT_EQ(work.directions[3][2], 900000);
}

TEST(FreeRotation, NarrowShapeTurnsFreely) {
    EXPECT_EQ(ranges_of(rectangle(300, 200), 1000), (std::vector<interval_t>{{0, full_turn}}));
    EXPECT_EQ(ranges_of(rectangle(300, 200), 1000, 1000), (std::vector<interval_t>{{0, full_turn}}));
    const std::vector<point_t> one = {{5, 5}};
    EXPECT_EQ(ranges_of(one, 10), (std::vector<interval_t>{{0, full_turn}}));
    EXPECT_TRUE(ranges_of(std::span<const point_t>(), 10).empty());
}

TEST(FreeRotation, LongRectangleStaysNearItsAxis) {
    // w > limit > v: only angles around 0 and 180 degrees.
    const std::vector<interval_t> r = ranges_of(rectangle(1000, 100), 500);
    ASSERT_FALSE(r.empty());
    const double d = std::asin(500 / std::hypot(1000.0, 100.0)) - std::atan2(100.0, 1000.0);
    const int32_t reach = static_cast<int32_t>(d * 180e4 / 3.14159265358979);
    for (const interval_t& v : r) {
        const bool near_zero = v.high <= reach + 1 || v.low >= full_turn - reach - 1;
        const bool near_half = v.low >= 1800000 - reach - 1 && v.high <= 1800000 + reach + 1;
        EXPECT_TRUE(near_zero || near_half) << v.low << ".." << v.high;
    }
    EXPECT_EQ(r.front().low, 0);
    EXPECT_EQ(r.back().high, full_turn);
    EXPECT_NEAR(r.front().high, reach, 2);
    // Points on one line: their two ends are the pair, 30 degrees either side.
    const std::vector<point_t> line = {{0, 0}, {500, 0}, {1000, 0}};
    const std::vector<interval_t> l = ranges_of(line, 500);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_NEAR(l[0].high, 300000, 1);
    EXPECT_NEAR(l[1].low, 1500000, 1);
    EXPECT_NEAR(l[1].high, 2100000, 1);
    EXPECT_NEAR(l[2].low, 3300000, 1);
    // Too wide in every direction: nothing.
    EXPECT_TRUE(ranges_of(rectangle(1000, 600), 500).empty());
}

TEST(FreeRotation, OverlappingIntervalsThatDoNotTouchStayApart) {
    std::vector<interval_t> list = {{50, 90}, {0, 10}, {10, 20}, {5, 30}, {20, 20}, {90, 95}, {0, 4}};
    std::vector<interval_t> out;
    sort_and_merge_ranges(list, out);
    // [10, 20] follows [5, 30] in the sort, so it touches nothing.
    EXPECT_EQ(out, (std::vector<interval_t>{{0, 4}, {0, 10}, {5, 30}, {10, 20}, {50, 95}}));
    // A bar both passes limit: the width pass keeps it near its axis, the
    // length pass away from it.
    const std::vector<point_t> bar = rectangle(1000, 10);
    EXPECT_TRUE(ranges_of(bar, 500, 800).empty());
    Check check;
    check_against_placement(bar, 700, 800, 7, check);
    EXPECT_GT(check.admissible, 0);
}

TEST(FreeRotation, AgreesWithPlacedExtentsOnRandomOutlines) {
    Check check;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<point_t> star = esicup::star(5 + static_cast<int>(seed % 17), seed, 0, 0, 2000, 9000);
        point_list_t l;
        l.points = star;
        compute_bounds(l);
        outline_measures_t m;
        outline_measures(l, m);
        const int32_t limit = static_cast<int32_t>(0.8 * m.diameter);
        check_against_placement(star, limit, 0, seed, check);
        check_against_placement(star, limit, static_cast<int32_t>(0.9 * m.diameter), seed + 100, check);
    }
    EXPECT_GT(check.admissible, 100);
    EXPECT_GT(check.rejected, 100);
    // The same outline walked the other way round has the same ranges.
    const std::vector<point_t> star = esicup::star(12, 3, 0, 0, 2000, 9000);
    const std::vector<point_t> reversed(star.rbegin(), star.rend());
    EXPECT_EQ(ranges_of(star, 9000, 12000), ranges_of(reversed, 9000, 12000));
}

TEST(FreeRotation, AgreesWithPlacedExtentsOnEsicupOutlines) {
    Check check;
    uint32_t seed = 0;
    for (const std::vector<point_t>& outline : esicup::load_all(100)) {
        SCOPED_TRACE(++seed);
        point_list_t l;
        l.points = outline;
        compute_bounds(l);
        outline_measures_t m;
        outline_measures(l, m);
        check_against_placement(outline, static_cast<int32_t>(0.8 * m.diameter), 0, seed, check);
    }
    EXPECT_GT(check.admissible, 100);
    EXPECT_GT(check.rejected, 100);
}

TEST(FreeRotation, ShapesOfOtherModesAndMarkedLinksGetNone) {
    rotation_work_t work;
    rotation_work_init(work, 1000, 5000);
    const std::vector<point_t> small = rectangle(100, 100);
    std::vector<free_rotation_shape_t> shapes(5);
    for (free_rotation_shape_t& s : shapes) {
        s.outline = small;
        s.rotation_mode = 4;
        s.ranges = {{1, 2}};  // left over from an earlier execute
    }
    shapes[0].rotation_mode = 2;
    shapes[2].links = {{6000, 1}};                // beyond the length limit
    shapes[3].links = {{4000, 0}, {5000, 1}};     // limited and marked
    shapes[4].links = shapes[3].links;
    shapes[4].in_rotation_group = 1;
    free_rotation_ranges_all(work, shapes);
    const std::vector<interval_t> all = {{0, full_turn}};
    EXPECT_TRUE(shapes[0].ranges.empty());
    EXPECT_EQ(shapes[1].ranges, all);
    EXPECT_EQ(shapes[2].ranges, all);
    EXPECT_TRUE(shapes[3].ranges.empty());
    EXPECT_EQ(shapes[4].ranges, all);
    // Without a length limit (a negative one is none) every marked link limits.
    rotation_work_init(work, 1000, -1);
    EXPECT_EQ(work.length_limit, 0);
    free_rotation_ranges_all(work, shapes);
    EXPECT_TRUE(shapes[2].ranges.empty());
}
