#pragma once
// Tolerant classification of a point against a slab-indexed outline and the
// overlap area of two prepared polygons, both on exact 64-bit side tests.
#include <cstdint>
#include <vector>

#include "engine/geometry/monotone.h"
#include "engine/geometry/point_list.h"

namespace qlk {

// Caller-owned scratch, reused between calls.
struct point_class_scratch_t {
    int32_t tolerance = 0;
    std::vector<int32_t> vertices;
    std::vector<uint8_t> marks;
};

// 0 within the tolerance of the boundary, 1 inside, 2 outside.
int point_class_tolerant(const slab_outline_t& outline, point_class_scratch_t& scratch, int32_t a, int32_t b);

// Area of A intersected with B for two clockwise polygons; 0 when the
// computed sum is not positive. Crossing heights are truncated, so a
// crossing at a fractional height can move the result by a sliver.
int64_t overlap_area(const edge_list_t& a, const edge_list_t& b);
// The same sweep without the halving: twice the common area (b's edges in
// the outer loop, a's in the inner), 0 when the sum is not positive.
int64_t edge_lists_overlap_area2(const edge_list_t& a, const edge_list_t& b);

}  // namespace qlk
