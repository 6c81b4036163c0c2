#pragma once
// Cuts an outline into x-monotone chains (slabs) of left-to-right sweep
// edges, sorted by their minimum x: the index the sweep kernels and the
// slab queries run on.
#include <cstdint>
#include <vector>

#include "engine/geometry/sweep_kernels.h"

namespace qlk {

struct slab_t {
    std::vector<sweep_edge_t> edges;  // ascending x
    int16_t forward = 1;              // 1 when the edges follow the point order
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

struct slab_outline_t {
    std::vector<point_t> points;
    std::vector<slab_t> slabs;  // ascending min x
    int32_t max_x = 0, max_y = 0;
    int32_t max_x_margin = 0, max_y_margin = 0;
};

struct monotone_builder_t {
    slab_outline_t* target = nullptr;
    int32_t dx = 0, dy = 0;  // subtracted from every point
    std::vector<int32_t> splits;
    int open = 0;
    int translated = 0;  // set: the points are not moved again
    int measure = 0;     // set: max x and max y are recorded
    int32_t tolerance = 0;
    int32_t margin = 0;
};

// Fills target->slabs from target->points.
void monotone_build(monotone_builder_t& builder);
void monotone_split_points(monotone_builder_t& builder);
int compare_chains_min_x(const slab_t& a, const slab_t& b);

}  // namespace qlk
