#pragma once
// Orientation sets: the distinct packed orientations an instance may take
// for a rotation type (0 none, 1 half turns, 2 quarter turns, 3 eighth
// turns, 4 a custom step over a custom range) and a mirror kind (0 none,
// 1 x, 2 y, 3 both), and their expansion by small tilts around each base
// orientation. Angles are in 1/10000 degree.
#include <cstdint>
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

inline constexpr int32_t rotation_type_count = 5;
inline constexpr int32_t mirror_kind_count = 4;
inline constexpr int32_t full_turn = 3600000;
inline constexpr int32_t half_turn = 1800000;

using orientation_list = std::vector<packed_orientation>;

struct orientation_table_t {
    orientation_list working;
    int32_t tilt_mode = 0;
    int32_t tilt_max_step = 0;
    int32_t tilt_max_count = 0;  // INT_MAX when given <= 0
    int32_t custom_step = 0;     // <= 0: type 4 gives angle 0 only
    int32_t custom_range = full_turn;
    orientation_list lists[rotation_type_count][mirror_kind_count];
    orientation_list single;
    orientation_list expansion;
};

// Sets the table up and builds all 20 lists.
void orientation_table_init(orientation_table_t& table, int32_t custom_step, int32_t tilt_mode, int32_t tilt_max_step,
                            int32_t tilt_max_count);
void orientation_table_free(orientation_table_t& table);
// Refills the working list for a rotation type and mirror kind (out of
// range values give the identity).
void orientation_list_build(orientation_table_t& table, int32_t rotation_type, int32_t mirror_kind);
// Appends the working list's values the target does not hold yet.
void orientation_list_merge(orientation_list& target, const orientation_table_t& table);
// The plain orientation at an angle in degrees, then the x, y and both
// mirrored ones as allowed; fills and returns the single-angle list.
const orientation_list& orientations_of_angle(orientation_table_t& table, bool mirror_x, double degrees,
                                              bool mirror_y);
// Tilt step and count for a range: mode 0, a range of 0 or a step of 0 give
// no tilts; mode 1 one tilt of the whole range; otherwise steps of
// min(S, A), and in mode 2 at most C of them, the step then A / C.
void tilt_step_count(const orientation_table_t& table, int32_t range, int32_t& step, int32_t& count);
// Each base orientation, then it turned back by 1..n steps of the range
// before, then forward by 1..m steps of the range after.
const orientation_list& orientations_with_tilt(orientation_table_t& table, const orientation_list& base,
                                               int32_t range_before, int32_t range_after);

// The signed angle of a packed value (bit 2 marks a negative angle).
constexpr int64_t packed_angle(packed_orientation v) {
    const int64_t a = static_cast<int64_t>(v >> 3);
    return (v & 4) ? -a : a;
}

}  // namespace qlk
