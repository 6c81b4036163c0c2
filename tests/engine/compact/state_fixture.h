#pragma once
// A compactor over a table of shapes: a record's packed_ref is the index of
// its shape in the table.
#include <memory>
#include <vector>

#include "engine/compact/placement_state.h"

namespace qlk::test {

inline const part_shape_t* table_shape(const void* owner, const search_placement_t& r) {
    const auto& shapes = *static_cast<const std::vector<part_shape_t>*>(owner);
    return r.packed_ref >= 0 && static_cast<size_t>(r.packed_ref) < shapes.size()
               ? &shapes[static_cast<size_t>(r.packed_ref)]
               : nullptr;
}

struct StateFixture {
    std::vector<part_shape_t> shapes;
    section_settings_t segments;
    compact_links_t links;
    std::unique_ptr<compactor_t> compactor;
    placement_list_t list;

    explicit StateFixture(int32_t width = 10000, int32_t workers = 1) {
        shapes.reserve(4096);
        links.shape = table_shape;
        links.shape_owner = &shapes;
        links.segments = &segments;
        links.width = width;
        links.width_factor = width / 100.0;
        compactor = compactor_create(nullptr, workers, links);
        placement_list_init(list, 0);
    }
    ~StateFixture() { placement_list_free(list); }

    placement_state_t& state() { return *compactor->main; }

    int32_t add_shape(int32_t w, int32_t h, bool settled = true) {
        part_shape_t s;
        s.width = w;
        s.height = h;
        s.settled = settled;
        shapes.push_back(s);
        return static_cast<int32_t>(shapes.size() - 1);
    }

    // Appends a record; flags 0 unplaced, 1 movable, 2 fixed.
    void add_part(int32_t shape, uint16_t flags, int32_t x, int32_t y) {
        if (list.count == list.capacity) {
            placement_list_t bigger;
            placement_list_init(bigger, list.capacity * 2 + 8);
            for (int32_t i = 0; i < list.count; ++i)
                bigger.items[i] = list.items[i];
            bigger.count = list.count;
            placement_list_free(list);
            list = bigger;
        }
        search_placement_t& r = list.items[list.count++];
        r.flags = flags;
        r.packed_ref = shape;
        r.x = x;
        r.y = y;
    }

    uint16_t load(int32_t mode) {
        compactor->links = links;
        compactor->mode = mode;
        return placement_state_load(state(), list);
    }
};

}  // namespace qlk::test
