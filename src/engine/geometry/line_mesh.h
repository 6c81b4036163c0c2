#pragma once
// A family of lines given as polylines with the same number of points,
// stored as a mesh of quadrilateral cells: locating a point in the cells
// and finding the nearest point on the nearest line. Side tests are exact;
// distances are exact 64-bit squares.
#include <cstdint>
#include <vector>

#include "engine/geometry/point_list.h"

namespace qlk {

struct mesh_cell_t {
    int32_t x = 0, y = 0;  // the mesh point (row r, index j)
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // cell (r, j)
};

struct mesh_row_t {
    std::vector<mesh_cell_t> cells;
    int32_t min_y = 0, max_y = 0;
};

struct line_mesh_t {
    std::vector<mesh_row_t> rows;
    int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    // Non-zero: each row is one line (lines along x); zero: point j of every
    // row forms line j (lines along y).
    int32_t rows_are_lines = 1;
};

// Location codes: 0-3 on cell edge 0 ((r,j)->(r+1,j)), 1 ((r+1,j)->(r+1,j+1)),
// 2 ((r+1,j+1)->(r,j+1)), 3 ((r,j+1)->(r,j)); 4 inside; 5 left, 6 above,
// 7 right, 8 below.
void mesh_set_row(line_mesh_t& mesh, int row, const point_list_t& points, int32_t ox, int32_t oy);
int mesh_prepare(line_mesh_t& mesh);
int mesh_locate(const line_mesh_t& mesh, int32_t x, int32_t y, int& row, int& cell, int& code);
int mesh_nearest(const line_mesh_t& mesh, int32_t x, int32_t y, int& line, point_t& point, uint64_t& distance2);
void mesh_nearest_on_line(const line_mesh_t& mesh, int line, int32_t x, int32_t y, point_t& point, uint64_t& distance2);
void mesh_free_rows(line_mesh_t& mesh);

}  // namespace qlk
