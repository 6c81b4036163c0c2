#include "engine/search/repeat_angle.h"

#include <gtest/gtest.h>

using namespace qlk;

namespace {

repeat_record_t record_of(const repeat_description_t& d, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    repeat_record_t r;
    r.repeat = &d;
    r.x0 = x0;
    r.y0 = y0;
    r.x1 = x1;
    r.y1 = y1;
    r.first_side = {{x0, (y0 + y1) / 2}};
    r.second_side = {{x1, (y0 + y1) / 2}};
    r.reference = {{(x0 + x1) / 2, (y0 + y1) / 2}};
    return r;
}

}  // namespace

TEST(RepeatAngle, RegularLines) {
    repeat_description_t d{1, 500, 1000, 5000, nullptr};
    // The box's diagonal crosses the line y = 500 at 45 degrees.
    repeat_record_t r = record_of(d, 0, 0, 1000, 1000);
    EXPECT_EQ(repeat_line_angle(r), 45000);
    EXPECT_EQ(r.line, 0);
    // A flatter box: atan(200 / 1000).
    r = record_of(d, 0, 3400, 1000, 3600);
    EXPECT_EQ(repeat_line_angle(r), 11310);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.on_line, (point_t{500, 3500}));
    // Reference points on a line choose it, from a negative offset too.
    repeat_description_t shifted{1, -1900, 1000, 5000, nullptr};
    r = record_of(shifted, 0, 0, 1000, 1000);
    r.reference = {{0, 4000}, {10, 3100}};
    repeat_line_angle(r);
    EXPECT_EQ(r.line, 5);
    EXPECT_EQ(r.on_line, (point_t{10, 3100}));
    // Past the last line the walk stops at it.
    r.reference = {{0, 90000}};
    repeat_line_angle(r);
    EXPECT_EQ(r.on_line.y, 4100);
}

TEST(RepeatAngle, NothingToMeasure) {
    repeat_description_t d{1, 500, 1000, 5000, nullptr};
    repeat_record_t r = record_of(d, 0, 0, 1000, 1000);
    // Measuring points of both sides at one x.
    r.second_side = {{0, 800}};
    EXPECT_EQ(repeat_line_angle(r), repeat_angle_none);
    // The first side right of the second.
    r = record_of(d, 0, 0, 1000, 1000);
    std::swap(r.first_side, r.second_side);
    EXPECT_EQ(repeat_line_angle(r), repeat_angle_none);
    r = record_of(d, 0, 0, 1000, 1000);
    r.first_side.clear();
    EXPECT_EQ(repeat_line_angle(r), repeat_angle_none);
    r = record_of(d, 0, 0, 1000, 1000);
    r.reference.clear();
    EXPECT_EQ(repeat_line_angle(r), repeat_angle_none);
    // A step that never advances has no lines, and no endless walk.
    for (int32_t step : {0, -1000}) {
        repeat_description_t flat{1, -10, step, 5000, nullptr};
        r = record_of(flat, 0, 0, 1000, 1000);
        EXPECT_EQ(repeat_line_angle(r), repeat_angle_none);
    }
    // A diagonal that misses the line segment measures 0.
    r = record_of(d, 0, 2000, 1000, 2400);
    EXPECT_EQ(repeat_line_angle(r), 0);
}

TEST(RepeatAngle, IrregularLineTable) {
    repeat_table_t table;
    repeat_table_build(table, 3, repeat_description_t{0, 0, 0, 0, nullptr});
    ASSERT_EQ(table.records.size(), 3u);
    ASSERT_NE(table.lines, nullptr);
    // Two slanted lines, y = x and y = x + 5000, entered with their offsets.
    repeat_line_table_add(*table.lines, {{0, 0}, {5000, 5000}, {20000, 20000}}, 0, 0);
    repeat_line_table_add(*table.lines, {{0, 0}, {20000, 20000}}, 0, 5000);
    int32_t index = -1;
    point_t at;
    int64_t d2 = 0;
    ASSERT_EQ(line_family_nearest_line(*table.lines, {3000, 8000}, index, at, d2), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(at, (point_t{3000, 8000}));
    EXPECT_EQ(d2, 0);
    // Half way between: the first line wins the tie.
    ASSERT_EQ(line_family_nearest_line(*table.lines, {3000, 5500}, index, at, d2), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(at, (point_t{4250, 4250}));
    EXPECT_EQ(d2, 2 * 1250 * 1250);
    // A box whose diagonal runs along the lines: parallel, 0.
    repeat_record_t& r = table.records[1];
    r.x0 = 1000;
    r.y0 = 1500;
    r.x1 = 2000;
    r.y1 = 2500;
    r.first_side = {{1000, 2000}};
    r.second_side = {{2000, 2000}};
    r.reference = {{1500, 2000}};
    EXPECT_EQ(repeat_line_angle(r), 0);
    EXPECT_EQ(r.line, 0);
    // A box whose diagonal (2000, -2000) crosses the line y = x at a right angle.
    r.x0 = 1000;
    r.y0 = 3000;
    r.x1 = 3000;
    r.y1 = 1000;
    r.first_side = {{1000, 2000}};
    r.second_side = {{3000, 2000}};
    r.reference = {{2000, 2000}};
    EXPECT_EQ(repeat_line_angle(r), 90000);
    free_eval_table(table);
    EXPECT_TRUE(table.records.empty());
    EXPECT_EQ(table.lines, nullptr);
}
