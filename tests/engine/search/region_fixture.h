#pragma once
// Hand-built regions for the region and separation tests: slab outlines
// from clockwise point lists, lanes along a segment, and a square region
// with a square hole.
#include <vector>

#include "engine/geometry/monotone.h"
#include "engine/geometry/nfp_record.h"
#include "engine/geometry/pair_result.h"
#include "engine/geometry/sweep_kernels.h"

#include "../geometry/slab_fixtures.h"

namespace region_fixture {

using slab_test::make_lane;
using slab_test::slabs_of;

// Clockwise, starting at the lower left corner.
inline std::vector<qlk::point_t> box_points(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// Outer loop [0, w] x [0, h]; limits for tolerance t.
inline void make_box_region(qlk::nfp_t& r, int32_t w, int32_t h, int32_t t) {
    r.outline = slabs_of(box_points(0, 0, w, h), t);
    r.outline.max_x_margin = r.outline.max_x - (t + 1);
    r.outline.max_y_margin = r.outline.max_y - (t + 1);
}

inline void add_box_hole(qlk::nfp_t& r, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t) {
    qlk::nfp_loop_t h;
    h.outline = slabs_of({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, t);
    h.min_x = x0;
    h.min_y = y0;
    h.lo_limit_x = x0 - (t + 1);
    h.lo_limit_y = y0 - (t + 1);
    h.outline.max_x_margin = x1 + (t + 1);
    h.outline.max_y_margin = y1 + (t + 1);
    r.holes.push_back(std::move(h));
}

}  // namespace region_fixture
