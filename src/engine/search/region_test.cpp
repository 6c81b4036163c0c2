#include "engine/search/region_test.h"

#include "engine/geometry/overlap.h"

namespace qlk {

namespace {

// The hole's box as the record keeps it, grown by t + 1: a point just
// outside the bare box may still lie on the hole's boundary band, and
// passing over the hole there would call a touching position overlapping.
bool hole_box_holds(const nfp_loop_t& h, int32_t x, int32_t y) {
    return h.lo_limit_x <= x && x <= h.outline.max_x_margin && h.lo_limit_y <= y && y <= h.outline.max_y_margin;
}

}  // namespace

int position_in_region(position_test_t& test, const nfp_t& region, const lane_set_t* lanes, int32_t x, int32_t y) {
    const slab_outline_t& outer = region.outline;
    if (x < test.m || y < test.m || x > outer.max_x || y > outer.max_y)
        return 0;
    if (point_class_tolerant(outer, test.scratch, x, y) != 1)
        return 0;
    for (const nfp_loop_t& h : region.holes)
        if (hole_box_holds(h, x, y) && point_class_tolerant(h.outline, test.scratch, x, y) != 2)
            return 0;
    if (lanes) {
        if (point_in_lanes(lanes->lanes, x, y, test.t))
            return 0;
        for (const std::vector<lane_t>& hole_lanes : lanes->holes)
            if (point_in_lanes(hole_lanes, x, y, test.t))
                return 0;
    }
    return 1;
}

}  // namespace qlk
