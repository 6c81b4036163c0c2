#pragma once
// Distinct sets of placement units: every construction entry of the run's
// grouping table names a set of units; equal sets (whatever the order of
// their units) share one number, and every unit learns the number of its set.
#include <cstdint>
#include <span>
#include <vector>

namespace qlk {

// Sorted int32 values without repeats.
using int_set_t = std::vector<int32_t>;
using unit_set_list_t = std::vector<int_set_t>;

// Inserts v keeping the set sorted; false when it was there already.
bool int_set_insert(int_set_t& set, int32_t v);
// Index of an equal set in the list, or the old count after appending a copy.
int32_t int_set_list_find_or_add(unit_set_list_t& list, const int_set_t& set);

// What build_unit_sets reads of the run's grouping table: records with two
// counters and lists of entries, each entry naming units by their index in
// the placement table. The grouping table itself comes with the run context.
struct unit_grouping_entry_t {
    std::vector<int32_t> units;
};
struct unit_grouping_record_t {
    int32_t counter_a = 0;
    int32_t counter_b = 0;
    std::vector<std::vector<unit_grouping_entry_t>> entry_lists;
};

// Rebuilds the list from the records whose two counters are equal, then
// writes each unit's set number into unit_set_index (a unit in several sets
// keeps the last; identifiers outside the span are skipped).
void build_unit_sets(unit_set_list_t& list, std::span<const unit_grouping_record_t> records,
                     std::span<int32_t> unit_set_index);

}  // namespace qlk
