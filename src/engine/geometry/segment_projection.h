#pragma once
// Projection of a point onto an edge as an exact rational parameter, for the
// tilt-contact tests and the edge-pair kernels. Whether the parameter lies on
// the edge is rational_check_range (primitives.h).
#include "engine/geometry/primitives.h"

namespace qlk {

// t with (x1, y1) + t * (dx, dy) the foot of p on the edge's line. A slanted
// edge gives the dot product over the squared length; an axis-parallel edge
// the difference along its one axis over its delta (sign kept, so a
// right-to-left edge still measures from its start). Differences are 32-bit
// as everywhere in the kernels, products and sums 64-bit, so nothing
// overflows. A zero-length edge gives den 0.
rational_t project_point_on_segment(const segment_t& edge, point_t p);

}  // namespace qlk
