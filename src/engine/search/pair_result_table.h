#pragma once
// The pair-result table: one row per placement unit (by the unit's number;
// row 0 belongs to the extra unit), each row one slot per partner unit. The
// result of (A, B) lives in B's row at A's number.
//
// Threads: look-ups take no lock. A row is published once by compare-
// exchange and a slot likewise, so the first store wins and every caller
// gets that one result; a loser's copy is destroyed. Clear, resize, free and
// drop run only between runs, when no thread reads the table.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/pair_result.h"
#include "engine/search/pair_builder.h"
#include "engine/search/placement_unit.h"

namespace qlk {

struct pair_result_row_t {
    explicit pair_result_row_t(int32_t n);
    std::unique_ptr<std::atomic<pair_result_t*>[]> slots;
    int32_t size = 0;
};

inline constexpr int32_t pair_rows_preallocate_limit = 512;

struct pair_result_table_t {
    int32_t row_count = 0;
    bool preallocate = false;  // row_count <= 512: rows are made at set-up
    int32_t largest_member_count = 0;
    std::unique_ptr<std::atomic<pair_result_row_t*>[]> rows;
    // units[i] has number i; units[0] is the extra unit (may be null).
    std::vector<placement_unit_t*> units;

    pair_result_table_t() = default;
    pair_result_table_t(const pair_result_table_t&) = delete;
    pair_result_table_t& operator=(const pair_result_table_t&) = delete;
    ~pair_result_table_t();
};

// Clears and sizes the table for these units: they are numbered from 1 (in
// order), `extra` gets number 0; rows = units + 1.
void pair_result_table_setup(pair_result_table_t& table, const std::vector<placement_unit_t*>& units,
                             placement_unit_t* extra);
// Appended units (the tail of `units` beyond the current rows) get numbers
// and rows; existing rows grow with empty slots.
void pair_result_table_resize(pair_result_table_t& table, const std::vector<placement_unit_t*>& units);
// Destroys every result and every row; no units are left.
void pair_result_table_clear(pair_result_table_t& table);
// Destroys every result; rows stay (empty).
void pair_result_table_free_all(pair_result_table_t& table);
// Destroys the results in the extra unit's row and in every row's slot 0.
void pair_result_table_drop_extra(pair_result_table_t& table);
// Destroys the results of a unit number as A and as B (a spare unit that
// was rebuilt).
void drop_unit_pair_results(pair_result_table_t& table, int32_t unit);
// Destroys every result of one row, then the row.
void free_pair_row(std::atomic<pair_result_row_t*>& row);

// The stored result of (a, b), built and stored when missing. Null when
// either unit has no number in the table or the build failed; the caller
// then treats the pair as failed. With builder.statistics the build's CPU
// time is added to builder.cpu_total.
const pair_result_t* get_or_build_pair_result(pair_result_table_t& table, const placement_unit_t& a,
                                              const placement_unit_t& b, pair_builder_t& builder);
// The stored result or null, without building.
const pair_result_t* find_pair_result(const pair_result_table_t& table, int32_t a, int32_t b);

// The variant a packed reference names in a stencil row: the shape's own
// variant i when i is below its count, else entry i - count of its overflow
// (the shape's linked variants). Null when the reference names nothing.
variant_record_t* resolve_packed_ref(const stencil_row_t& row, int32_t ref);
// The unit of the variant a reference names; null when the variant has no
// unit or the reference names nothing.
placement_unit_t* resolve_packed_item(const std::vector<placement_unit_t*>& units, int32_t ref,
                                      const stencil_row_t& row);

}  // namespace qlk
