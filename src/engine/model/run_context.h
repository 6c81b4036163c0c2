#pragma once
// The result rows of an executed marker and the parameters of the run last
// started. The run context and the search's best result share this layout;
// the result slots read either through the same code.
#include <cstdint>

#include "engine/model/engine_array.h"

namespace qlk {

inline constexpr int32_t no_position = 2147483647;

struct placement_t {
    int32_t present;
    int32_t placed;
    int32_t x;
    int32_t y;
    double angle;  // degrees
    int32_t flip_x;
    int32_t flip_y;
    double angle_extra;
    int32_t mark_b;
    int32_t mark_a;
    int32_t link;
    int32_t ext_a;
    int32_t ext_index;
    double ext_step;
    int32_t ext_count;
    double ext_offset;
    int32_t ext_b;
};

// Present 1, placed 0, no position, mark_b 1, link -1; with present 0 the
// record is cleared.
placement_t fresh_placement(int32_t present = 1);

struct result_row_t {
    int32_t index;
    int32_t selection;  // instance; -1 none selected yet; -2 row not used
    engine_array<placement_t> placements;
    int32_t value;
};

struct run_context_t {
    result_row_t* rows = nullptr;
    int32_t row_count = 0;
    int32_t used_length = 0;
    double efficiency = 0;
    int32_t part_total = 0;
    int32_t placed_rows = 0;
    engine_array<int32_t> row_order;
    int32_t stencil_rows = 0;   // plain stencil rows; bind rows follow
    int32_t row_capacity = 0;   // rows allocated behind `rows`
    int32_t untimed = 0;
    int32_t target_active = 0;
    int32_t target_value = 0;
    int32_t target_count = 0;
    double seconds = 0;
    int32_t pass_options[11] = {};
    int32_t mode = 0;
    uint64_t threshold = 0;
    int32_t run_log_on = 0;
    int32_t engine_index = 0;
};

// Makes room for n rows (doubling the capacity, first 512 when there is
// none), sets row_count and part_total and marks rows 0..n-1 unused. False
// when memory ran out; the rows are then gone and row_count is 0.
bool result_rows_reserve(run_context_t& record, int32_t n, int32_t total);
// Makes room for n rows keeping the rows already in use (their selections
// and placements); only rows beyond the old count start unused. part_total
// stays. False when memory ran out, as above.
bool result_rows_extend(run_context_t& record, int32_t n);

// Frees the rows with their placement arrays and clears the record, keeping
// the run timing log switch and the engine index.
void run_context_reset(run_context_t& record);

}  // namespace qlk
