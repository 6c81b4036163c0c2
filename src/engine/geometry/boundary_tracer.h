#pragma once
// Outer boundary of a closed outline that may cross itself: the boundary of
// everything it covers, clockwise, whatever the input's orientation. Inner
// loops, pockets closed off by crossings and holes disappear; where the
// boundary passes through one point twice (two lobes touching at a
// crossing) it stays one outline through that point.
#include <vector>

#include "engine/geometry/outline_scanner.h"
#include "engine/geometry/point_list.h"

namespace qlk {

struct boundary_tracer_t {
    point_list_t output;
    outline_scanner_t* scanner = nullptr;  // not owned
};

void tracer_init(boundary_tracer_t& tracer, outline_scanner_t& scanner);
// Cleans list in place (repeats within squared distance 2, collinear
// vertices) and leaves the traced boundary in tracer.output, starting at its
// leftmost, then topmost vertex. Outlines of 3 or fewer vertices are copied.
void trace_outer_boundary(boundary_tracer_t& tracer, point_list_t& list);
// The outer boundary of the union of several closed outlines: of the
// figure they form together with the leftmost outline (outlines that touch
// or cross it, directly or through others); separate ones are left out.
void trace_union_boundary(boundary_tracer_t& tracer, const std::vector<point_list_t>& outlines);

}  // namespace qlk
