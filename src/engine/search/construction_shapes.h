#pragma once
// Construction shapes: an instance shape places geometric shapes with an
// orientation, buffers and scale factors. The builder turns each
// construction into a shape entry of the problem (equal results share one
// entry), writes the placement record the stencil variants keep, and notes
// where a result is its source under an orientation, so that equal parts
// can be copied instead of prepared twice.
#include <cstdint>
#include <vector>

#include "engine/geometry/primitives.h"
#include "engine/search/nesting_problem.h"

namespace qlk {

struct construction_placement_t {
    int32_t entry = -1;
    int32_t offset_x = 0, offset_y = 0;
    int32_t grow_b[3] = {};  // beyond the copy before the uniform buffer: bottom, left, top
    int32_t grow_a[3] = {};  // the same against the copy before any buffer
    int32_t shift_x = 0, shift_y = 0;
    int32_t buffer = 0;
    int32_t side[4] = {};
    int32_t scale_x = 1000, scale_y = 1000;
    int32_t box[4] = {1000, 1000, 1000, 1000};
};

struct construction_record_t {
    int32_t shape = -1;  // geometric shape, or shape entry with is_entry
    int32_t is_entry = 0;
    packed_orientation orientation = 0;
    int32_t side[4] = {};  // towards -x, +x, -y, +y
    int32_t buffer = 0;
    int32_t scale_x = 1000, scale_y = 1000;  // thousandths
    int32_t box[4] = {};                     // all 0 or all 1000: none
    int32_t dx = 0, dy = 0;
    construction_placement_t placement;
    shape_entry_t result;
};

struct construction_builder_t {
    int32_t variant = variant_stencil;
    std::vector<construction_record_t> constructions;
    int32_t current = 0;
    // Points relative to the first construction's shape's lower-left corner.
    std::vector<point_t> frame_points;
    packed_orientation instance_orientation = 0;
    orientation_t instance;
    bool has_instance = false;
    bool has_pivot = false;
    int32_t pivot_x = 0, pivot_y = 0;
    int32_t slot_dx = 0, slot_dy = 0;
    int32_t source_entry = -1;
    nesting_problem_t* problem = nullptr;
};

// No growth: all four values 0 or all four 1000.
bool box_growth_active(const int32_t box[4]);
void build_construction_shapes(construction_builder_t& b);
void transform_construction_shape(construction_builder_t& b);
void dedup_construction_shape(construction_builder_t& b, construction_record_t& c);

}  // namespace qlk
