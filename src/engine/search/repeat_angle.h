#pragma once
// The repeat line angle of the placement evaluation: for a part at a trial
// position, the angle between the fabric's repeat line nearest to the part
// and the part's box diagonal, in 1/1000 degree from 0 to 90000 (90000 also
// when nothing can be measured).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/primitives.h"
#include "engine/search/line_family.h"

namespace qlk {

inline constexpr int32_t repeat_angle_none = 90000;

// The main fabric's repeat: regular lines at offset + k step up to the last
// line position, or the irregular line table.
struct repeat_description_t {
    int32_t regular = 1;
    int32_t offset = 0, step = 0, last = 0;
    const line_family_t* lines = nullptr;
};

// One per placement evaluator.
struct repeat_record_t {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the part's box at the trial position
    std::vector<point_t> first_side;   // measuring points (the middle of the box's left side)
    std::vector<point_t> second_side;  // (the middle of its right side)
    std::vector<point_t> reference;    // the part's reference points
    int32_t line = -1;
    point_t on_line;
    const repeat_description_t* repeat = nullptr;
};

struct repeat_table_t {
    std::vector<repeat_record_t> records;
    std::unique_ptr<line_family_t> lines;  // irregular repeats only
    repeat_description_t description;
};

// One record per evaluator; an irregular repeat gets the shared line table
// (its lines added with repeat_line_table_add before or after).
void repeat_table_build(repeat_table_t& table, int32_t evaluator_count, const repeat_description_t& description);
// Enters one construction's outline, moved by its offsets.
void repeat_line_table_add(line_family_t& lines, const std::vector<point_t>& outline, int32_t dx, int32_t dy);
void free_eval_table(repeat_table_t& table);

// Nearest line of the table to p by exact squared distance to each line's
// segments (the first line on ties): 1 with its index, the nearest point on
// it and the squared distance; 0 when the table has no segment.
int line_family_nearest_line(const line_family_t& lines, point_t p, int32_t& index, point_t& on_line,
                             int64_t& distance2_out);
// The nearest point to p on line `index`; 0 when the line has no point.
int line_family_point_on_line(const line_family_t& lines, int32_t index, point_t p, point_t& on_line,
                              int64_t& distance2_out);

int32_t repeat_line_angle(repeat_record_t& r);

}  // namespace qlk
