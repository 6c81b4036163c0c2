#pragma once
// Slab-indexed loops and lanes built by hand for the point and candidate
// tests.
#include <cmath>
#include <vector>

#include "engine/geometry/monotone.h"
#include "engine/geometry/pair_result.h"

namespace slab_test {

inline qlk::slab_outline_t slabs_of(std::vector<qlk::point_t> pts, int32_t tolerance) {
    qlk::slab_outline_t out;
    out.points = std::move(pts);
    qlk::monotone_builder_t b;
    b.target = &out;
    b.measure = 1;
    b.tolerance = tolerance;
    qlk::monotone_build(b);
    return out;
}

// A lane along a - b with band half-width t.
inline qlk::lane_t make_lane(qlk::point_t a, qlk::point_t b, int32_t t) {
    const qlk::sweep_edge_t e = qlk::make_sweep_edge(a, b, 0, t);
    qlk::lane_t l;
    l.left = {e.x, e.y};
    l.dx = e.dx;
    l.dy = e.dy;
    l.y_min = e.min_y;
    l.x_max = e.max_x;
    l.y_max = e.max_y;
    l.threshold = static_cast<float>(t * std::hypot(double(e.dx), double(e.dy)));
    return l;
}

}  // namespace slab_test
