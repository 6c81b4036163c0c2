#include "engine/search/cell_grid.h"

#include <algorithm>
#include <cstring>

namespace qlk {

namespace {

template <class Entry>
void reset_band(grid_band_t<Entry>& b) {
    b.entries.count = 0;
    b.y_min = INT_MAX;
    b.y_max = INT_MIN;
}

template <class Entry>
bool grid_init(band_grid_t<Entry>& grid) {
    grid = band_grid_t<Entry>{};
    return array_set_capacity(grid.columns, 1);
}

template <class Entry>
void grid_clear(band_grid_t<Entry>& grid) {
    for (int32_t c = 0; c < grid.columns.capacity; ++c) {
        grid_column_t<Entry>& col = grid.columns.items[c];
        for (grid_band_t<Entry>& b : col.bands)
            reset_band(b);
        col.band_count = 0;
    }
    grid.columns.count = 0;
}

template <class Entry>
bool grid_open(band_grid_t<Entry>& grid, int32_t column, int32_t band) {
    if (column < 0 || band < 0 || band >= grid_band_count)
        return false;
    if (column >= grid.columns.capacity || !grid.columns.items) {
        // The count is what scans walk; growing must not move it.
        const int32_t kept = grid.columns.count;
        if (!array_set_capacity(grid.columns, grid_column_capacity_for(column)))
            return false;
        grid.columns.count = kept;
    }
    // Bands past the column's band count hold nothing committed; a new
    // column's are already empty.
    return true;
}

// The slot after the band's last entry, growing the band when full.
template <class Entry>
Entry* band_end_slot(grid_band_t<Entry>& b) {
    if (b.entries.count >= b.entries.capacity || !b.entries.items) {
        const int32_t count = b.entries.count;
        if (!array_set_capacity(b.entries, grid_band_grown_capacity(b.entries.items ? b.entries.capacity : 0))) {
            reset_band(b);
            return nullptr;
        }
        b.entries.count = count;
    }
    return &b.entries.items[b.entries.count];
}

template <class Entry>
void widen_band(grid_band_t<Entry>& b, int32_t low, int32_t high) {
    b.y_min = std::min(b.y_min, low);
    b.y_max = std::max(b.y_max, high);
}

template <class Entry>
bool copy_entries(engine_array<Entry>& to, const engine_array<Entry>& from, int32_t step) {
    to.count = 0;
    if (to.capacity < from.count && !array_set_capacity(to, (int64_t{from.count} / step + 1) * step))
        return false;
    if (from.count > 0)
        std::memcpy(to.items, from.items, sizeof(Entry) * static_cast<size_t>(from.count));
    to.count = from.count;
    return true;
}

}  // namespace

cell_geometry_t make_cell_geometry(int32_t column_value, int32_t fabric_width, int32_t tolerance) {
    cell_geometry_t g;
    g.cell_width = std::clamp(column_value, 1, max_cell_width);
    const int64_t h = (int64_t{fabric_width} + tolerance) / 3 + 1;
    g.cell_height = static_cast<int32_t>(std::clamp<int64_t>(h, 1, INT_MAX));
    g.fabric_width = fabric_width;
    return g;
}

int32_t cell_column_of(const cell_geometry_t& g, int64_t x) {
    return x < 0 ? 0 : static_cast<int32_t>(x / g.cell_width);
}

int32_t cell_band_of(const cell_geometry_t& g, int64_t y) {
    return y < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(y / g.cell_height, grid_band_count - 1));
}

cell_range_t cell_range_of(const cell_geometry_t& g, int32_t x, int32_t y) {
    cell_range_t r;
    r.column = cell_column_of(g, x);
    r.column_end = r.column + 1;
    r.row = y > g.fabric_width ? grid_band_count - 1 : cell_band_of(g, y);
    r.row_end = r.row + 1;
    return r;
}

int32_t grid_band_grown_capacity(int32_t capacity) {
    if (capacity <= 0)
        return 4;
    if (capacity < 8)
        return capacity * 2;
    return (capacity / 4 + 1) * 4;
}

int32_t grid_column_capacity_for(int32_t column) {
    return (column / 2 + 1) * 2;
}

