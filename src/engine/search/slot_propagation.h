#pragma once
// Confirmation of value-list slots across shared groups. Items (the shapes
// of the stencil rows' instances) and groups carry per-slot records of two
// values, each with a state: 0 unset, 1 pending, 2 confirmed. Within one
// element of the problem a pending item becomes confirmed when groups whose
// state is set link it to an item that is already confirmed.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/geometry/support_routines.h"

namespace qlk {

struct slot_record_t {
    int32_t value[2] = {-1, -1};
    int32_t state[2] = {0, 0};
};

using slot_holder_t = std::vector<slot_record_t>;

// An item in row, shape and item order.
struct slot_item_t {
    int32_t owner = -1;  // its element
    slot_holder_t* holder = nullptr;
    std::vector<int32_t> groups;  // group ids
};

struct slot_propagation_t {
    std::vector<slot_item_t>* items = nullptr;
    std::vector<slot_holder_t>* groups = nullptr;  // by group id
    int32_t element_count = 0;
    int32_t element = 0, slot = 0, position = 0;
    std::vector<int32_t> entries;    // items of the current element
    std::vector<int32_t> group_set;  // their group ids, each once
    std::vector<uint8_t> links;      // entries x entries
    adjacency_t adjacency;
    graph_walker_t walker;
};

void propagate_all(slot_propagation_t& c);
void collect_entries(slot_propagation_t& c);
void propagate_slot(slot_propagation_t& c);

// Adds each value of an active position whose state is set to the set,
// unless present (nothing when value 0 is negative).
void slot_add_values(const slot_record_t& r, std::vector<int32_t>& set);
void slot_confirm(slot_record_t& r, int32_t p);
void slot_set(slot_record_t& r, int32_t p, int32_t value, int32_t state);
// Same values: a takes the larger state of each position (1); else 0.
int slot_merge(slot_record_t& a, const slot_record_t& b);
int slot_any_active(const std::vector<slot_record_t>& list);

// A list of (x, y, a, b) ranges under a key, with its maximum.
struct range_list_t {
    int32_t key = 0;
    std::vector<std::array<int32_t, 4>> ranges;
    int32_t maximum = 0;
};
// Same key, count and (x, y) pairs: a takes the pairwise larger a and b and
// the larger maximum (1); else 0 and a unchanged.
int range_list_merge(range_list_t& a, const range_list_t& b);

}  // namespace qlk
