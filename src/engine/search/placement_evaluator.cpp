#include "engine/search/placement_evaluator.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/search/nesting_context.h"
#include "engine/search/placement_table.h"

namespace qlk {

namespace {

int32_t saturate32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool step_is_marked(const sweep_step_list_t& list, const placement_step_t& step) {
    return !list.is_marked || list.is_marked(step) != 0;
}

void init_context(placement_evaluator_t& set, eval_context_t& c, int32_t id, pool_thread_t* worker) {
    c = eval_context_t{};
    c.run = eval_step_loop;
    c.id = id;
    c.worker = worker;
    c.eval_set = &set;
    c.step_list = set.steps;
}

int32_t serial_sweep(placement_evaluator_t& set) {
    sweep_step_list_t& list = *set.steps;
    eval_context_t& c = *set.first;
    for (int32_t i = 0; i < list.count; ++i) {
        placement_step_t& step = *list.steps[i];
        if (step_is_marked(list, step) && set.step_operation)
            set.step_operation(c, step);
    }
    c.steps_fetched += list.count;
    list.total += list.count;
    return list.count;
}

int32_t parallel_sweep(placement_evaluator_t& set) {
    sweep_step_list_t& list = *set.steps;
    list.cursor.store(-1, std::memory_order_relaxed);
    // The pool's events order the store above, and everything the search
    // wrote between sweeps, before the workers' first fetch.
    pool_run_and_wait(set.pool);
    list.total += list.count;
    return list.count;
}

void reset_fields(placement_evaluator_t& set) {
    set.search = nullptr;
    set.steps = nullptr;
    set.context = nullptr;
    set.units = nullptr;
    set.pairs = nullptr;
    set.unit_range = cell_range_t{};
    set.grid = placed_grid_t{};
    set.origin_x = 0;
    set.origin_y = 0;
    set.first_member = placed_member_t{};
    set.members = engine_array<placed_member_t>{};
    set.level_views = engine_array<member_grid_view_t>{};
    set.current_placement = 0;
    set.context_count = 0;
    set.worker_count = 0;
    set.first = nullptr;
    set.pool_started = false;
    set.sweep = nullptr;
    set.step_operation = nullptr;
    set.last_flag = 0;
}

// Starts n - 1 workers for contexts 1..n-1; false when a thread could not
// be made (the pool is then gone).
bool start_context_pool(placement_evaluator_t& set, const evaluator_setup_t& setup, int32_t n) {
    pool_create(set.pool, &set.caller_record, n - 1);
    worker_pool_set_ranges(set.pool, setup.first_processor, setup.processor_span);
    std::vector<pool_work_item*> items(static_cast<size_t>(n - 1));
    for (int32_t k = 1; k < n; ++k) {
        init_context(set, set.contexts[k], setup.search_id * n + k, &set.pool.workers[k - 1]);
        items[static_cast<size_t>(k - 1)] = &set.contexts[k];
    }
    pool_submit(set.pool, set.first, items.data(), n - 1);
    if (pool_start(set.pool, nullptr, nullptr)) {
        set.pool_started = true;
        return true;
    }
    worker_pool_destroy(set.pool);
    set.pool = worker_pool_t{};
    return false;
}

}  // namespace

int32_t evaluation_context_count(int32_t thread_count, int32_t divisor) {
    if (divisor < 1)
        divisor = 1;
    return std::max(1, thread_count / divisor);
}

int32_t largest_unit_level_count(const placement_table_t& table) {
    size_t most = 0;
    for (const placement_unit_t* u : table.unit_pointers)
        if (u)
            most = std::max(most, u->levels.size());
    return static_cast<int32_t>(std::min<size_t>(most, INT32_MAX));
}

evaluator_setup_t evaluator_setup_from_context(nesting_context_t& context, search_context_t* search,
                                               sweep_step_list_t* steps, int32_t search_id, int32_t column_value,
                                               eval_step_operation step_operation) {
    evaluator_setup_t setup;
    setup.steps = steps;
    setup.search_id = search_id;
    setup.context_count = evaluation_context_count(context.evaluation_threads, context.evaluation_divisor);
    setup.column_value = column_value;
    setup.fabric_width = context.fabric_width;
    setup.position_margin = context.position_margin;
    setup.largest_level_count = context.units ? largest_unit_level_count(*context.units) : 1;
    setup.first_processor = saturate32(int64_t{search_id} * setup.context_count);
    setup.processor_span = setup.context_count;
    setup.step_operation = step_operation;
    setup.search = search;
    setup.context = &context;
    setup.units = context.units;
    setup.pairs = context.pairs;
    return setup;
}

bool create_placement_evaluator(placement_evaluator_t& set, const evaluator_setup_t& setup) {
    reset_fields(set);
    set.search = setup.search;
    set.steps = setup.steps;
    set.context = setup.context;
    set.units = setup.units;
    set.pairs = setup.pairs;
    set.step_operation = setup.step_operation;
    set.cells = make_cell_geometry(setup.column_value, setup.fabric_width, setup.position_margin);
    const int32_t n = std::max(1, setup.context_count);
    try {
        set.contexts = std::make_unique<eval_context_t[]>(static_cast<size_t>(n));
        if (setup.largest_level_count > 1 && !array_set_capacity(set.members, setup.largest_level_count - 1))
            throw std::bad_alloc();
        if (!placed_grid_init(set.grid))
            throw std::bad_alloc();
        set.first = &set.contexts[0];
        set.context_count = n;
        init_context(set, *set.first, setup.search_id * n, &set.caller_record);
        if (n > 1 && start_context_pool(set, setup, n)) {
            set.worker_count = n - 1;
            set.sweep = parallel_sweep;
        } else {
            set.context_count = 1;
            set.sweep = serial_sweep;
        }
    } catch (const std::bad_alloc&) {
        free_placement_evaluator(set);
        return false;
    }
    return true;
}

void free_placement_evaluator(placement_evaluator_t& set) {
    if (set.pool_started)
        worker_pool_signal_stop(set.pool);  // a borrowed controller: stops and joins the workers
    worker_pool_destroy(set.pool);
    set.pool = worker_pool_t{};
    set.pool_started = false;
    placed_grid_free(set.grid);
    array_free(set.members);
    array_free(set.level_views);
    set.contexts.reset();
    set.first = nullptr;
    set.context_count = 0;
    set.worker_count = 0;
    set.sweep = nullptr;
}

bool register_placed_unit(placement_evaluator_t& set, int32_t x, int32_t y, const member_grid_view_t* members,
                          int32_t count) {
    set.origin_x = x;
    set.origin_y = y;
    set.members.count = 0;
    if (count > 1 && set.members.capacity < count - 1 && !array_set_capacity(set.members, count - 1))
        return false;
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        const member_grid_view_t& m = members[i];
        const placed_member_t placed{m.part, saturate32(int64_t{x} + m.dx), saturate32(int64_t{y} + m.dy)};
        if (i == 0)
            set.first_member = placed;
        else
            set.members.items[set.members.count++] = placed;
        const int32_t column = cell_column_of(set.cells, int64_t{placed.x} + m.x_offset);
        const int32_t band = cell_band_of(set.cells, int64_t{placed.y} + m.high_y_offset);
        const placed_shape_t shape{m.part, placed.x, placed.y, set.current_placement};
        ok = placed_grid_append(set.grid, column, band, shape, saturate32(int64_t{placed.y} + m.low_y_offset),
                                saturate32(int64_t{placed.y} + m.high_y_offset)) &&
             ok;
    }
    set.unit_range = cell_range_of(set.cells, x, y);
    return ok;
}

