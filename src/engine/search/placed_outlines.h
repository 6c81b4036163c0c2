#pragma once
// The outlines of placed parts in marker coordinates: every construction of
// a placed instance shape copied from the imported marker's shapes, given
// its own turn and mirror about its centre and its offset, then the whole
// part oriented and moved to its place. The results are the builder's own
// outlines; the imported shapes are only read.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry/point_list.h"
#include "engine/model/marker.h"

namespace qlk {

// One placed instance shape.
struct placed_input_t {
    int32_t stencil = 0, instance = 0, shape = 0;
    int32_t word_a = 0, word_b = 0;
    int32_t x = 0, y = 0;
    double angle = 0;  // degrees
    int32_t mirror_x = 0, mirror_y = 0;
    double second_angle = 0;  // degrees, added to angle
};

struct placed_outline_t {
    int32_t shape_id = -1;
    point_list_t outline;  // with its bounds
};

struct placed_part_t {
    std::vector<placed_outline_t> outlines;
    int32_t record = -1;     // index of its input record
    int32_t reference = -1;  // the instance shape's place among all instance shapes of the marker
};

// The reference orientation of group mode for a stencil, instance and
// shape: 1 with angle (degrees) and mirror flags, 0 when there is none.
using reference_orientation_fn = int (*)(void* user, int32_t stencil, int32_t instance, int32_t shape,
                                         double& angle, int& mirror_x, int& mirror_y);

struct placed_outlines_t {
    std::span<const placed_input_t> records;
    std::vector<placed_part_t> parts;
    int32_t total = 0;  // outlines over all parts
    int32_t group_mode = 0;
    const marker_t* marker = nullptr;
    reference_orientation_fn reference_orientation = nullptr;
    void* user = nullptr;
};

// Fills the parts from the records; 0 (and no parts) when a record names an
// instance shape or a construction a shape the marker does not have.
int build_placed_outlines(placed_outlines_t& b);
// Builds, then orients all parts as one group (angle in degrees) and moves
// the group so that the first part's first outline has its lower-left
// corner at (x, y). Sort mode 0 sorts by the instance shapes before the
// move and by the records after it; any other mode by the instance shapes.
int place_outlines_group(placed_outlines_t& b, int sort_mode, double angle, int mirror_x, int mirror_y, int32_t x,
                         int32_t y);
void outlines_apply_orientation(placed_part_t& part, const orientation_t& o);
void outlines_move_to(placed_part_t& part, int32_t x, int32_t y);

// The signed angle of an orientation code: negative when bit 2 is set.
int64_t code_signed_angle(packed_orientation code);

}  // namespace qlk
