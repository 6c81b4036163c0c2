#pragma once
// The spacing and search settings that slots 51-63 write into the marker
// (after the admission test) and the switches that outlive a marker.
#include "engine/model/marker.h"

namespace qlk {

// Overlap levels: v is clamped to 40..20030; level 0 holds half of what lies
// above the base, levels 1 and 2 the rest given the level 0 then in force.
int settings_set_overlap_level(marker_t& m, int level, int v);
// Buffer levels: b is clamped to 50..10000. With a flag (levels "all" and 0)
// the levels are set first and the flag checked last.
int settings_set_buffer_all(marker_t& m, int b, int flag);
int settings_set_buffer_level(marker_t& m, int level, int b, int flag, bool with_flag);
int settings_set_gap_options(marker_t& m, int a, int b, int g);
int settings_set_search_mode(marker_t& m, int mode);
int settings_set_search_level(marker_t& m, int level);
int settings_set_rotation_range(marker_t& m, int flag, double angle_1, double angle_2);
// Inserts a tilt range (degrees, below 180) into the sorted, non-overlapping list.
int settings_add_tilt_range(marker_t& m, double from, double to, int steps);

// 1/10000 degree of the search level's free rotation step.
int32_t free_rotation_angle(int search_level);

}  // namespace qlk
