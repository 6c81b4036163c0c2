#pragma once
// Blunts sharp convex corners of a part outline: a corner whose interior
// angle lies in one of the marker's angle ranges is cut off perpendicular
// to its bisector at the range's depth, unless its vertex is excluded.
// Needle vertices (the outline folding back on itself) are first moved
// inward or removed. When nothing is cut the outline stays as it was.
#include <cstdint>
#include <vector>

#include "engine/geometry/polygon_clipper.h"

namespace qlk {

struct angle_range_t {
    double lower = 0;  // radians; lower <= angle < upper
    double upper = 0;
    int32_t value = 0;
};

// A range given in degrees, each bound kept to 1/10000 degree.
angle_range_t angle_range_from_degrees(double from, double to, int32_t value);
// The matching entry of a table sorted by lower angle, or null.
const angle_range_t* angle_range_lookup(const std::vector<angle_range_t>& table, double angle);

inline constexpr int32_t cut_invalid = INT32_MAX;

struct corner_cut_t {
    int32_t vertex = 0;
    int32_t depth = 0;
    segment_t bisector;
    int32_t previous_limit = -1, next_limit = -1;
    segment_t cut;
    int32_t first_edge = -1;  // -1 not yet found, cut_invalid invalid
    rational_t first_t{0, 1};
    int32_t second_edge = -1;
    rational_t second_t{0, 1};
};

struct corner_cutter_t {
    point_list_t outline;
    std::vector<angle_range_t> ranges;
    std::vector<int32_t> excluded;
    point_list_t result;
    int changed = 0;
    std::vector<segment_t> segments;
    int32_t reach = 0;
    std::vector<corner_cut_t> cuts;
    std::vector<int32_t> reflex;
    std::vector<uint8_t> reflex_flags;
    polygon_clipper_t* clipper = nullptr;  // not owned
};

// Copies the outline in and builds its segments and reach.
void corner_cutter_load(corner_cutter_t& cutter, const point_list_t& outline);
// Runs on the loaded outline; when cutter.changed is 1, cutter.result holds
// the cut outline with its bounds.
void cut_corners(corner_cutter_t& cutter);
int compare_corner_cuts(const corner_cut_t& a, const corner_cut_t& b);

}  // namespace qlk
