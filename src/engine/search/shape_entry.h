#pragma once
// One distinct shape of the nesting problem: a geometric shape of the marker
// (or a complement region, or a built construction) normalised once and
// shared by every use that matches it within the overlap tolerance.
#include <cstdint>
#include <vector>

#include "engine/geometry/point_list.h"

namespace qlk {

// Shape kinds: what the marker's geometric shape type becomes.
inline constexpr uint8_t shape_kind_other = 0;
inline constexpr uint8_t shape_kind_closed = 1;  // type 0
inline constexpr uint8_t shape_kind_open = 2;    // type 1
inline constexpr uint8_t shape_kind_points = 3;  // type 2

// Edge i of an outline for the edge-distance test: from point i - 1 to
// point i (edge 0 closes the outline from the last point). `start` indexes
// the owner's points, so a copied record keeps valid edges.
struct match_edge_t {
    int32_t start = 0;
    int32_t dx = 0, dy = 0;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    double tolerance = 0;  // index tolerance x edge length
};

struct shape_entry_t {
    // 0 stencil use, 1 fabric use, 2 type-7 fabric use; -1 in an appended
    // complement entry until it is built. Shapes of different variants
    // never match (the variant is the class of the identical-shape index).
    int32_t variant = -1;
    int32_t part = -1;  // index into the problem's parts, -1 while none
    uint8_t kind = shape_kind_other;
    // Closed outlines are clockwise with their start kept; bounds are set.
    point_list_t outline;
    outline_measures_t metrics;
    // Filled by the per-marker search state; empty at creation.
    std::vector<int32_t> state_list;
    // The imported attributes as indices into `outline`, ascending.
    std::vector<int32_t> marked_vertices;
    // Built on the first edge-distance comparison; empty until then.
    std::vector<match_edge_t> match_edges;
};

}  // namespace qlk
