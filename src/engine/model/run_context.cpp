#include "engine/model/run_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qlk {

placement_t fresh_placement(int32_t present) {
    placement_t p{};
    p.present = present;
    p.x = no_position;
    p.y = no_position;
    p.mark_b = 1;
    p.link = -1;
    return p;
}

namespace {

// Room for n rows: the capacity doubles from 512; new rows are zeroed. False
// when memory ran out; the rows are then gone and row_count is 0.
bool grow_result_rows(run_context_t& record, int32_t n) {
    if (n < 0)
        return false;
    if (record.row_capacity >= n && (record.rows || n == 0))
        return true;
    int64_t capacity = record.row_capacity > 0 ? record.row_capacity : 512;
    while (capacity < n)
        capacity += capacity;
    if (capacity > INT32_MAX / 2 || static_cast<uint64_t>(capacity) > SIZE_MAX / sizeof(result_row_t))
        return false;
    const int32_t old = record.rows ? record.row_capacity : 0;
    auto* rows = static_cast<result_row_t*>(std::realloc(record.rows, sizeof(result_row_t) * static_cast<size_t>(capacity)));
    if (!rows) {
        // The rows keep nothing usable: free them rather than pretend they are there.
        for (int32_t i = 0; i < record.row_capacity; ++i)
            array_free(record.rows[i].placements);
        std::free(record.rows);
        record.rows = nullptr;
        record.row_capacity = 0;
        record.row_count = 0;
        return false;
    }
    std::memset(static_cast<void*>(rows + old), 0, sizeof(result_row_t) * static_cast<size_t>(capacity - old));
    record.rows = rows;
    record.row_capacity = static_cast<int32_t>(capacity);
    return true;
}

void mark_rows_unused(run_context_t& record, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        record.rows[i].index = i;
        record.rows[i].selection = -2;
    }
}

}  // namespace

bool result_rows_reserve(run_context_t& record, int32_t n, int32_t total) {
    if (!grow_result_rows(record, n))
        return false;
    record.row_count = n;
    record.part_total = total;
    mark_rows_unused(record, 0, n);
    return true;
}

bool result_rows_extend(run_context_t& record, int32_t n) {
    const int32_t kept = std::min(record.rows ? record.row_count : 0, std::max(n, 0));
    if (!grow_result_rows(record, n))
        return false;
    mark_rows_unused(record, kept, n);
    record.row_count = n;
    return true;
}

void run_context_reset(run_context_t& record) {
    for (int32_t i = 0; i < record.row_capacity; ++i)
        array_free(record.rows[i].placements);
    std::free(record.rows);
    array_free(record.row_order);
    const int32_t run_log_on = record.run_log_on;
    const int32_t engine_index = record.engine_index;
    record = run_context_t{};
    record.run_log_on = run_log_on;
    record.engine_index = engine_index;
}

}  // namespace qlk
