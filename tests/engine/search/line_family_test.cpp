#include "engine/search/line_family.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace qlk;

namespace {

// Lines y = y0 + i * gap (+ slope * x), points at x = 0, step, 2 step, ...
line_family_t straight(int32_t count, int32_t points, int32_t step, int32_t y0, int32_t gap, int32_t slope_num = 0,
                       int32_t slope_den = 1) {
    line_family_t f;
    for (int32_t i = 0; i < count; ++i) {
        family_line_t l;
        for (int32_t k = 0; k < points; ++k) {
            const int32_t x = k * step;
            l.points.push_back({x, y0 + i * gap + x * slope_num / slope_den});
        }
        f.lines.push_back(l);
    }
    return f;
}

// Distance from p to the polyline of a curve outline.
double distance_to(const curve_outline_t& c, point_t p) {
    double best = 1e300;
    for (size_t k = 0; k + 1 < c.points.size(); ++k) {
        const double ax = c.points[k].x + double(c.offset_x), ay = c.points[k].y + double(c.offset_y);
        const double bx = c.points[k + 1].x + double(c.offset_x), by = c.points[k + 1].y + double(c.offset_y);
        const double dx = bx - ax, dy = by - ay;
        double t = ((p.x - ax) * dx + (p.y - ay) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + t * dx - p.x, ay + t * dy - p.y));
    }
    return best;
}

}  // namespace

TEST(LineFamily, ParallelLinesGiveExactInterpolation) {
    struct row_t {
        int32_t slope_num, slope_den;
        point_t p;
    };
    const row_t rows[] = {
        {0, 1, {250, 230}},   {0, 1, {1999, 100}},  {1, 3, {700, 560}},
        {-1, 2, {1300, -400}}, {2, 1, {450, 1205}},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(testing::Message() << r.slope_num << "/" << r.slope_den << " (" << r.p.x << "," << r.p.y << ")");
        const line_family_t f = straight(6, 5, 500, 0, 100, r.slope_num, r.slope_den);
        outline_list_t out;
        ASSERT_EQ(line_family_through_point(out, f, {r.p.x + 7, r.p.y - 3}, {7, -3}, false, 10), 1);
        ASSERT_EQ(out.outlines.size(), 5u);
        // Exact place between the two lines under the point.
        const double base = double(r.p.x) * r.slope_num / r.slope_den;
        const double across = (r.p.y - base) / 100.0;
        const int32_t row = static_cast<int32_t>(std::floor(across));
        const int32_t column = std::min(r.p.x / 500, 3);
        const double t = line_family_parameter(f, r.p, row, column);
        EXPECT_NEAR(t, across - row, 0.02);
        EXPECT_LE(distance_to(out.outlines[static_cast<size_t>(row)], r.p), 1.0 + 0.02 * 100);
    }
}

TEST(LineFamily, CurvePassesWithinOneUnitOnExactLines) {
    const line_family_t f = straight(4, 3, 1000, -500, 300);
    outline_list_t out;
    const point_t p{1234, -500 + 300 + 77};
    ASSERT_EQ(line_family_through_point(out, f, p, {0, 0}, false, 0), 1);
    EXPECT_NEAR(line_family_parameter(f, p, 1, 1), 77.0 / 300.0, 1e-12);
    EXPECT_LE(distance_to(out.outlines[1], p), 1.0);
    // Every curve keeps its points relative to its least corner.
    for (const curve_outline_t& c : out.outlines) {
        EXPECT_EQ(c.min_x, 0);
        EXPECT_EQ(c.min_y, 0);
        EXPECT_EQ(c.margin_low, 0);
        EXPECT_EQ(c.margin_high, -1);
    }
}

TEST(LineFamily, BoundaryBelongsToTheCellOutsideLeavesTheList) {
    const line_family_t f = straight(3, 3, 100, 0, 100);
    outline_list_t out;
    out.outlines.resize(7);
    EXPECT_EQ(line_family_through_point(out, f, {500, 50}, {0, 0}, false, 5), 0);
    EXPECT_EQ(line_family_through_point(out, f, {50, 250}, {0, 0}, false, 5), 0);
    EXPECT_EQ(out.outlines.size(), 7u);
    // On the first line and on a vertical cell edge.
    EXPECT_EQ(line_family_through_point(out, f, {100, 0}, {0, 0}, false, 5), 1);
    EXPECT_EQ(out.outlines.size(), 2u);
    EXPECT_EQ(out.outlines[0].offset_y, 0);
    EXPECT_EQ(line_family_through_point(out, f, {200, 200}, {0, 0}, false, 5), 1);
}