bool cell_grid_init(cell_grid_t& grid) {
    grid = cell_grid_t{};
    return grid_init<grid_entry_t>(grid) && array_set_capacity(grid.fixed, 4);
}

bool placed_grid_init(placed_grid_t& grid) {
    return grid_init(grid);
}

void cell_grid_free(cell_grid_t& grid) {
    array_free(grid.columns);
    array_free(grid.fixed);
}

void placed_grid_free(placed_grid_t& grid) {
    array_free(grid.columns);
}

void cell_grid_clear(cell_grid_t& grid) {
    grid_clear<grid_entry_t>(grid);
    grid.fixed.count = 0;
}

void placed_grid_clear(placed_grid_t& grid) {
    grid_clear(grid);
}

bool cell_grid_open(cell_grid_t& grid, int32_t column, int32_t band) {
    return grid_open<grid_entry_t>(grid, column, band);
}

bool placed_grid_open(placed_grid_t& grid, int32_t column, int32_t band) {
    return grid_open(grid, column, band);
}

grid_entry_t* cell_grid_reserve(cell_grid_t& grid, const cell_range_t& range) {
    if (!cell_grid_open(grid, range.column, range.row))
        return nullptr;
    return band_end_slot(grid.columns.items[range.column].bands[range.row]);
}

void cell_grid_commit(cell_grid_t& grid, const cell_range_t& range, int32_t far_y) {
    grid_column_t<grid_entry_t>& col = grid.columns.items[range.column];
    grid_band_t<grid_entry_t>& b = col.bands[range.row];
    const grid_entry_t& e = b.entries.items[b.entries.count];
    b.entries.count += 1;
    widen_band(b, e.y, far_y);
    col.band_count = std::max(col.band_count, range.row_end);
    grid.columns.count = std::max(grid.columns.count, range.column_end);
}

bool placed_grid_append(placed_grid_t& grid, int32_t column, int32_t band, const placed_shape_t& shape, int32_t low,
                        int32_t high) {
    if (!placed_grid_open(grid, column, band))
        return false;
    grid_column_t<placed_shape_t>& col = grid.columns.items[column];
    grid_band_t<placed_shape_t>& b = col.bands[band];
    placed_shape_t* slot = band_end_slot(b);
    if (!slot)
        return false;
    *slot = shape;
    b.entries.count += 1;
    widen_band(b, low, high);
    col.band_count = std::max(col.band_count, band + 1);
    grid.columns.count = std::max(grid.columns.count, column + 1);
    return true;
}

bool cell_grid_copy(cell_grid_t& destination, const cell_grid_t& source) {
    if (&destination == &source)
        return true;
    const int32_t n = source.columns.count;
    bool ok = destination.columns.capacity >= n && (destination.columns.items || n == 0);
    if (!ok)
        ok = array_set_capacity(destination.columns, n);
    if (ok) {
        cell_grid_clear(destination);
        for (int32_t c = 0; c < n && ok; ++c) {
            const grid_column_t<grid_entry_t>& from = source.columns.items[c];
            grid_column_t<grid_entry_t>& to = destination.columns.items[c];
            for (int32_t b = 0; b < grid_band_count && ok; ++b) {
                ok = copy_entries(to.bands[b].entries, from.bands[b].entries, 4);
                to.bands[b].y_min = from.bands[b].y_min;
                to.bands[b].y_max = from.bands[b].y_max;
            }
            to.band_count = from.band_count;
        }
        destination.columns.count = n;
    }
    if (ok)
        ok = copy_entries(destination.fixed, source.fixed, 8);
    if (!ok) {
        cell_grid_free(destination);
        destination = cell_grid_t{};
    }
    return ok;
}

int32_t cell_grid_right_extent(const cell_grid_t& grid) {
    if (grid.columns.count <= 0)
        return 0;
    int64_t right = 0;
    const grid_column_t<grid_entry_t>& last = grid.columns.items[grid.columns.count - 1];
    for (const grid_band_t<grid_entry_t>& b : last.bands)
        for (int32_t i = 0; i < b.entries.count; ++i)
            right = std::max(right, int64_t{b.entries.items[i].x} + b.entries.items[i].width);
    return static_cast<int32_t>(std::min<int64_t>(right, INT_MAX));
}

}  // namespace qlk
