#pragma once
// Free rotation ranges: for an instance shape that may take any angle, the
// angles (1/10000 degree, counter-clockwise as the search rotates) at which
// it still fits across the marker and, with a length limit, along it. Two
// rotating calipers walk the outline's antipodal vertex pairs.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/edge_list_ops.h"
#include "engine/geometry/primitives.h"

namespace qlk {

inline constexpr int32_t full_turn = 3600000;

// One execute's working record; reused for every shape.
struct rotation_work_t {
    int32_t width_limit = 0;
    int32_t length_limit = 0;  // 0: none
    // Per vertex i: the direction of the edge from i - 1 to i and its three
    // quarter turns.
    std::vector<int32_t> directions[4];
    std::vector<point_t> source;  // the outline, clockwise
    std::vector<point_t> points;  // its hull
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    std::vector<interval_t> allowed, caliper, meet;
    std::vector<interval_t> passes[2];
    std::vector<interval_t> merged;
};

// An instance shape as the ranges see it. The list belongs with the shape
// (its free-rotation interval list); until the shape records carry one,
// this record holds it with the shape's place in the part table.
struct free_rotation_shape_t {
    int32_t row = -1, list = -1, shape = -1;
    int32_t rotation_mode = 0;  // 4: any angle
    int32_t in_rotation_group = 0;  // member of an active group of type 0 or 1
    // Linked entries: each with its value and whether the problem marks it.
    struct link_t {
        int32_t value = 0;
        int32_t marked = 0;
    };
    std::vector<link_t> links;
    std::span<const point_t> outline;  // the prepared outline
    std::vector<interval_t> ranges;
};

// The problem's limits; a negative length limit means none.
void rotation_work_init(rotation_work_t& work, int32_t width_limit, int32_t length_limit);
// Every shape of rotation mode 4 gets its ranges; any other gets none. A
// shape outside a rotation group whose linked entry is limited by the
// length limit and marked gets none either.
void free_rotation_ranges_all(rotation_work_t& work, std::vector<free_rotation_shape_t>& shapes);
// One outline's sorted, merged list. Fewer than one vertex: empty.
void free_rotation_ranges(rotation_work_t& work, std::span<const point_t> outline, std::vector<interval_t>& out);
// One pass over the antipodal pairs (across = 1: the width pass), appending
// to `out`.
void rotating_calipers(rotation_work_t& work, const std::vector<int32_t>& a, int32_t start_a,
                       const std::vector<int32_t>& b, int32_t start_b, int32_t limit, int across,
                       std::vector<interval_t>& out);
// Sorts by start, then end; an interval joins the one before it only when
// it starts exactly where that one ends.
void sort_and_merge_ranges(std::vector<interval_t>& list, std::vector<interval_t>& out);
// Direction of the edge vector (dx, dy) = previous vertex - vertex.
int32_t edge_direction(int64_t dx, int64_t dy);

}  // namespace qlk