TEST(LineFamily, AlongYSwapsTheAxes) {
    line_family_t f;
    for (int32_t i = 0; i < 3; ++i) {
        family_line_t l;
        for (int32_t k = 0; k < 4; ++k)
            l.points.push_back({i * 200, k * 300});
        f.lines.push_back(l);
    }
    outline_list_t out;
    ASSERT_EQ(line_family_through_point(out, f, {250, 400}, {0, 0}, true, 3), 1);
    ASSERT_EQ(out.outlines.size(), 2u);
    EXPECT_EQ(out.outlines[1].offset_x, 250);
    EXPECT_EQ(out.outlines[1].offset_y, 0);
    EXPECT_EQ(out.outlines[1].max_x, 0);
    EXPECT_EQ(out.outlines[1].max_y, 900);
}

TEST(LineFamily, RootChoice) {
    // A cell whose far line is bent makes the equation quadratic.
    line_family_t f;
    f.lines.push_back({{{0, 0}, {100, 0}}, 0, 0});
    f.lines.push_back({{{0, 100}, {100, 200}}, 0, 0});
    const double t = line_family_parameter(f, {50, 75}, 0, 0);
    // Solve directly: at t the segment runs from (0, 100 t) to (100, 200 t).
    EXPECT_NEAR(75.0, 100 * t + (200 * t - 100 * t) * 0.5, 1e-9);
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, 1.0);
    // A point far beyond the cell: both roots above 1, the smaller magnitude wins.
    const double beyond = line_family_parameter(f, {50, 1000}, 0, 0);
    EXPECT_GT(beyond, 1.0);
    EXPECT_NEAR(1000.0, 100 * beyond + 50 * beyond, 1e-6);
    // Degenerate cell: no t.
    line_family_t flat;
    flat.lines.push_back({{{0, 0}, {100, 0}}, 0, 0});
    flat.lines.push_back({{{0, 0}, {100, 0}}, 0, 0});
    EXPECT_EQ(line_family_parameter(flat, {50, 0}, 0, 0), -1);
    // Out-of-range row or column.
    EXPECT_EQ(line_family_parameter(f, {50, 75}, 1, 0), -1);
    EXPECT_EQ(line_family_parameter(f, {50, 75}, 0, 1), -1);
}

TEST(LineFamily, DoubleRootWithinTheTolerance) {
    // Crossed far edges: r0 (0,0) r1 (100,0), s0 (100,100) s1 (0,100). The
    // segment at t is from (100 t, 100 t) to (100 - 100 t, 100 t); a point
    // at (50, 50) sits where the segment shrinks to it: D = 0.
    line_family_t f;
    f.lines.push_back({{{0, 0}, {100, 0}}, 0, 0});
    f.lines.push_back({{{100, 100}, {0, 100}}, 0, 0});
    EXPECT_NEAR(line_family_parameter(f, {50, 50}, 0, 0), 0.5, 1e-12);
}

TEST(LineFamily, InterpolatedCoordinatesTruncateTowardZero) {
    // Lines y = -4 and y = 0, the second moved by one in x; (0, -3) lies a
    // quarter of the way: x = -7.75 + 0.5 -> -7 and y = -3 + 0.5 -> -2,
    // where flooring would give -8 and -3.
    line_family_t f;
    f.lines.push_back({{{-8, -4}, {8, -4}}, 0, 0});
    f.lines.push_back({{{-7, 0}, {9, 0}}, 0, 0});
    EXPECT_NEAR(line_family_parameter(f, {0, -3}, 0, 0), 0.25, 1e-12);
    outline_list_t out;
    ASSERT_EQ(line_family_through_point(out, f, {0, -3}, {0, 0}, false, 0), 1);
    ASSERT_EQ(out.outlines.size(), 1u);
    EXPECT_EQ(out.outlines[0].offset_x, -7);
    EXPECT_EQ(out.outlines[0].offset_y, -2);
    EXPECT_EQ(out.outlines[0].points[1].x, 8 - -7);  // 8.25 + 0.5 -> 8
}

TEST(LineFamily, LinesOfDifferentLengthAreRefused) {
    line_family_t f = straight(3, 4, 100, 0, 100);
    f.lines[2].points.pop_back();
    EXPECT_FALSE(line_family_usable(f));
    outline_list_t out;
    EXPECT_EQ(line_family_through_point(out, f, {150, 150}, {0, 0}, false, 0), 0);
    EXPECT_EQ(line_family_parameter(f, {150, 150}, 1, 1), -1);
    curve_outlines_from_family(out, f, 0);
    EXPECT_TRUE(out.outlines.empty());
    EXPECT_EQ(line_family_spacing_y(f), 0);
}

