#pragma once
// Splits a clockwise simple outline into a minimum number of convex pieces:
// a dynamic programme over the reflex vertices keeps, for every visible
// pair (i, k), the fewest diagonals that decompose the chain i..k and the
// ways the piece next to i-k may still grow (pair deques); recovery walks
// then read the chosen diagonals back. Because the programme grows with
// the square of the reflex count, a large outline is first cut along
// short, balanced diagonals between listed (reflex) vertices into 2, 4, 8,
// 16 or 32 sub-polygons.
//
// The programme is exact when no three vertices lie on a line. Where some
// do (outlines drawn on a grid), pieces on either side of a diagonal are
// joined when their union is convex, and a sub-polygon takes the ear-clip
// pieces below when those are fewer.
//
// A sub-polygon the programme cannot finish (a recovery walk out of
// budget, or a remainder no recorded diagonal splits) is decomposed by ear
// clipping and merging instead, so the pieces always cover the outline:
// they never overlap and their shoelace sums add up exactly to the
// outline's.
#include <cstdint>
#include <vector>

#include "engine/geometry/convolution.h"
#include "engine/geometry/monotone.h"
#include "engine/geometry/outline_scanner.h"
#include "engine/geometry/point_list.h"

namespace qlk {

struct sub_polygon_t {
    point_list_t outline;
    std::vector<int32_t> listed;
};

// Pairs (first, second) between a front and a top; empty when top is -1.
// Both elements rise strictly from the bottom to the top.
struct pair_deque_t {
    std::vector<int32_t> first, second;
    int32_t top = -1;
    int32_t front = 0;
    int32_t saved_top = -1;

    bool empty() const { return top < front; }
};

void pair_deque_reset(pair_deque_t& d);
void pair_deque_push(pair_deque_t& d, int32_t a, int32_t b);

inline constexpr int32_t mcd_invalid = 999990;  // not visible, or not reachable yet
inline constexpr int32_t mcd_visible = 100000;  // visible, no decomposition found yet

struct mcd_diagonal_t {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Tables of the sub-polygon being decomposed. A pair (i, k), i < k, has an
// entry only when i or k is reflex; the entries of a reflex i come first
// (row rank(i), column k), then those of a reflex k with i not reflex.
// Storage stays between sub-polygons and calls.
struct mcd_state_t {
    int n = 0;
    int reflex_count = 0;
    int first_reflex = 0;
    std::vector<point_t> points;
    std::vector<uint8_t> reflex;
    std::vector<int32_t> next_reflex;  // smallest reflex index above the vertex, or n
    std::vector<int32_t> rank;         // among the reflex vertices, -1 for others
    std::vector<int32_t> weight;
    std::vector<pair_deque_t> deques;
    // Visibility inside the sub-polygon: edge i runs from point i to i + 1.
    slab_outline_t slabs;
    std::vector<segment_t> edges;
    std::vector<int32_t> candidates;
    std::vector<int32_t> visible;
    std::vector<mcd_diagonal_t> diagonals;
    std::vector<point_list_t> remaining;         // parts of the cut still not convex
    std::vector<std::vector<point_t>> convex;    // parts of the cut already convex
    int budget = 0;
};

struct convex_decomposer_t {
    std::vector<sub_polygon_t> parts;
    std::vector<std::vector<point_t>> pieces;  // the last call's pieces, as point lists
    outline_scanner_t scanner;                 // drops straight vertices left where pieces were cut
    mcd_state_t mcd;
    // Sub-polygons (or remainders of them) the last call decomposed by ear
    // clipping because the programme could not finish them.
    int fallbacks = 0;
    // Sub-polygons of the last call where ear clipping and merging gave
    // fewer pieces than the programme (three or more vertices on a line).
    int ear_clip_kept = 0;
};

// listed: the outline's reflex vertices as the caller found them; second is
// renumbered along with the outline. out receives the pieces sorted by
// (min x, min y).
void convex_decompose(convex_decomposer_t& d, std::vector<piece_t>& out, point_list_t& outline,
                      std::vector<int32_t>& listed, std::vector<int32_t>& second);
// Number of sub-polygons the pre-split aims at: 1, 2, 4, 8, 16 or 32.
int presplit_target(int vertices, int listed);
void split_balanced(convex_decomposer_t& d, const point_list_t& outline, const std::vector<int32_t>& listed, int target);
// Appends the convex pieces of one sub-polygon to d.pieces.
void mcd_piece(convex_decomposer_t& d, const point_list_t& polygon, const std::vector<int32_t>& listed);
// Ear clipping, then merging across every diagonal whose removal keeps the
// union convex; false (nothing appended) when the polygon is not simple.
bool ear_clip_decompose(std::vector<std::vector<point_t>>& pieces, const std::vector<point_t>& polygon);

void renumber_indices(std::vector<int32_t>& list, int32_t s, int32_t n);
void reverse_indices(std::vector<int32_t>& list, int32_t m);
void points_from_indices(const std::vector<int32_t>& indices, const point_list_t& source, point_list_t& out);

}  // namespace qlk
