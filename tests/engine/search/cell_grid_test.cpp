#include "engine/search/cell_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

using namespace qlk;

namespace {

const pair_result_t* tag(intptr_t i) {
    return reinterpret_cast<const pair_result_t*>(i * 16 + 16);
}

// Files a region box in the cell of its far corner, in both phases.
void insert_region(cell_grid_t& grid, const cell_geometry_t& g, int32_t id, int32_t x, int32_t y, int32_t w,
                   int32_t h) {
    const cell_range_t r = cell_range_of(g, x + w, y + h);
    grid_entry_t* e = cell_grid_reserve(grid, r);
    ASSERT_NE(e, nullptr);
    *e = grid_entry_t{tag(id), x, y, w, h};
    cell_grid_commit(grid, r, y + h);
}

int32_t entry_id(const grid_entry_t& e) {
    return static_cast<int32_t>((reinterpret_cast<intptr_t>(e.pair) - 16) / 16);
}

TEST(CellGrid, CellGeometry) {
    struct Row {
        const char* name;
        int32_t column_value, fabric_width, tolerance;
        int32_t width, height;
    };
    for (const Row& r : {Row{"plain", 25000, 1500, 30, 25000, 511}, Row{"capped width", 5000000, 1500, 30, 1000000, 511},
                         Row{"zero width", 0, 1500, 30, 1, 511}, Row{"negative width", -7, 1500, 30, 1, 511},
                         Row{"wide fabric", 1, INT_MAX, 30, 1, 715827893},
                         Row{"no fabric", 10, -100, 0, 10, 1}}) {
        SCOPED_TRACE(r.name);
        const cell_geometry_t g = make_cell_geometry(r.column_value, r.fabric_width, r.tolerance);
        EXPECT_EQ(g.cell_width, r.width);
        EXPECT_EQ(g.cell_height, r.height);
    }
}

TEST(CellGrid, CellRangeOfAPoint) {
    const cell_geometry_t g = make_cell_geometry(1000, 1500, 30);  // Hc 511
    struct Row {
        const char* name;
        int32_t x, y;
        int32_t column, row;
    };
    for (const Row& r : {Row{"origin", 0, 0, 0, 0}, Row{"negative corner", -5000, -1, 0, 0},
                         Row{"second column, middle band", 1000, 511, 1, 1},
                         Row{"top of the fabric", 1999, 1500, 1, 2},
                         Row{"just above the fabric", 0, 1501, 0, 2}, Row{"far above the fabric", 0, INT_MAX, 0, 2},
                         Row{"int32 ends", INT_MAX, INT_MIN, INT_MAX / 1000, 0}}) {
        SCOPED_TRACE(r.name);
        const cell_range_t c = cell_range_of(g, r.x, r.y);
        EXPECT_EQ(c.column, r.column);
        EXPECT_EQ(c.column_end, r.column + 1);
        EXPECT_EQ(c.row, r.row);
        EXPECT_EQ(c.row_end, r.row + 1);
    }
    // A small cell height still files anything above the fabric into band 2.
    const cell_geometry_t tall = make_cell_geometry(1000, 1500, -1400);  // Hc 34
    EXPECT_EQ(cell_range_of(tall, 0, 1400).row, 2);
    EXPECT_EQ(cell_range_of(tall, 0, 1501).row, 2);
    EXPECT_EQ(cell_range_of(tall, 0, 40).row, 1);
}

TEST(CellGrid, BandsGrowByTheirSteps) {
    const cell_geometry_t g = make_cell_geometry(1000, 1500, 30);
    cell_grid_t grid;
    ASSERT_TRUE(cell_grid_init(grid));
    EXPECT_EQ(grid.columns.capacity, 1);
    EXPECT_EQ(grid.fixed.capacity, 4);
    std::vector<int32_t> capacities;
    for (int32_t i = 0; i < 16; ++i) {
        insert_region(grid, g, i, 0, 0, 10, 10);
        const int32_t c = grid.columns.items[0].bands[0].entries.capacity;
        if (capacities.empty() || capacities.back() != c)
            capacities.push_back(c);
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 16}));
    EXPECT_EQ(grid_band_grown_capacity(16), 20);
    EXPECT_EQ(grid_band_grown_capacity(2), 4);

    // Columns grow to the next even count above the one needed; the ones in
    // between stay empty.
    insert_region(grid, g, 99, 4000, 0, 10, 10);
    EXPECT_EQ(grid.columns.capacity, 6);
    EXPECT_EQ(grid.columns.count, 5);
    EXPECT_EQ(grid.columns.items[2].band_count, 0);
    EXPECT_EQ(grid.columns.items[5].bands[1].y_min, INT_MAX);
    EXPECT_EQ(grid.columns.items[5].bands[1].y_max, INT_MIN);
    cell_grid_free(grid);
}

