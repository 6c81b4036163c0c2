#pragma once
// Small operations on prepared edge lists: moving, mirroring and turning a
// list before its edges are recomputed, its box, the links of a copy, the
// intersection of two interval lists and the crossing parameter of a
// segment on a line. The common area of two lists is overlap.h's sweep.
#include <cstdint>
#include <vector>

#include "engine/geometry/overlap.h"
#include "engine/geometry/point_list.h"
#include "engine/geometry/primitives.h"

namespace qlk {

struct interval_t {
    int32_t low = 0, high = 0;
    friend bool operator==(const interval_t&, const interval_t&) = default;
};

// Moves all four points of every record and the list box.
void translate_edge_list(edge_list_t& list, int32_t dx, int32_t dy);
// Mirror modes 1 (x) and 2 (y) reverse the record order so that the outline
// keeps its direction of travel; mode 3 (both) is a half turn and mirrors in
// place. Only the start points change.
void mirror_edge_points(edge_list_t& list, const orientation_t& o);
// Mirrors, then turns the start points by (cos, sin) and shifts them by
// (tx, ty), rounding half away from zero.
void transform_edge_points(edge_list_t& list, const orientation_t& o);
// The list box from the start points; the list must not be empty.
void edge_points_bounds(edge_list_t& list);
// Links are record indices, so a copied list already points into itself;
// this only checks that the copy has the source's shape and takes over its
// first linked record. Returns false when the two differ in length.
bool fix_edge_links(edge_list_t& copy, const edge_list_t& source);
// out := every non-empty (touching included) intersection of an interval of
// a with one of b, in a's order.
void intersect_interval_lists(std::vector<interval_t>& out, const std::vector<interval_t>& a,
                              const std::vector<interval_t>& b);
// Parameter of the crossing of segment r-s with the line p-q, as num / den
// with den >= 0 (den = 0: parallel).
void segment_line_parameter(point_t p, point_t q, point_t r, point_t s, int64_t& num, int64_t& den);

}  // namespace qlk
