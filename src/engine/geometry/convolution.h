#pragma once
// Convex pieces as direction-coded edge records, and their pairwise
// convolution: merging a piece's edges with those of the point reflection
// of another in direction order gives the Minkowski sum of the first and
// the reflected second (the no-fit polygon of two convex pieces).
#include <cstdint>
#include <vector>

#include "engine/geometry/primitives.h"

namespace qlk {

// Record i is the edge from point i to point i + 1 (the last back to 0).
// Direction codes run clockwise from south-east: 0 SE, 1 S, 2 SW, 3 W,
// 4 NW, 5 N, 6 NE, 7 E; odd codes are the axis-parallel directions.
struct piece_record_t {
    int32_t dx = 0, dy = 0;
    uint8_t code = 0;
    uint8_t reversed = 0;  // (code + 4) mod 8
    uint8_t axis = 0;
    int32_t flags = 0;
    int32_t next = 0;
    int32_t x = 0, y = 0;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

struct piece_t {
    std::vector<piece_record_t> records;
    int32_t bottom = 0;  // smallest y, ties smallest x; 32-bit like every vertex index
    int32_t top = 0;     // largest y, ties largest x
    std::vector<int32_t> by_min_x;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    int source = 0;  // record the origin of every convolution vertex
};

// With the source flag, origin k >= 0 names record k of the first piece,
// -1 - k record k of the second (its flag bit 0 added as 1 << 30).
struct convolution_loop_t {
    std::vector<point_t> points;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    std::vector<int32_t> origins;
};

int direction_code(int32_t dx, int32_t dy);
// The points must form a clockwise convex polygon.
int build_piece_records(piece_t& piece, const std::vector<point_t>& points);
void convolve_piece_sets(std::vector<convolution_loop_t>& table, const std::vector<piece_t>& a,
                         const std::vector<piece_t>& b);
// Orders loop indices by (min x, min y).
void sort_outlines_by_corner(const std::vector<convolution_loop_t>& table, std::vector<int32_t>& references);

}  // namespace qlk