TEST(CellGrid, ReservedEntryIsInvisibleUntilCommitted) {
    const cell_geometry_t g = make_cell_geometry(1000, 1500, 30);
    cell_grid_t grid;
    ASSERT_TRUE(cell_grid_init(grid));
    const cell_range_t r = cell_range_of(g, 2500, 1200);
    grid_entry_t* e = cell_grid_reserve(grid, r);
    ASSERT_NE(e, nullptr);
    *e = grid_entry_t{tag(1), 2000, 1000, 500, 200};
    int found = 0;
    cell_grid_neighbours(grid, g, 0, 0, 5000, 1500, [&](const grid_entry_t&) { ++found; });
    EXPECT_EQ(found, 0);
    EXPECT_EQ(grid.columns.count, 0);
    cell_grid_commit(grid, r, 1200);
    EXPECT_EQ(grid.columns.count, 3);
    EXPECT_EQ(grid.columns.items[2].band_count, 3);
    EXPECT_EQ(grid.columns.items[2].bands[2].y_min, 1000);
    EXPECT_EQ(grid.columns.items[2].bands[2].y_max, 1200);
    cell_grid_neighbours(grid, g, 0, 0, 5000, 1500, [&](const grid_entry_t&) { ++found; });
    EXPECT_EQ(found, 1);
    EXPECT_EQ(cell_grid_right_extent(grid), 2500);
    cell_grid_free(grid);
}

TEST(CellGrid, ScansAtTheEdges) {
    const cell_geometry_t g = make_cell_geometry(1000, 1500, 30);
    cell_grid_t grid;
    ASSERT_TRUE(cell_grid_init(grid));
    EXPECT_EQ(cell_grid_right_extent(grid), 0);
    insert_region(grid, g, 1, 100, 100, 400, 300);  // box [100, 500] x [100, 400]

    std::vector<int32_t> seen;
    auto collect = [&](const grid_entry_t& e) { seen.push_back(entry_id(e)); };
    struct Row {
        const char* name;
        int32_t nx, ny, fx, fy;
        bool neighbour;
    };
    for (const Row& r : {Row{"touching on the right", 500, 200, 900, 300, true},
                         Row{"right of it and lower", 500, 0, 900, 50, false},
                         Row{"touching corner", 500, 400, 900, 900, true},
                         Row{"touching on the left", -300, 200, 100, 300, true},
                         Row{"touching below", 200, -50, 300, 100, true}, Row{"one unit apart", 501, 100, 900, 400, false},
                         Row{"beyond the last column", 1000, 0, 5000, 1500, false},
                         Row{"containing", -100000, -100000, 100000, 100000, true}}) {
        SCOPED_TRACE(r.name);
        seen.clear();
        cell_grid_neighbours(grid, g, r.nx, r.ny, r.fx, r.fy, collect);
        EXPECT_EQ(seen.size(), r.neighbour ? 1u : 0u);
    }

    // A point beyond the last column meets nothing: the test passes.
    int tested = 0;
    EXPECT_TRUE(cell_grid_point_scan(grid, g, 1000, 200, [&](const grid_entry_t&) { ++tested; return false; }));
    EXPECT_EQ(tested, 0);
    EXPECT_FALSE(cell_grid_point_scan(grid, g, 300, 200, [&](const grid_entry_t&) { ++tested; return false; }));
    EXPECT_EQ(tested, 1);
    EXPECT_EQ(cell_grid_right_extent(grid), 500);
    cell_grid_free(grid);
}

TEST(CellGrid, CopyIsExactWithItsCapacitiesRounded) {
    const cell_geometry_t g = make_cell_geometry(1000, 1500, 30);
    cell_grid_t source;
    ASSERT_TRUE(cell_grid_init(source));
    for (int32_t i = 0; i < 9; ++i)
        insert_region(source, g, i, i * 300, (i % 3) * 600, 200, 100);  // three bands, several columns
    for (int32_t i = 0; i < 9; ++i)
        insert_region(source, g, 100 + i, 0, 0, 10, 10);  // column 0 band 0 grows to 12
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_TRUE(array_push(source.fixed, grid_entry_t{tag(200 + i), i, i, 1, 1}));

    cell_grid_t copy;
    ASSERT_TRUE(cell_grid_init(copy));
    insert_region(copy, g, 500, 90000, 0, 10, 10);  // stale content beyond the source's columns
    ASSERT_TRUE(cell_grid_copy(copy, source));
    EXPECT_EQ(copy.columns.count, source.columns.count);
    EXPECT_GE(copy.columns.capacity, source.columns.count);
    for (int32_t c = 0; c < copy.columns.capacity; ++c) {
        SCOPED_TRACE(c);
        const auto& to = copy.columns.items[c];
        if (c >= source.columns.count) {
            EXPECT_EQ(to.band_count, 0);
            continue;
        }
        const auto& from = source.columns.items[c];
        EXPECT_EQ(to.band_count, from.band_count);
        for (int32_t b = 0; b < grid_band_count; ++b) {
            const auto& fb = from.bands[b];
            const auto& tb = to.bands[b];
            ASSERT_EQ(tb.entries.count, fb.entries.count);
            EXPECT_EQ(tb.y_min, fb.y_min);
            EXPECT_EQ(tb.y_max, fb.y_max);
            if (fb.entries.count > 0) {
                EXPECT_EQ(tb.entries.capacity, (fb.entries.count / 4 + 1) * 4);
            }
            for (int32_t i = 0; i < fb.entries.count; ++i)
                EXPECT_EQ(tb.entries.items[i].pair, fb.entries.items[i].pair);
        }
    }
    EXPECT_EQ(copy.columns.items[0].bands[0].entries.capacity, 12);  // 10 entries
    EXPECT_EQ(copy.fixed.count, 10);
    EXPECT_EQ(copy.fixed.capacity, 16);
    EXPECT_EQ(cell_grid_right_extent(copy), cell_grid_right_extent(source));

    // Enough room is kept as it is.
    ASSERT_TRUE(cell_grid_copy(copy, source));
    EXPECT_EQ(copy.fixed.capacity, 16);
    cell_grid_free(source);
    cell_grid_free(copy);
}

