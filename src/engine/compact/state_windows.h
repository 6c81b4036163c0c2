#pragma once
// Windows, sections and repeat matching of a placement state: long markers
// are compacted window by window over parts sorted by x, or section by
// section; parts that must keep a stripe or plaid phase are grouped.
#include <cstdint>
#include <span>

#include "engine/compact/placement_state.h"

namespace qlk {

inline constexpr int32_t parts_per_window = 200;
inline constexpr int32_t section_none = INT32_MIN;
// A section without parts: its left edge starts past every part (not at the
// list's length, which a caller may not have kept up to date).
inline constexpr point_t empty_section_extent{INT32_MAX, 0};

// 0 when an entry has a kind that is not a matching kind (classification
// stops there), else 1.
int32_t classify_part_matching(placement_state_t& state, int32_t i);
// ((x - origin) mod n) in [0, n); 0 when n is 0. n is the repeat length.
int32_t part_repeat_phase_x(const placement_state_t& state, int32_t i, int32_t& n);
int32_t part_repeat_phase_y(const placement_state_t& state, int32_t i, int32_t& n);
// A phase misaligned against the tolerance t: t < phase < n - t.
bool repeat_phase_misaligned(int64_t phase, int64_t n, int64_t t);
void part_band_limits(placement_state_t& state, int32_t i);
void section_extent_update(placement_state_t& state, int32_t i);
void section_extents_recompute(placement_state_t& state);
void section_reset(placement_state_t& state, int32_t k);
// fn(state, k) per used section, or once with -1 without sections by list.
void for_each_section(placement_state_t& state, void (*fn)(placement_state_t&, int32_t, void*), void* arg);
void prepare_windows(placement_state_t& state);
void select_window(placement_state_t& state);
void find_window_start(placement_state_t& state);
uint16_t check_placement_limits(placement_state_t& state);
void window_step_init(placement_state_t& state);
void clip_move_ranges(placement_state_t& state, int32_t i);
void sort_parts_by_x(placement_state_t& state);

// Repeat groups: the group of (key, index) is found by its hashed key and
// the part appended unless it is a member already. False when memory ran out
// (the groups are then empty).
bool repeat_group_add(repeat_groups_t& groups, int32_t key, int32_t index, int32_t part, int32_t phase);
int32_t repeat_group_count(const repeat_groups_t& groups);
std::span<const int32_t> repeat_group_members(const repeat_groups_t& groups, int32_t g);
// Empty, keeping the storage for the next load.
void repeat_groups_clear(repeat_groups_t& groups);
void repeat_groups_free(repeat_groups_t& groups);
// Every member m becomes table[m]; each group's members are then sorted.
void repeat_groups_renumber(repeat_groups_t& groups, std::span<const int32_t> table);
void apply_part_permutation(placement_state_t& state);

}  // namespace qlk
