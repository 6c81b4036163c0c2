#pragma once
// Coarse spatial indexes of the placement search: columns along the marker
// length and at most three bands across its width. A step keeps one of the
// no-fit regions placed against its part (cell_grid_t); the evaluator set
// keeps one of the placed parts' shapes (placed_grid_t). Everything is filed
// in the cell of the far corner of its box, so a query starts at the cell of
// its near corner and walks right and up only.
//
// Storage is C heap (engine arrays); a failed allocation answers false or
// null and leaves what was there. Coordinates near the int32 ends are summed
// and divided in 64 bits.
#include <climits>
#include <cstdint>

#include "engine/model/engine_array.h"

namespace qlk {

struct pair_result_t;

inline constexpr int32_t grid_band_count = 3;
inline constexpr int32_t max_cell_width = 1000000;

struct cell_geometry_t {
    int32_t cell_width = 1;   // Wc: at least 1, at most max_cell_width
    int32_t cell_height = 1;  // Hc = (W + t) / 3 + 1, at least 1
    int32_t fabric_width = 0; // W
};

// column_value: the search's proposal for the cell width; t: the overlap
// tolerance (the run's position margin).
cell_geometry_t make_cell_geometry(int32_t column_value, int32_t fabric_width, int32_t tolerance);

struct cell_range_t {
    int32_t column = 0;
    int32_t column_end = 1;
    int32_t row = 0;
    int32_t row_end = 1;
};

// The cell of a point: column x / Wc (0 when negative); band 2 when y lies
// above the fabric width, else y / Hc (0 when negative, at most 2).
cell_range_t cell_range_of(const cell_geometry_t& g, int32_t x, int32_t y);
// x / Wc, 0 when negative; v / Hc clamped to 0..2. Wide arguments so that
// sums of two int32 need no care.
int32_t cell_column_of(const cell_geometry_t& g, int64_t x);
int32_t cell_band_of(const cell_geometry_t& g, int64_t y);

template <class Entry>
struct grid_band_t {
    engine_array<Entry> entries;  // capacity 4, doubled below 8, then + 4
    int32_t y_min = INT_MAX;      // least near-corner y of the entries
    int32_t y_max = INT_MIN;      // greatest far-corner y
};

template <class Entry>
struct grid_column_t {
    grid_band_t<Entry> bands[grid_band_count];
    int32_t band_count = 0;  // one past the greatest band in use
};

// New columns start cleared; dropped columns free their bands.
template <class Entry>
struct array_slot_traits<grid_column_t<Entry>> {
    static void init_slots(grid_column_t<Entry>* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            items[i] = grid_column_t<Entry>{};
    }
    static void release_slots(grid_column_t<Entry>* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            for (grid_band_t<Entry>& b : items[i].bands)
                array_make_empty(b.entries);
    }
};

// columns.count is the column count (one past the greatest column in use).
template <class Entry>
struct band_grid_t {
    engine_array<grid_column_t<Entry>> columns;
};

// One region of a step grid: its box spans (x, y) to (x + width, y + height).
// The extent is the pair result's, copied in when the entry is reserved so
// that the scans never read the pair result.
struct grid_entry_t {
    const pair_result_t* pair = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct cell_grid_t : band_grid_t<grid_entry_t> {
    engine_array<grid_entry_t> fixed;  // checked against every candidate; emptied per pass
};

// One placed shape of the evaluator set's grid.
struct placed_shape_t {
    int32_t part = -1;       // index into the run's shape table
    int32_t x = 0;
    int32_t y = 0;
    int32_t placement = 0;   // the search's placement id when it was placed
};

using placed_grid_t = band_grid_t<placed_shape_t>;

// Band capacity after growing a full band: 0 -> 4, doubled below 8, then the
// next multiple of 4.
int32_t grid_band_grown_capacity(int32_t capacity);
// Column capacity holding column c: the next even count above c.
int32_t grid_column_capacity_for(int32_t column);

// Column capacity 1 and, for the step grid, a fixed list of 4; false when
// memory ran out.
bool cell_grid_init(cell_grid_t& grid);
bool placed_grid_init(placed_grid_t& grid);
void cell_grid_free(cell_grid_t& grid);
void placed_grid_free(placed_grid_t& grid);
// Empties every band, the counts and the fixed list; storage kept.
void cell_grid_clear(cell_grid_t& grid);
void placed_grid_clear(placed_grid_t& grid);

// Makes sure column c exists with band b open; does not raise the counts.
// False when memory ran out (the grid is then as it was, or, when the
// column array itself could not grow, empty).
bool cell_grid_open(cell_grid_t& grid, int32_t column, int32_t band);
bool placed_grid_open(placed_grid_t& grid, int32_t column, int32_t band);

// First phase of an insertion: the slot at the end of the range's band,
// written by the caller and invisible to scans until committed. Null when
// memory ran out.
grid_entry_t* cell_grid_reserve(cell_grid_t& grid, const cell_range_t& range);
// Second phase: counts the reserved entry and widens the band to
// [entry y, far_y]; raises the column's band count and the grid's column
// count to the range's ends.
void cell_grid_commit(cell_grid_t& grid, const cell_range_t& range, int32_t far_y);

// Files a placed shape at the end of (column, band) and widens the band to
// [low, high]; false when memory ran out.
bool placed_grid_append(placed_grid_t& grid, int32_t column, int32_t band, const placed_shape_t& shape, int32_t low,
                        int32_t high);

// An exact copy: the destination's column capacity grows to the source's
// column count, a band too small grows to the next multiple of 4 above its
// source count, the fixed list to the next multiple of 8. False when memory
// ran out (the destination is then empty).
bool cell_grid_copy(cell_grid_t& destination, const cell_grid_t& source);

// Largest x + width over the entries of the last column; 0 for an empty grid.
int32_t cell_grid_right_extent(const cell_grid_t& grid);

// Walks the bands from (column, band) to the grid's ends; visit_band(band)
// answers whether the band's entries are walked, visit(entry) whether the
// walk goes on. Answers false when a visit stopped it.
template <class Entry, class BandTest, class Visit>
bool band_grid_walk(const band_grid_t<Entry>& grid, int32_t column, int32_t band, BandTest&& visit_band,
                    Visit&& visit) {
    for (int32_t c = column; c < grid.columns.count; ++c) {
        const grid_column_t<Entry>& col = grid.columns.items[c];
        for (int32_t b = band; b < col.band_count; ++b) {
            const grid_band_t<Entry>& bd = col.bands[b];
            if (bd.entries.count == 0 || !visit_band(bd))
                continue;
            for (int32_t i = 0; i < bd.entries.count; ++i)
                if (!visit(bd.entries.items[i]))
                    return false;
        }
    }
    return true;
}

// Every entry whose box meets [nx, fx] x [ny, fy], touching included.
template <class Visit>
void cell_grid_neighbours(const cell_grid_t& grid, const cell_geometry_t& g, int32_t nx, int32_t ny, int32_t fx,
                          int32_t fy, Visit&& visit) {
    band_grid_walk(
        grid, cell_column_of(g, nx), cell_band_of(g, ny),
        [&](const grid_band_t<grid_entry_t>& b) { return fy >= b.y_min && b.y_max >= ny; },
        [&](const grid_entry_t& e) {
            if (fx >= e.x && fy >= e.y && int64_t{e.x} + e.width >= nx && int64_t{e.y} + e.height >= ny)
                visit(e);
            return true;
        });
}

// Hands test(entry) every entry that could hold (cx, cy), with no box
// filter; stops at the first test that answers false and answers false then.
// True when nothing could hold the point.
template <class Test>
bool cell_grid_point_scan(const cell_grid_t& grid, const cell_geometry_t& g, int32_t cx, int32_t cy, Test&& test) {
    return band_grid_walk(
        grid, cell_column_of(g, cx), cell_band_of(g, cy), [](const grid_band_t<grid_entry_t>&) { return true; },
        [&](const grid_entry_t& e) { return test(e); });
}

// Every placed shape in a band that a shape at (rx, ry) with bounds from
// (sx0, sy0) to (., sy1) could meet; the caller measures each. The walk
// runs to the last column, so the shape's right end does not matter.
template <class Visit>
void placed_grid_box_scan(const placed_grid_t& grid, const cell_geometry_t& g, int32_t rx, int32_t ry, int32_t sx0,
                          int32_t sy0, int32_t sy1, Visit&& visit) {
    const int64_t low = int64_t{ry} + sy0;
    const int64_t high = int64_t{ry} + sy1;
    band_grid_walk(
        grid, cell_column_of(g, int64_t{rx} + sx0), cell_band_of(g, low),
        [&](const grid_band_t<placed_shape_t>& b) { return high >= b.y_min && b.y_max >= low; },
        [&](const placed_shape_t& s) {
            visit(s);
            return true;
        });
}

}  // namespace qlk