struct random_box {
    int32_t x, y, w, h;
};

bool boxes_meet(int64_t ax, int64_t ay, int64_t afx, int64_t afy, int64_t bx, int64_t by, int64_t bfx, int64_t bfy) {
    return afx >= bx && bfx >= ax && afy >= by && bfy >= ay;
}

// Random boxes with negative coordinates, boxes above the fabric and boxes
// that touch; the scans against a walk over every box.
TEST(CellGrid, ScansAgreeWithBruteForce) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int32_t fabric = 500 + static_cast<int32_t>(rng() % 2000);
        const int32_t tolerance = static_cast<int32_t>(rng() % 50);
        const cell_geometry_t g = make_cell_geometry(50 + static_cast<int32_t>(rng() % 800), fabric, tolerance);
        auto coord = [&](int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng() % (hi - lo + 1)); };
        // Coordinates on a coarse lattice so that touching boxes are common.
        auto lattice = [&](int32_t lo, int32_t hi) { return coord(lo / 50, hi / 50) * 50; };

        cell_grid_t grid;
        ASSERT_TRUE(cell_grid_init(grid));
        placed_grid_t placed;
        ASSERT_TRUE(placed_grid_init(placed));
        std::vector<random_box> boxes;
        const int n = 1 + static_cast<int>(rng() % 150);
        for (int i = 0; i < n; ++i) {
            random_box b{lattice(-2000, 6000), lattice(-1000, fabric + 1000), lattice(0, 800), lattice(0, 800)};
            boxes.push_back(b);
            insert_region(grid, g, i, b.x, b.y, b.w, b.h);
            // The placed grid files by the far x and far y, widened by the box.
            ASSERT_TRUE(placed_grid_append(placed, cell_column_of(g, int64_t{b.x} + b.w),
                                           cell_band_of(g, int64_t{b.y} + b.h), placed_shape_t{i, b.x, b.y, 0}, b.y,
                                           b.y + b.h));
        }
        for (int q = 0; q < 60; ++q) {
            const random_box k{lattice(-3000, 7000), lattice(-1500, fabric + 1500), lattice(0, 1500), lattice(0, 1500)};
            std::set<int32_t> expected, found;
            for (int i = 0; i < n; ++i) {
                const random_box& b = boxes[static_cast<size_t>(i)];
                if (boxes_meet(k.x, k.y, k.x + k.w, k.y + k.h, b.x, b.y, b.x + b.w, b.y + b.h))
                    expected.insert(i);
            }
            cell_grid_neighbours(grid, g, k.x, k.y, k.x + k.w, k.y + k.h, [&](const grid_entry_t& e) {
                EXPECT_TRUE(found.insert(entry_id(e)).second);
            });
            EXPECT_EQ(found, expected);

            std::set<int32_t> visited;
            placed_grid_box_scan(placed, g, k.x, k.y, 0, 0, k.h,
                                 [&](const placed_shape_t& s) { EXPECT_TRUE(visited.insert(s.part).second); });
            EXPECT_TRUE(std::includes(visited.begin(), visited.end(), expected.begin(), expected.end()));

            std::set<int32_t> holding, tested;
            for (int i = 0; i < n; ++i) {
                const random_box& b = boxes[static_cast<size_t>(i)];
                if (boxes_meet(k.x, k.y, k.x, k.y, b.x, b.y, b.x + b.w, b.y + b.h))
                    holding.insert(i);
            }
            EXPECT_TRUE(cell_grid_point_scan(grid, g, k.x, k.y, [&](const grid_entry_t& e) {
                tested.insert(entry_id(e));
                return true;
            }));
            EXPECT_TRUE(std::includes(tested.begin(), tested.end(), holding.begin(), holding.end()));
        }
        cell_grid_free(grid);
        placed_grid_free(placed);
    }
}

}  // namespace
