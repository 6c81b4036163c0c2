#pragma once
// Binds the compactor to an executed marker. A placement record names its
// part by stencil row and packed reference; the binding resolves that to
// the placement unit of the variant and hands the state the unit's shape
// data, and each state's pair analysis reads the unit pairs' results from
// the shared pair-result table and collects contacts by the separation
// analysis.
//
// Threads: the binding is built once, before any state loads, and only
// read afterwards. Each state gets a pair source of its own (its own pair
// builder and separation scratch); the pair-result table publishes results
// without a lock, so states analyse pairs side by side.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/compact/pair_contacts.h"
#include "engine/compact/placement_state.h"
#include "engine/geometry/separation.h"
#include "engine/search/marker_search_state.h"
#include "engine/search/pair_builder.h"
#include "engine/search/pair_result_table.h"
#include "engine/search/placement_table.h"

namespace qlk {

struct marker_binding_t {
    // The executed marker; not owned.
    const marker_search_state_t* search_state = nullptr;
    const part_table_t* parts = nullptr;
    const placement_table_t* placements = nullptr;
    pair_result_table_t* pair_results = nullptr;
    // Every state's pair builder is set up like it; it must outlive the
    // binding.
    const pair_builder_t* prototype = nullptr;
    separation_options_t separation;
    // Whether a record's orientation is final; null: every one is.
    bool (*settled)(const void* owner, const search_placement_t& record) = nullptr;
    const void* settled_owner = nullptr;
    // Two shapes per unit (settled, then still to fit), in the order of the
    // table's unit pointers; never resized once built, the states keep
    // pointers into it.
    std::vector<part_shape_t> shapes;
    std::unordered_map<const placement_unit_t*, size_t> unit_slot;
};

// The shape data of a unit: its box, origin range as limits, list-group
// positions as zones, x and y patterns as repeat and matching data, x-max
// margin as trailing allowance, and the outline edges of its real members
// inside the box.
part_shape_t marker_unit_shape(const placement_unit_t& unit, const placement_table_t& table);

// Builds the shapes of every unit of the table; false when memory ran out
// (the binding is then empty). `prototype` must outlive the binding.
bool marker_binding_build(marker_binding_t& binding, const marker_search_state_t& search_state,
                          const part_table_t& parts, const placement_table_t& placements,
                          pair_result_table_t& pair_results, const pair_builder_t& prototype);

// The unit a record names; null when its row or reference names none.
const placement_unit_t* marker_record_unit(const marker_binding_t& binding, const search_placement_t& record);
// One unplaced record for every stencil instance whose first variant has a
// unit, in row order.
std::vector<search_placement_t> marker_instance_records(const marker_binding_t& binding);
// The shape look-up of compact_links_t; the owner is the binding.
const part_shape_t* marker_shape_lookup(const void* owner, const search_placement_t& record);
// Sets the look-up, the marker's width and the score's width factor.
void marker_binding_links(const marker_binding_t& binding, compact_links_t& links);

// One per state.
struct marker_pair_source_t {
    marker_binding_t* binding = nullptr;
    pair_builder_t builder;
    separation_node_t root;
    int64_t failed_pairs = 0;  // results that could not be built: the pairs were kept rigid
};

void marker_pair_source_init(marker_pair_source_t& source, marker_binding_t& binding);
// The state's analysis: results through get_or_build_pair_result, overlap
// by the result's region or relation tree, contacts by separation_test.
pair_analysis_t marker_pair_analysis(marker_pair_source_t& source);

}  // namespace qlk