TEST(LineFamily, SpacingAndFamilyOutlines) {
    line_family_t f = straight(3, 3, 100, 0, 100, 1, 2);
    f.lines[2].points[1].y += 30;  // one wider gap: (100 + 130 + 100) / 3 and 100
    EXPECT_EQ(line_family_spacing_y(f), static_cast<int32_t>(std::lround((110.0 + 100.0 + 330.0 / 3.0 - 110.0) / 2)));
    EXPECT_EQ(line_family_spacing_x(f), 0);
    f.lines[1].offset_x = 40;
    f.lines[1].offset_y = 90;
    outline_list_t out;
    out.processed = 3;
    curve_outlines_from_family(out, f, -4);
    ASSERT_EQ(out.outlines.size(), 3u);
    EXPECT_EQ(out.processed, 0);
    const curve_outline_t& c = out.outlines[1];
    EXPECT_EQ(c.offset_x, 40);
    EXPECT_EQ(c.points[0].x, -40);
    EXPECT_EQ(c.points[0].y, 100 - 90);
    EXPECT_EQ(c.margin_low, 4);
    EXPECT_EQ(c.margin_high, 5);
    outline_list_t copy;
    outline_list_copy(copy, out);
    EXPECT_EQ(copy.outlines.size(), 3u);
    EXPECT_EQ(copy.outlines[1].points, c.points);
}

TEST(LineConstraints, PrepareResizeAndRebase) {
    line_family_t f = straight(3, 3, 100, 0, 100);
    const line_source_t periodic{1, 20, 50, nullptr};
    const line_source_t curves{0, 0, 0, &f};
    line_constraint_list_t list;
    line_constraints_resize(list, 3);
    ASSERT_EQ(list.items.size(), 3u);
    list.count = 3;
    list.items[0].source = &periodic;
    list.items[1].source = &curves;
    list.items[2].source = &periodic;
    for (line_constraint_t& c : list.items)
        line_constraint_prepare(c);
    EXPECT_EQ(list.items[0].periodic, 1);
    EXPECT_EQ(list.items[1].periodic, 0);
    list.items[0].state->base = list.items[2].state->base = 1000;
    curve_outlines_from_family(list.items[1].state->curves, f, 0);
    list.items[1].state->curves.processed = 2;
    line_constraints_rebase(list, 1, 0);
    EXPECT_EQ(list.items[0].state->limit, 0);  // before the first index
    EXPECT_EQ(list.items[1].state->curves.processed, 0);
    EXPECT_EQ(list.items[2].state->limit, 1000 + 20 - 50);
    line_constraint_prepare(list.items[1]);
    EXPECT_TRUE(list.items[1].state->curves.outlines.empty());
    line_constraints_free(list);
    EXPECT_TRUE(list.items.empty());
}

TEST(LineFamily, InvertedCurvesTakeTheMirroredPlace) {
    const line_family_t f = straight(3, 3, 500, 0, 100);
    struct Row {
        point_t p;
        int32_t first_curve_y;  // the first curve's y, plain and inverted
        int32_t inverted_y;
    };
    // A quarter of the way up, mirrored three quarters; on a line the
    // curves stay on the lines.
    for (const Row& r : {Row{{250, 125}, 25, 75}, Row{{250, 100}, 0, 0}, Row{{250, 0}, 0, 0}}) {
        SCOPED_TRACE(r.p.y);
        outline_list_t plain, inverted;
        ASSERT_EQ(line_family_through_point(plain, f, r.p, {0, 0}, false, 0), 1);
        ASSERT_EQ(line_family_through_point(inverted, f, r.p, {0, 0}, false, 0, true), 1);
        EXPECT_EQ(plain.outlines[0].offset_y, r.first_curve_y);
        EXPECT_EQ(inverted.outlines[0].offset_y, r.inverted_y);
    }
}

TEST(LineFamily, TranslateMovesPointsAndOffsetsWithinRange) {
    line_family_t f = straight(2, 2, 100, 0, 100);
    f.lines[1].offset_x = 7;
    line_family_translate(f, -20, 30);
    EXPECT_EQ(f.lines[0].points[1], (point_t{80, 30}));
    EXPECT_EQ(f.lines[1].points[0], (point_t{-20, 130}));
    EXPECT_EQ(f.lines[1].offset_x, -13);
    EXPECT_EQ(f.lines[1].offset_y, 30);
    line_family_translate(f, INT32_MAX, INT32_MIN);
    EXPECT_EQ(f.lines[0].points[1], (point_t{INT32_MAX, INT32_MIN + 30}));
}
