#pragma once
// The placement a search task builds and the run's best placement: placed
// records with the totals that rank them. Lists are plain records over an
// engine array (C heap); whoever holds one frees it with placement_list_free.
#include <climits>
#include <cstdint>

#include "engine/model/engine_array.h"

namespace qlk {

struct search_stencil_row_t;
struct strategy_result_t;

struct search_placement_t {
    uint16_t flags = 0;      // non-zero: the part is placed; 0: kept, not placed
    uint16_t sub_index = 0;  // orientation within the variant's packed list
    const search_stencil_row_t* stencil_row = nullptr;
    int32_t packed_ref = 0;  // variant (low 16 bits), instance shape (byte 2), instance (byte 3)
    int32_t x = 0;           // reference point, engine units
    int32_t y = 0;
};

inline int32_t packed_ref_variant(int32_t ref) { return ref & 0xFFFF; }
inline int32_t packed_ref_shape(int32_t ref) { return (ref >> 16) & 0xFF; }
inline int32_t packed_ref_instance(int32_t ref) { return (ref >> 24) & 0xFF; }
inline int32_t make_packed_ref(int32_t variant, int32_t shape, int32_t instance) {
    return static_cast<int32_t>((static_cast<uint32_t>(instance & 0xFF) << 24) |
                                (static_cast<uint32_t>(shape & 0xFF) << 16) | static_cast<uint32_t>(variant & 0xFFFF));
}

inline constexpr int32_t empty_length_key = INT_MAX;
inline constexpr double empty_placement_score = -1.0;

// items, count and capacity come from the array; the totals follow.
struct placement_list_t : engine_array<search_placement_t> {
    int32_t length = 0;      // largest right edge of the placed parts
    int32_t length_key = empty_length_key;  // largest right edge less the part's width: what ranks
    double score = empty_placement_score;   // higher is better
    int64_t area = 0;
    int64_t area2 = 0;       // numerator of the score
    const strategy_result_t* source = nullptr;  // strategy record that produced it; not owned
};

// Empty with no storage, or with `capacity` records allocated; false when
// memory ran out (the list is then empty).
bool placement_list_init(placement_list_t& list, int32_t capacity);
void placement_list_free(placement_list_t& list);
// Count 0 and the totals of an empty placement; storage kept.
void placement_list_clear(placement_list_t& list);

// The copies copy every record and every total. They answer false when
// memory ran out (the target is then empty) or, for the header copy, when
// the target's storage is too small (the target is then unchanged).
// Target capacity becomes exactly the source count.
bool copy_placement(placement_list_t& target, const placement_list_t& source);
// The best placement: capacity grows to (count / 128 + 1) * 128 when it is
// smaller, so that a slowly growing best rarely reallocates.
bool set_current_placement(placement_list_t& best, const placement_list_t& source);
// Into storage the caller already sized.
bool copy_placement_header(placement_list_t& target, const placement_list_t& source);

}  // namespace qlk
