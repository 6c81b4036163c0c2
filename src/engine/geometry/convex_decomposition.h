#pragma once
// Splits a clockwise simple outline into convex pieces. A large outline is
// first cut along short, balanced diagonals between listed (reflex)
// vertices into 2, 4, 8, 16 or 32 sub-polygons; each sub-polygon is then
// triangulated by ear clipping and the triangles are merged across every
// diagonal whose removal keeps the union convex. Pieces never overlap and
// their shoelace sums add up exactly to the outline's.
#include <cstdint>
#include <vector>

#include "engine/geometry/convolution.h"
#include "engine/geometry/outline_scanner.h"
#include "engine/geometry/point_list.h"

namespace qlk {

struct sub_polygon_t {
    point_list_t outline;
    std::vector<int32_t> listed;
};

struct convex_decomposer_t {
    std::vector<sub_polygon_t> parts;
    std::vector<std::vector<point_t>> pieces;  // the last call's pieces, as point lists
    outline_scanner_t scanner;                 // drops straight vertices left where pieces were merged
};

// listed: the outline's reflex vertices as the caller found them; second is
// renumbered along with the outline. out receives the pieces sorted by
// (min x, min y). A sub-polygon that cannot be decomposed (not simple)
// yields no piece.
void convex_decompose(convex_decomposer_t& d, std::vector<piece_t>& out, point_list_t& outline,
                      std::vector<int32_t>& listed, std::vector<int32_t>& second);
// Number of sub-polygons the pre-split aims at: 1, 2, 4, 8, 16 or 32.
int presplit_target(int vertices, int listed);
void split_balanced(convex_decomposer_t& d, const point_list_t& outline, const std::vector<int32_t>& listed, int target);
// Appends the convex pieces of one simple clockwise polygon; false when it
// could not be decomposed.
bool decompose_piece(std::vector<std::vector<point_t>>& pieces, const std::vector<point_t>& polygon);

void renumber_indices(std::vector<int32_t>& list, int32_t s, int32_t n);
void reverse_indices(std::vector<int32_t>& list, int32_t m);
void points_from_indices(const std::vector<int32_t>& indices, const point_list_t& source, point_list_t& out);

}  // namespace qlk
