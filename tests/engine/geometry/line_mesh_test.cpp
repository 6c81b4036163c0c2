#include "engine/geometry/line_mesh.h"

#include <gtest/gtest.h>

#include "fixtures.h"

using namespace qlk;
using geometry_test::make_list;

namespace {

// Three wavy horizontal lines, 100 apart, each of four points.
line_mesh_t wavy(int rows_are_lines) {
    line_mesh_t m;
    m.rows_are_lines = rows_are_lines;
    for (int r = 0; r < 3; ++r)
        mesh_set_row(m, r, make_list({{0, 0}, {100, 10}, {200, 0}, {300, 10}}), 0, 100 * r);
    EXPECT_EQ(mesh_prepare(m), 1);
    return m;
}

}  // namespace

TEST(LineMesh, Usability) {
    line_mesh_t two;
    mesh_set_row(two, 0, make_list({{0, 0}, {10, 0}}), 0, 0);
    EXPECT_EQ(mesh_prepare(two), 1);
    line_mesh_t one;
    mesh_set_row(one, 0, make_list({{0, 0}}), 0, 0);
    EXPECT_EQ(mesh_prepare(one), 0);
    line_mesh_t ragged;
    mesh_set_row(ragged, 0, make_list({{0, 0}, {10, 0}}), 0, 0);
    mesh_set_row(ragged, 1, make_list({{0, 5}}), 0, 0);
    EXPECT_EQ(mesh_prepare(ragged), 0);
    line_mesh_t columns;
    columns.rows_are_lines = 0;
    mesh_set_row(columns, 0, make_list({{0, 0}}), 0, 0);
    EXPECT_EQ(mesh_prepare(columns), 0);
    mesh_set_row(columns, 1, make_list({{0, 0}}), 3, 10);
    EXPECT_EQ(mesh_prepare(columns), 1);
}

TEST(LineMesh, Locate) {
    const line_mesh_t m = wavy(1);
    struct Row {
        const char* name;
        point_t p;
        int found, row, cell, code;
    };
    for (const Row& r : {
             Row{"inside the first cell", {50, 50}, 1, 0, 0, 4},
             Row{"inside an upper cell", {250, 150}, 1, 1, 2, 4},
             Row{"on a mesh point of a line", {100, 110}, 1, 1, 1, 3},
             Row{"on a line between mesh points", {50, 105}, 1, 1, 0, 3},
             Row{"left of the mesh", {-5, 50}, 0, 0, 0, 5},
             Row{"above the mesh", {50, 500}, 0, 0, 0, 6},
             Row{"right of the mesh", {400, 50}, 0, 0, 0, 7},
             Row{"below the mesh", {50, -50}, 0, 0, 0, 8},
         }) {
        SCOPED_TRACE(r.name);
        int row = 0, cell = 0, code = -1;
        EXPECT_EQ(mesh_locate(m, r.p.x, r.p.y, row, cell, code), r.found);
        EXPECT_EQ(code, r.code);
        if (r.found) {
            EXPECT_EQ(row, r.row);
            EXPECT_EQ(cell, r.cell);
        }
    }
}

TEST(LineMesh, NearestLine) {
    const line_mesh_t m = wavy(1);
    int line = -1;
    point_t p;
    uint64_t d2 = 1;
    ASSERT_EQ(mesh_nearest(m, 100, 110, line, p, d2), 1);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(d2, 0u);
    EXPECT_EQ(p, (point_t{100, 110}));
    // On a cross edge: both cells beside it are measured; the feet are
    // rounded onto the grid.
    ASSERT_EQ(mesh_nearest(m, 200, 130, line, p, d2), 1);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(p, (point_t{203, 100}));
    EXPECT_EQ(d2, 909u);
    ASSERT_EQ(mesh_nearest(m, 200, 180, line, p, d2), 1);
    EXPECT_EQ(line, 2);
    // Left of the mesh, half way between two row starts: the earlier row.
    ASSERT_EQ(mesh_nearest(m, -30, 50, line, p, d2), 1);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(p, (point_t{0, 0}));
    ASSERT_EQ(mesh_nearest(m, -30, 160, line, p, d2), 1);
    EXPECT_EQ(line, 2);
    // Above the mesh: the last row.
    ASSERT_EQ(mesh_nearest(m, 150, 400, line, p, d2), 1);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(p, (point_t{131, 207}));
    // Beyond the last point of a line.
    mesh_nearest_on_line(m, 0, 350, 30, p, d2);
    EXPECT_EQ(p, (point_t{300, 10}));
    EXPECT_EQ(d2, 50u * 50 + 20u * 20);
}

TEST(LineMesh, ColumnsAsLines) {
    line_mesh_t m;
    m.rows_are_lines = 0;
    // Two rows of three points: the columns x = 0, 100, 200 are the lines.
    mesh_set_row(m, 0, make_list({{0, 0}, {100, 0}, {200, 0}}), 0, 0);
    mesh_set_row(m, 1, make_list({{0, 300}, {100, 300}, {200, 300}}), 0, 0);
    ASSERT_EQ(mesh_prepare(m), 1);
    int line = -1;
    point_t p;
    uint64_t d2 = 0;
    ASSERT_EQ(mesh_nearest(m, 130, 120, line, p, d2), 1);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(p, (point_t{100, 120}));
    ASSERT_EQ(mesh_nearest(m, 170, 120, line, p, d2), 1);
    EXPECT_EQ(line, 2);
    ASSERT_EQ(mesh_nearest(m, -50, 120, line, p, d2), 1);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(d2, 2500u);
    ASSERT_EQ(mesh_nearest(m, 100, 50, line, p, d2), 1);
    EXPECT_EQ(d2, 0u);
    EXPECT_EQ(line, 1);
}