bool unit_grid_members(const placement_unit_t& unit, const nesting_problem_t& problem,
                       engine_array<member_grid_view_t>& out) {
    out.count = 0;
    const int64_t n = static_cast<int64_t>(unit.levels.size());
    if (out.capacity < n && !array_set_capacity(out, n))
        return false;
    for (const member_level_t& l : unit.levels) {
        if (l.part < 0 || static_cast<size_t>(l.part) >= problem.parts.size())
            continue;
        const point_list_t& outline = problem.parts[static_cast<size_t>(l.part)].search_outline;
        out.items[out.count++] = member_grid_view_t{l.part, l.offset_x, l.offset_y, outline.max_x, outline.min_y,
                                                    outline.max_y};
    }
    return true;
}

bool register_unit_levels(placement_evaluator_t& set, const placement_unit_t& unit, const nesting_problem_t& problem,
                          int32_t x, int32_t y) {
    engine_array<member_grid_view_t>& views = set.level_views;
    return unit_grid_members(unit, problem, views) && register_placed_unit(set, x, y, views.items, views.count);
}

int32_t run_evaluation_sweep(placement_evaluator_t& set) {
    return set.sweep ? set.sweep(set) : 0;
}

void refresh_context_settings(placement_evaluator_t& set, const pass_builder_settings_t& settings, bool preference) {
    for (int32_t k = 0; k < set.context_count; ++k) {
        eval_context_t& c = set.contexts[k];
        c.builder.last_flag = set.last_flag;
        if (set.last_flag)
            c.builder.charge_thread = c.worker;
        c.builder.mode = settings.mode;
        c.builder.first_flag = settings.first_option && preference ? 1 : 0;
        c.builder.second_flag = settings.second_option && preference && settings.mode == 0 ? 1 : 0;
    }
}

void eval_step_loop(pool_work_item* item) {
    eval_context_t& c = *static_cast<eval_context_t*>(item);
    sweep_step_list_t& list = *c.step_list;
    const eval_step_operation operation = c.eval_set->step_operation;
    for (;;) {
        const int32_t i = list.cursor.fetch_add(1, std::memory_order_relaxed) + 1;
        if (i >= list.count)
            break;
        ++c.steps_fetched;
        placement_step_t& step = *list.steps[i];
        if (step_is_marked(list, step) && operation)
            operation(c, step);
    }
}

}  // namespace qlk
