#pragma once
// A finished layout as the search tasks deliver it, and the one rule that
// orders two of them.
#include <cstdint>

#include "engine/model/engine_array.h"

namespace qlk {

struct result_placement_t {
    uint16_t status = 0;    // bit 0: placed
    uint16_t reserved = 0;  // copied unchanged
    int32_t part = -1;      // part kind
    int32_t shape = -1;     // shape (orientation) of the part
    int32_t x = 0;
    int32_t y = 0;
};

struct search_result_t {
    engine_array<result_placement_t> placements;
    int32_t length = 0;
    double efficiency = 0;
    int32_t values[4] = {};
    int32_t complete = 0;  // 1 when every part is placed
    int32_t further = 0;   // length allowance the subset penalty subtracts
    int64_t area = 0;      // summed part area of the layout
    int32_t tag_strategy = -1;
    int32_t tag_node = -1;
};

// Copies every field and the placements; the target's buffer is reused when
// large enough. False when memory ran out (the target's placements are then
// empty).
bool search_result_copy(search_result_t& to, const search_result_t& from);
void search_result_free(search_result_t& r);

// Efficiencies closer than this compare equal; the lengths decide then.
inline constexpr double efficiency_tolerance = 0.001;

// 1 when b beats a: in efficiency mode by an efficiency 0.001 or more
// higher, otherwise by a shorter length (equal lengths: 0).
int result_beats(int32_t efficiency_mode, const search_result_t& a, const search_result_t& b);

}  // namespace qlk
