#pragma once
// Neighbour pairs of a placement state: a sweep over the parts' swept boxes
// finds the pairs that can touch during an LP step; for each, the pair's
// result tells whether the parts overlap and the contact collection which
// contacts bound their relative movement. Flags go into the state's pair
// matrix, contacts into its contact table, which the constraint rows read.
//
// Threads: pair results are shared and read-only; each state has its own
// test context and scratch, so states analyse pairs without a lock.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/compact/placement_state.h"
#include "engine/geometry/interval_lists.h"
#include "engine/geometry/pair_result.h"
#include "engine/geometry/relation_tests.h"

namespace qlk {

// Pair flag bits.
inline constexpr uint8_t pair_has_contacts = 1;
inline constexpr uint8_t pair_rigid = 2;
inline constexpr uint8_t pair_excluded = 4;
inline constexpr uint8_t pair_overlap_tracked = 8;
inline constexpr uint8_t pair_weighted = 16;

// Contact kinds.
inline constexpr int32_t contact_edges_forward = 1;
inline constexpr int32_t contact_edges_backward = 2;
inline constexpr int32_t contact_range = 3;

struct contact_t {
    const std::vector<std::pair<uint16_t, uint16_t>>* chains = nullptr;  // edge ranges of the outline below
    // The same ranges with 32-bit indices, as the separation analysis keeps
    // them: loops of large no-fit records run past 16 bits.
    const interval_list_t* chain = nullptr;
    const point_t* outline = nullptr;
    int32_t outline_count = 0;
    const double* limit = nullptr;  // compared with -1000 by the weighted rows
    int32_t is_box = 0;
    int32_t box[4] = {};  // x, y, width, height
    int32_t range_lo = 0, range_x_hi = 0, range_y_hi = 0;
    int32_t kind = 0;
    int32_t dx = 0, dy = 0;  // added to the pair's current offset: the point in the contact's frame
    double value = 0;        // the contact's signed room when collected
};

struct contact_entry_t {
    std::vector<contact_t> contacts;  // room kept between steps
    int32_t count = 0;
    double distance = 0;
};

// Per row, the partners with contacts sorted by column; rows keep their
// storage between steps. A full capacity x 2 capacity table would hold
// gigabytes at a few thousand parts.
struct contact_table_t {
    std::vector<std::vector<std::pair<int32_t, contact_entry_t>>> rows;
};

// What the contact collection is asked: the pair's relative offset and the
// two corners of the movement allowed during the step.
struct contact_query_t {
    point_t offset;      // b's position relative to a's
    point_t test_point;  // the same in the pair result's frame
    point_t a_extent;    // a's box size: top_right - pos
    point_t reach_high;  // P1
    point_t reach_low;   // P2
    int32_t keep_x = 0, keep_y = 0;  // the moves operation's flags
    const part_shape_t* shape_a = nullptr;
    const part_shape_t* shape_b = nullptr;
};

struct contact_scratch_t {
    std::vector<contact_entry_t> entries;
    int32_t entry_count = 0;
    int32_t overlap = 0;
    int32_t rigid = 0;
    position_test_t test;
    bool test_ready = false;
};

// The hooks the analysis needs from the rest of the engine. `result` gives
// the pair result with b moving against a (null: no constraint); `collect`
// is the contact collection (it fills scratch.entries and may set rigid);
// `overlaps` is asked with b's offset relative to a; without it the test
// point is tested against the result's region (a single record) or its
// relation tree.
struct pair_analysis_t {
    void* owner = nullptr;
    const pair_result_t* (*result)(void* owner, placement_state_t& state, int32_t a, int32_t b) = nullptr;
    void (*collect)(void* owner, const pair_result_t& result, const contact_query_t& query,
                    contact_scratch_t& scratch) = nullptr;
    bool (*overlaps)(void* owner, placement_state_t& state, const pair_result_t& result, point_t test_point) = nullptr;
    // Adds the weighted contact of a pair; true when one was added.
    bool (*weighted)(void* owner, placement_state_t& state, int32_t row, int32_t column, double distance) = nullptr;
    int32_t overlap_tolerance = 0;
};

// The state's pair tables and analysis, kept beside the state.
struct pair_tables_t {
    placement_state_t* state = nullptr;
    pair_analysis_t analysis;
    contact_table_t table;
    contact_scratch_t scratch;
    point_t current_offset;           // set for each contact by for_each_pair_contact
    point_t box_low, box_high;        // the current part's swept box
    bool sweep_ready = false;
};

void pair_tables_bind(pair_tables_t& tables, placement_state_t& state, const pair_analysis_t& analysis);
// Rows for the state's capacity; false when memory ran out.
bool pair_tables_reserve(pair_tables_t& tables);
// Empties every entry (storage kept).
void pair_tables_clear(pair_tables_t& tables);

// b's offset relative to a in the frame of the result of b moving against a
// fixed, whose box is a_extent: the result's own size and slack less a's.
point_t pair_frame_point(const pair_result_t& result, point_t offset, point_t a_extent);
// 1 when the frame point lies in the result's forbidden region: inside its
// one record, or where its relation tree fails; always for a pair that can
// never be met.
int pair_result_overlaps(position_test_t& test, const pair_result_t& result, point_t p);

const contact_entry_t* pair_contacts(pair_tables_t& tables, int32_t a, int32_t b);
bool pair_table_store(contact_table_t& table, int32_t row, int32_t column, const contact_entry_t& entry);
const contact_entry_t* pair_table_find(const contact_table_t& table, int32_t row, int32_t column);
void for_each_pair_contact(pair_tables_t& tables, int32_t row, int32_t column,
                           void (*fn)(pair_tables_t&, const contact_t&, void*), void* arg);

using pair_visit_fn = int (*)(pair_tables_t& tables, int32_t i, int32_t j);
const std::vector<int32_t>* sweep_pairs_prepare(pair_tables_t& tables, bool fill_prefix);
void sweep_pairs(pair_tables_t& tables, pair_visit_fn fn);
int sweep_pairs_of(pair_tables_t& tables, int32_t k, bool only_later, pair_visit_fn fn);

int pair_check(pair_tables_t& tables, int32_t i, int32_t j);
int pair_check_track(pair_tables_t& tables, int32_t i, int32_t j);
int pair_check_weighted(pair_tables_t& tables, int32_t i, int32_t j);

}  // namespace qlk
