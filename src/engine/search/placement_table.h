#pragma once
// The placement table: every variant of the stencil rows and of the fabric
// rows classed into placement units (variants identical within the overlap
// tolerance share one unit), a class per stencil-row unit listing every
// (row, packed reference) placed as it, and the spare units and classes
// that run-time variants take. Built at every execute in two steps (build,
// then finish once the fabric rows stand at their positions).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/engine_params.h"
#include "engine/model/overlap_parameters.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/part_table.h"
#include "engine/search/placement_entries.h"
#include "engine/search/placement_unit.h"

namespace qlk {

struct pair_result_table_t;
struct group_constraint_table_t;

inline constexpr int32_t stencil_entry_capacity = 128;
inline constexpr int32_t fabric_entry_capacity = 512;
inline constexpr int32_t runtime_entry_capacity = 64;
inline constexpr int32_t scratch_list_capacity = 16;
inline constexpr int32_t spare_start_capacity = 16;

struct placement_table_t;
using placement_table_hook = void (*)(placement_table_t& table);

// Where a fabric row's variant stands (the fixed-placement set of execute).
struct fabric_position_t {
    int32_t entry = -1;  // index into the part table's fabric entries
    int32_t x = 0, y = 0;
};

struct placement_table_t {
    std::vector<placement_entry_t> stencil_entries;
    std::vector<placement_entry_t> fabric_entries;
    std::vector<placement_entry_t> runtime_entries;
    std::vector<placement_entry_t>* current = nullptr;
    std::vector<std::unique_ptr<placement_unit_t>> units;        // made at execute
    std::vector<std::unique_ptr<placement_unit_t>> spare_units;  // capacity doubles from 16
    int32_t used_spare_units = 0;
    std::vector<placement_unit_t*> unit_pointers;  // units, then spare units
    int32_t total_units = 0;
    int32_t execute_units = 0;
    int32_t classed_units = 0;
    uint16_t lowest_quality = unit_quality_none;
    uint16_t highest_quality = 0;
    double largest_weight = 0;
    int64_t area_min = 0, area_max = 0;                  // over all units
    int64_t classed_area_min = 0, classed_area_max = 0;  // over the classed units
    placement_unit_t scratch_unit;
    std::vector<std::unique_ptr<placement_class_t>> classes;
    std::vector<std::unique_ptr<placement_class_t>> spare_classes;
    int32_t used_spare_classes = 0;
    std::vector<placement_class_t*> class_pointers;
    int32_t total_classes = 0;
    placement_class_t extra_class;
    int32_t compat_group_count = 0;
    int32_t bucket_count = 0;
    int32_t precompute_flag = 1;
    std::vector<int32_t> marks;
    class_params_t class_params;
    // The evaluation companion's refresh, filled by the candidate
    // evaluation that owns the companion.
    placement_table_hook refresh_companion = nullptr;
    // References.
    nesting_problem_t* problem = nullptr;
    part_table_t* parts = nullptr;
    pair_result_table_t* pair_results = nullptr;
    const group_constraint_table_t* groups = nullptr;
    const overlap_parameters_t* overlap = nullptr;
    const marker_t* marker = nullptr;
    int32_t search_mode = 0;    // 3: part data and pair results are made lazily
    int32_t reference_x = 0;    // the nester record's third value
    int32_t reference_y = 0;    // its fourth value
    std::vector<int32_t> scratch_groups, scratch_positions;
    std::vector<fabric_position_t> fabric_positions;
    // Values of unit pairs naming a fabric that is no pattern fabric; such a
    // value is skipped and the unit built without it.
    int32_t skipped_pattern_values = 0;
};

void placement_table_create(placement_table_t& table);
void placement_table_destroy(placement_table_t& table);
// Frees units, classes and their arrays; with `shrink`, entry and scratch
// lists far above their initial capacity start again from it.
void placement_table_clear(placement_table_t& table, bool shrink);
// The first execute step: classify the stencil-row variants (classes 0 ..
// C - 1 plus 16 spares), then the fabric variants (units C .. U - 1).
// False when memory ran out (the table is then cleared).
bool placement_table_build(placement_table_t& table);
// The second step: build the units, normalise weights, area extremes, part
// data and levels, link the classes, the bucket count and position lists.
bool placement_table_finish(placement_table_t& table);
// Classes the run-time entries: a match of a stencil-row entry takes its
// unit; others take spare units, reset at every call.
bool placement_table_add_runtime_groups(placement_table_t& table);
int placement_table_ready(const placement_table_t& table);

// Classes the current list from `first_id` on; the next free id.
int32_t assign_unit_ids(placement_table_t& table, int32_t first_id);
// 1 when entry f may take the unit of entry e (the class tests).
int entries_match(const placement_table_t& table, const placement_entry_t& e, const placement_entry_t& f);
// Appends one entry per variant of the row (its own lists only).
void append_placement_entries(placement_table_t& table, stencil_row_t& row, std::vector<placement_entry_t>& list);
// The part index of an entry's main construction, -1 when none.
int32_t entry_main_part(const placement_table_t& table, const placement_entry_t& e);

// Unit build steps (13.151).
// The links record of an entry's shape; null when the row has none.
const instance_links_t* placement_entry_links(const placement_entry_t& e);
// Spacing value k (0, 1, 2) of a construction: the override when bit k of
// the shape's second flag block is set, else the plain value when bit k of
// the first block is, else 0.
int32_t construction_spacing_value(const shape_variants_t& shape, const construction_record_t& c, int k);
// Weights become fractions of the largest when its magnitude is at least
// 0.001; otherwise they stay.
void normalize_unit_weights(placement_table_t& table);
// The alignment of a pattern for the unit's reference point.
void pattern_align(const placement_table_t& table, const placement_unit_t& unit, pattern_ref_t& pattern, bool along_x);
int build_placement_unit(placement_table_t& table, placement_unit_t& unit, const placement_entry_t& entry);
int attach_unit_patterns(placement_table_t& table, placement_unit_t& unit, const placement_entry_t& entry);
void request_unit_part_data(placement_table_t& table, const placement_unit_t& unit, int32_t kinds);
void register_repeat_levels(placement_table_t& table, const placement_unit_t& unit);
// shift 0, 1, 2 or 32 fills the levels; negative only indexes and offsets.
// Any other shift is refused (levels stay -1; returns 0).
int fill_member_levels(placement_unit_t& unit, const placement_table_t& table, int32_t shift);
void refill_member_levels(placement_table_t& table, int32_t shift);
void build_position_lists(placement_table_t& table, const std::vector<placement_unit_t*>& units);
void set_unit_level_factor(const std::vector<placement_unit_t*>& units, const std::vector<double>& factors);
void reset_unit_level_factor(const std::vector<placement_unit_t*>& units);
// Origin (the fabric entry's box minimum) and repeat (its first
// construction's) of a fabric row along one axis; false when the row is
// unknown.
bool fabric_row_repeat(const placement_table_t& table, int32_t fabric_row, bool along_x, int32_t& origin,
                       int32_t& repeat);
// The unit's pattern for a fabric row; is_x tells the list it was in.
const pattern_ref_t* find_unit_pattern(const placement_unit_t& unit, int32_t fabric_row, bool& is_x);
// The real members: primary members whose `marked` is set.
std::vector<int32_t> real_members(const placement_unit_t& unit);

}  // namespace qlk
