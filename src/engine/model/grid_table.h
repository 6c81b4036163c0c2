#pragma once
// Two-dimensional tables of cells (the layer matrix holds texts, the
// relation-tree table holds tree records) and the small containers that the
// search, the evaluation and the compaction share with the interface.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/model/engine_array.h"

namespace qlk {

// Each row is an array of column_capacity cells, zero when empty.
template <class Cell>
struct grid_table {
    Cell** rows = nullptr;
    int32_t row_count = 0;
    int32_t row_capacity = 0;
    int32_t column_count = 0;
    int32_t column_capacity = 0;
};

// Makes the table at least rows + 1 by columns + 1 when it is smaller in
// either direction. A failed allocation stops it part-grown with the
// capacities unchanged; grid_table_is_consistent tells the caller.
template <class Cell>
void grid_table_reserve(grid_table<Cell>& t, int32_t rows, int32_t columns) {
    if (t.row_capacity >= rows && t.column_capacity >= columns)
        return;
    if (rows >= INT32_MAX || columns >= INT32_MAX)
        return;
    const int32_t new_rows = t.row_capacity < rows ? rows + 1 : t.row_capacity;
    const int32_t new_columns = t.column_capacity < columns ? columns + 1 : t.column_capacity;
    const size_t cell = sizeof(Cell);
    if (new_rows > t.row_capacity) {
        auto** list = static_cast<Cell**>(t.rows ? std::realloc(t.rows, sizeof(Cell*) * static_cast<size_t>(new_rows))
                                                 : std::calloc(static_cast<size_t>(new_rows), sizeof(Cell*)));
        if (!list)
            return;
        t.rows = list;
        for (int32_t r = t.row_capacity; r < new_rows; ++r)
            list[r] = nullptr;
        for (int32_t r = t.row_capacity; r < new_rows; ++r) {
            list[r] = static_cast<Cell*>(std::calloc(static_cast<size_t>(new_columns), cell));
            if (!list[r]) {
                // Capacities stay as they were, so the rows of this call must go too.
                for (int32_t k = t.row_capacity; k < r; ++k) {
                    std::free(list[k]);
                    list[k] = nullptr;
                }
                return;
            }
        }
    }
    if (new_columns > t.column_capacity) {
        for (int32_t r = 0; r < t.row_capacity; ++r) {
            auto* row = static_cast<Cell*>(std::realloc(t.rows[r], cell * static_cast<size_t>(new_columns)));
            if (!row) {
                std::free(t.rows[r]);
                t.rows[r] = nullptr;
                return;
            }
            std::memset(static_cast<void*>(row + t.column_capacity), 0,
                        cell * static_cast<size_t>(new_columns - t.column_capacity));
            t.rows[r] = row;
        }
    }
    t.row_capacity = new_rows;
    t.column_capacity = new_columns;
}

// Without a row array only zero capacities are consistent; with one, every
// row pointer is set exactly when the column capacity is not 0.
template <class Cell>
int grid_table_is_consistent(const grid_table<Cell>& t) {
    if (!t.rows)
        return t.row_capacity == 0 && t.column_capacity == 0 ? 1 : 0;
    if (t.row_capacity == 0)
        return 0;
    for (int32_t r = 0; r < t.row_capacity; ++r)
        if ((t.rows[r] != nullptr) != (t.column_capacity != 0))
            return 0;
    return 1;
}

// Frees the rows (and, for a table of owned pointers, each cell with
// free_cell) and empties the table. A part-grown table is walked only as far
// as its rows were allocated.
template <class Cell, class FreeCell>
void grid_table_free(grid_table<Cell>& t, FreeCell free_cell) {
    if (t.rows) {
        for (int32_t r = 0; r < t.row_capacity; ++r) {
            if (!t.rows[r])
                continue;
            for (int32_t c = 0; c < t.column_capacity; ++c)
                free_cell(t.rows[r][c]);
            std::free(t.rows[r]);
        }
        std::free(t.rows);
    }
    t = grid_table<Cell>{};
}

struct pair_t {
    int32_t first;
    int32_t second;
};

// Appends a pair, doubling from 2. On a failed growth the list is empty and
// the pair is lost.
bool pair_list_push(engine_array<pair_t>& list, int32_t first, int32_t second);

// Records of twelve words, each owning the allocation in its first word.
struct owning_record_t {
    void* owned;
    int32_t words[10];
};

// Frees each record's allocation up to the capacity, then the array; the
// list's own fields stay as they were.
void record_list_free(engine_array<owning_record_t>& list);

}  // namespace qlk
