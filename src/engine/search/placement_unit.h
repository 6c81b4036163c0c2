#pragma once
// Placement units: one record per class of variants that are identical
// within the overlap tolerance. A unit carries what the search needs of the
// class: its member parts with their offsets, its box and margins, the range
// of its origin on the fabric, its area and weight, its pattern fabrics and
// its repeat levels. Every unit owns one row of the pair-result table.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/pair_result.h"
#include "engine/search/part_table.h"
#include "engine/search/problem_support.h"

namespace qlk {

struct placement_unit_t;

// Every (stencil row, packed reference) placed as one unit.
struct placement_class_t {
    int32_t id = -1;
    placement_unit_t* unit = nullptr;
    std::vector<std::pair<const stencil_row_t*, int32_t>> members;
    std::vector<int32_t> member_ints;
    int32_t base_count = 0;  // members as built at execute
    int32_t counter = 0;
    int32_t instance_count = 0;
    int32_t extra[5] = {};
    int32_t fresh = 0;
};

// A pattern fabric the unit must match: a periodic alignment (phase,
// period) or, for line fabrics, the fabric's lines moved by minus the unit's
// reference point, so that they hold the places of the unit's box minimum.
struct pattern_ref_t {
    int32_t fabric_row = -1;  // index into the part table's fabric entries
    int32_t periodic = 0;
    int32_t phase = 0, period = 0;
    line_family_t lines;
};

struct member_level_t {
    int32_t member = -1;
    int32_t part = -1;
    int32_t level = -1;  // -1 unset, 0 no repeat, k + 1 the part's k-th repeat level
    int32_t offset_x = 0, offset_y = 0;
    double waste = 0;
    double ratio = 0;
};

struct position_range_t {
    int32_t member = -1;
    int32_t low = 0, high = 0;
    int32_t first = 0, second = 0;
};

inline constexpr uint16_t unit_quality_none = 65535;

struct placement_unit_t {
    placement_class_t* unit_class = nullptr;  // null for fabric units
    member_list_t members;                    // offsets relative to the box minimum once built
    bool built = false;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // box of all members
    int32_t key = 0;  // the shape's last int parameter: the instance's layer
    int32_t margin_x_min = 0, margin_y_min = 0, margin_x_max = 0, margin_y_max = 0;
    int32_t origin_min_y = 0, origin_min_x = 0, origin_max_y = 0, x_max_reserve = 0;
    int32_t width = 0, height = 0;
    int64_t area = 0;
    int64_t current_area = -1;
    int32_t value_entry = -1, component = -1;
    std::vector<value_pair_t> pairs;
    int32_t merged_linked = 0;
    int32_t pair_index = -1;
    std::vector<pattern_ref_t> x_patterns, y_patterns;
    point_t reference;
    point_t further_reference[2];
    int32_t x_step = 0, y_step = 0;
    std::vector<position_range_t> positions;
    // The unit's number in the pair-result table (1-based; 0 is the
    // table's extra unit), which also names its row there.
    int32_t table_index = 0;
    std::vector<member_level_t> levels;  // one per real member
    double smallest_ratio = 0, waste_sum = 0, smallest_ratio_copy = 0;
    double level_factor = 1.0, scaled_ratio = 0;
    int32_t compat[4] = {-1, -1, -1, -1};
    double weight = 0, weight_b = 0;
    uint16_t quality = unit_quality_none;
    // Cleared when the pair-result precomputation thinned the unit out of
    // its estimate; its pairs are still built on demand.
    int32_t precompute = 1;
};

// Member record `index` of the unit, null outside the list.
inline const member_record_t* unit_member_record(const placement_unit_t& u, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= u.members.members.size())
        return nullptr;
    return &u.members.members[static_cast<size_t>(index)];
}

// The member-record index of primary member k, -1 when there is none.
inline int32_t unit_primary_member(const placement_unit_t& u, int32_t k) {
    if (k < 0 || static_cast<size_t>(k) >= u.members.primary.size())
        return -1;
    return u.members.primary[static_cast<size_t>(k)];
}

// Frees what the unit owns and marks it unbuilt; the pair index becomes -1.
void placement_unit_free(placement_unit_t& unit);

}  // namespace qlk
