#pragma once
// A compactor bound to an executed public instance: the instance imported
// and executed through the C table, one placement record per stencil
// instance, the binding's shapes and an outside relation for every key
// pair, so that every unit pair has a real pair result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../bench/engine_instance.h"
#include "engine/compact/marker_binding.h"
#include "engine/search/placement_list.h"

namespace qlk::test {

struct ExecutedMarker {
    execute_setup_t* setup = nullptr;
    engine_bench::OutsideRelations relations;
    pair_builder_t prototype;
    marker_binding_t binding;
    compact_links_t links;
    std::unique_ptr<compactor_t> compactor;
    // One record per stencil instance (unplaced, at 0, 0).
    std::vector<search_placement_t> records;
    std::vector<const part_shape_t*> shapes;
    // Records whose orientation is still to fit; empty: all settled.
    std::vector<bool> unsettled;

    static bool record_settled(const void* owner, const search_placement_t& r) {
        const auto& m = *static_cast<const ExecutedMarker*>(owner);
        for (size_t k = 0; k < m.records.size() && k < m.unsettled.size(); ++k)
            if (m.unsettled[k] && m.records[k].stencil_row == r.stencil_row && m.records[k].packed_ref == r.packed_ref)
                return false;
        return true;
    }

    // Executes the instance; fails the test when it does not.
    void execute(const std::string& name, int32_t workers = 1) {
        setup = engine_bench::execute_instance(name);
        ASSERT_NE(setup, nullptr) << name;
        relations.builder_init(prototype, *setup);
        ASSERT_TRUE(marker_binding_build(binding, setup->setup.search_state, setup->setup.part_table,
                                         setup->placements, setup->pair_results, prototype));
        binding.settled = record_settled;
        binding.settled_owner = this;
        records = marker_instance_records(binding);
        for (const search_placement_t& r : records)
            shapes.push_back(marker_shape_lookup(&binding, r));
        ASSERT_FALSE(records.empty());
        marker_binding_links(binding, links);
        compactor = compactor_create(nullptr, workers, links);
        ASSERT_NE(compactor, nullptr);
    }

    // A list of the given records at the given positions, all placed and
    // movable.
    static void fill_list(placement_list_t& list, const std::vector<search_placement_t>& items) {
        placement_list_init(list, static_cast<int32_t>(items.size()));
        list.count = static_cast<int32_t>(items.size());
        for (size_t k = 0; k < items.size(); ++k)
            list.items[k] = items[k];
    }

    // Columns filled bottom to top, each next column right of the widest
    // part of the last, one unit of gap everywhere: nothing touches.
    std::vector<search_placement_t> shelves() const {
        std::vector<search_placement_t> out = records;
        const int32_t width = links.width;
        int32_t x = 0, y = 0, column_right = 0;
        for (size_t k = 0; k < out.size(); ++k) {
            const part_shape_t& s = *shapes[k];
            if (y > 0 && y + s.height > width) {
                x = column_right + 1;
                y = 0;
            }
            out[k].flags = 1;
            out[k].x = x;
            out[k].y = y;
            column_right = std::max(column_right, x + s.width);
            y += s.height + 1;
        }
        return out;
    }
};

}  // namespace qlk::test
