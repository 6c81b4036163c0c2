#include "engine/search/nesting_context.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "engine/search/placement_table.h"

namespace qlk {

namespace {

NestingTaskHost& host_of(nesting_context_t& c) {
    static NestingTaskHost plain;
    return c.host ? *c.host : plain;
}

int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Rows with room for 512 and none in use.
bool fresh_rows(run_context_t& rows) {
    run_context_reset(rows);
    if (!result_rows_reserve(rows, context_row_capacity, 0))
        return false;
    rows.row_count = 0;
    return true;
}

void report_progress_through_host(nesting_context_t& c) {
    host_of(c).report_progress(c);
}

// The task's own work: the run operation comes with the search tasks.
void run_task_item(pool_work_item*) {}

// Sized exactly; false when memory ran out.
template <class T>
bool set_exact_count(engine_array<T>& a, int32_t n) {
    if (!array_set_capacity(a, n) && n > 0)
        return false;
    a.count = n;
    return true;
}

void free_evaluation_objects(nesting_context_t& c) {
    for (int32_t i = 0; i < c.evaluation_objects.count; ++i)
        if (c.evaluation_objects.items[i])
            host_of(c).free_evaluation_object(c, c.evaluation_objects.items[i]);
    array_free(c.evaluation_objects);
}

// With worker tasks: one evaluation object per thread and the preparation
// workers beside the tasks' pool.
void setup_thread_objects(nesting_context_t& c) {
    if (c.worker_task_count <= 0)
        return;
    pool_create(c.prep_pool, nullptr, c.worker_count - 1);
    if (!set_exact_count(c.evaluation_objects, c.worker_count))
        throw std::bad_alloc();
    for (int32_t i = 0; i < c.worker_count; ++i)
        c.evaluation_objects.items[i] = nullptr;
    for (int32_t i = 0; i < c.worker_count; ++i)
        if (!host_of(c).create_evaluation_object(c, i, c.evaluation_objects.items[i]))
            throw std::bad_alloc();
}

// The thread that runs evaluation object i: the controller, then the pool's
// workers in order.
pool_thread_t* evaluation_thread(nesting_context_t& c, int32_t i) {
    if (i == 0)
        return c.pool.controller;
    return i - 1 < c.pool.worker_count ? &c.pool.workers[i - 1] : nullptr;
}

void gather_timing_lists(nesting_context_t& c) {
    engine_array<pool_thread_t*>& tasks = c.timing_lists[timing_task_threads];
    if (!set_exact_count(tasks, c.task_count))
        throw std::bad_alloc();
    for (int32_t i = 0; i < c.task_count; ++i)
        tasks.items[i] = c.tasks[i].thread;

    engine_array<pool_thread_t*>& eval = c.timing_lists[timing_evaluation_threads];
    int32_t n = 0;
    for (int32_t i = 0; i < c.evaluation_objects.count; ++i)
        n += evaluation_thread(c, i) ? 1 : 0;
    if (!set_exact_count(eval, n))
        throw std::bad_alloc();
    n = 0;
    for (int32_t i = 0; i < c.evaluation_objects.count; ++i)
        if (pool_thread_t* t = evaluation_thread(c, i))
            eval.items[n++] = t;

    engine_array<pool_thread_t*>& prep = c.timing_lists[timing_prep_threads];
    if (!set_exact_count(prep, c.prep_pool.worker_count))
        throw std::bad_alloc();
    for (int32_t i = 0; i < c.prep_pool.worker_count; ++i)
        prep.items[i] = &c.prep_pool.workers[i];
}

// The search reads task 0's state records through the context.
void point_at_first_task(nesting_context_t& c) {
    const nesting_task_t* first = c.tasks && c.task_count > 0 ? &c.tasks[0] : nullptr;
    c.instance_state = first ? first->instance_state : nullptr;
    c.class_list = first ? first->class_list : nullptr;
    c.group_state = first ? first->group_state : nullptr;
    c.placement_state = first ? first->placement_state : nullptr;
}

}  // namespace

nesting_context_t::~nesting_context_t() {
    context_clear_tasks(*this, false);
    placement_list_free(best_placement);
    run_context_reset(rows);
}

std::unique_ptr<nesting_context_t> nesting_context_create(int32_t worker_count) {
    try {
        auto c = std::make_unique<nesting_context_t>();
        c->worker_count = std::max(1, worker_count);
        c->active_evaluators.store(c->worker_count);
        c->requested_evaluators.store(c->worker_count);
        nester_record_t& n = c->nester;
        n.selection = &c->selection;
        n.engine = &c->engine;
        n.lp_step = &c->lp_step;
        n.text = &c->text;
        n.final_compaction = &c->final_compaction;
        c->text.reserve(255);
        if (!placement_list_init(c->best_placement, context_placement_capacity) || !fresh_rows(c->rows))
            return nullptr;
        return c;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void nesting_context_destroy(std::unique_ptr<nesting_context_t>& context) {
    context.reset();
}

void context_clear_tasks(nesting_context_t& c, bool shrink) {
    array_free(c.row_marks);
    for (engine_array<pool_thread_t*>& list : c.timing_lists)
        array_free(list);
    array_free(c.unit_weights);
    free_evaluation_objects(c);
    worker_pool_destroy(c.prep_pool);
    c.prep_pool = worker_pool_t{};
    if (c.tasks) {
        for (int32_t i = 0; i < c.task_count; ++i)
            array_free(c.tasks[i].entries);
    }
    // No thread runs between runs; destroying joins whatever is left.
    worker_pool_destroy(c.pool);
    c.pool = worker_pool_t{};  // a destroyed pool would still claim its controller
    c.tasks.reset();
    c.worker_items.reset();
    c.worker_tasks = nullptr;
    c.task_count = 0;
    c.worker_task_count = 0;
    c.evaluator_list_count = 0;
    c.evaluation_entry_count = 0;
    c.lock.reset();
    c.snapshots[0] = nullptr;
    c.snapshots[1] = nullptr;
    point_at_first_task(c);
    if (!shrink)
        return;
    // The callbacks live with the context, not with the rows: fresh rows
    // need nothing set again.
    if (c.rows.row_capacity > context_shrink_above)
        fresh_rows(c.rows);
    if (c.best_placement.capacity > context_shrink_above) {
        placement_list_free(c.best_placement);
        placement_list_init(c.best_placement, context_placement_capacity);
    }
}

bool context_setup_tasks(nesting_context_t& c, const task_setup_t& setup) {
    context_clear_tasks(c, false);
    try {
        if (!array_set_capacity(c.row_marks, std::max(setup.stencil_rows, 1)))
            throw std::bad_alloc();
        c.row_marks.count = 0;
        c.stencil_rows = std::max(setup.stencil_rows, 0);

        const bool single = (c.nester.selection && c.nester.selection->statistical_selection) ||
                            c.nester.parallel_tasks == 0;
        c.task_count = single ? 1 : c.worker_count;
        c.worker_task_count = c.task_count - 1;

        pool_create(c.pool, nullptr, c.worker_task_count);
        c.tasks = std::make_unique<nesting_task_t[]>(static_cast<size_t>(c.task_count));
        c.worker_items = std::make_unique<pool_work_item*[]>(static_cast<size_t>(std::max(1, c.worker_task_count)));
        if (c.worker_task_count > 0) {
            c.lock = std::make_unique<std::mutex>();
            c.worker_tasks = &c.tasks[1];
        }
        for (int32_t i = 1; i < c.task_count; ++i)
            c.worker_items[static_cast<size_t>(i - 1)] = &c.tasks[i].item;
        // Parallel tasks take one evaluation entry each; a single task takes
        // every thread.
        const int32_t entries = std::max(1, c.worker_count / c.task_count);
        for (int32_t i = 0; i < c.task_count; ++i) {
            nesting_task_t& t = c.tasks[i];
            t.index = i;
            t.context = &c;
            t.thread = i == 0 ? c.pool.controller : &c.pool.workers[i - 1];
            t.lock = c.lock.get();
            t.item.run = run_task_item;
            if (!array_set_capacity(t.entries, entries))
                throw std::bad_alloc();
            t.entries.count = entries;
            for (int32_t e = 0; e < entries; ++e)
                t.entries.items[e] = evaluation_entry_t{};
        }
        c.evaluator_list_count = c.task_count;
        c.evaluation_entry_count = entries * c.task_count;
        c.evaluation_threads = c.worker_count;
        c.evaluation_divisor = c.task_count;
        setup_thread_objects(c);
        point_at_first_task(c);
        gather_timing_lists(c);
        if (!capture_unit_base_weights(c))
            throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        context_clear_tasks(c, false);
        return false;
    }
    c.active_evaluators.store(c.nester.used_cores > 0 ? std::min(c.worker_count, c.nester.used_cores)
                                                      : c.requested_evaluators.load());
    apply_active_evaluators(c);
    if (!reset_run_state(c, 0)) {
        context_clear_tasks(c, false);
        return false;
    }
    return true;
}

void set_active_evaluators(nesting_context_t& c, int32_t n) {
    c.requested_evaluators.store(n);
    c.active_evaluators.store(n);
}

void apply_active_evaluators(nesting_context_t& c) {
    if (!c.tasks)
        return;
    const int32_t n = std::max(0, c.active_evaluators.load());
    if (c.task_count == 1) {
        nesting_task_t& t = c.tasks[0];
        for (int32_t e = 0; e < t.entries.count; ++e)
            t.entries.items[e].active = e < n ? 1 : 0;
    } else {
        int32_t active = 0;
        for (int32_t i = 0; i < c.task_count; ++i) {
            nesting_task_t& t = c.tasks[i];
            for (int32_t e = 0; e < t.entries.count; ++e)
                t.entries.items[e].active = 1;
            active += t.entries.count;
        }
        // Per task, the next entry to go is the last still active.
        std::unique_ptr<int32_t[]> left = std::make_unique<int32_t[]>(static_cast<size_t>(c.task_count));
        for (int32_t i = 0; i < c.task_count; ++i)
            left[i] = c.tasks[i].entries.count;
        while (active > n) {
            bool removed = false;
            for (int32_t i = c.task_count - 1; i >= 0 && active > n; --i) {
                if (left[i] == 0)
                    continue;
                c.tasks[i].entries.items[--left[i]].active = 0;
                --active;
                removed = true;
            }
            if (!removed)
                break;
        }
    }
    if (c.worker_task_count > 0)
        host_of(c).set_evaluator_count(c, n);
}

bool capture_unit_base_weights(nesting_context_t& c) {
    const int32_t n = c.units ? static_cast<int32_t>(c.units->unit_pointers.size()) : 0;
    if (!set_exact_count(c.unit_weights, n))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const placement_unit_t* u = c.units->unit_pointers[static_cast<size_t>(i)];
        c.unit_weights.items[i] = unit_weight_t{u ? u->weight : 0.0, 1.0};
    }
    return true;
}

void reset_unit_weights(nesting_context_t& c) {
    if (!c.units)
        return;
    const int32_t n = std::min(c.unit_weights.count, static_cast<int32_t>(c.units->unit_pointers.size()));
    for (int32_t i = 0; i < n; ++i) {
        unit_weight_t& w = c.unit_weights.items[i];
        w.factor = 1.0;
        if (placement_unit_t* u = c.units->unit_pointers[static_cast<size_t>(i)])
            u->weight = w.base;
    }
}

int32_t reset_run_state(nesting_context_t& c, int32_t keep_store) {
    if (c.tasks && c.task_count > 0)
        pool_submit(c.pool, &c.tasks[0].item, c.worker_items.get(), c.worker_task_count);
    NestingTaskHost& host = host_of(c);
    reset_unit_weights(c);
    int32_t done = 1;
    try {
        if (c.units)
            refill_member_levels(*c.units, 32);
    } catch (const std::bad_alloc&) {
        done = 0;  // levels of some unit are missing: no run may start on them
    }
    placement_list_clear(c.best_placement);
    for (int32_t i = 0; i < c.task_count; ++i) {
        nesting_task_t& t = c.tasks[i];
        t.keep_store = keep_store;
        t.evaluations = 0;
        t.evaluated_steps = 0;
        host.reset_task_state(t, keep_store);
    }
    if (!keep_store)
        c.store = nullptr;
    load_task_seeds(c, nullptr);
    c.result_selection = 0;
    c.reset_done = done;
    return done;
}

int32_t run_prepare(nesting_context_t& c) {
    NestingTaskHost& host = host_of(c);
    host.clear_library_statistics(c);
    apply_active_evaluators(c);
    if (!reset_run_state(c, 0))
        return 0;
    c.owner_pair[0] = nullptr;
    c.owner_pair[1] = nullptr;
    if (!host.preprocess(c))
        return 0;
    if (c.group_stats)
        host.rebuild_group_statistics(c);
    // Rows of the last run keep their selections; rows the stencil table has
    // gained since start unused.
    if (!result_rows_extend(c.rows, c.stencil_rows))
        return 0;
    c.progress_callback = report_progress_through_host;
    return 1;
}

void run_first_construction(nesting_context_t& c) {
    NestingTaskHost& host = host_of(c);
    host.notify(2);
    c.notifications = notification_state_t{};
    c.notifications.last_ms = steady_ms();
    if (!c.tasks)
        return;
    nesting_task_t& t = c.tasks[0];
    t.owner = &c;
    t.account_time = 0;
    t.prune_by_length = 0;
    host.bind_first_construction(t);
    t.first_construction = 1;
    host.task_start(t);
    host.build_placement(t);
    host.publish_if_better(t);
    t.first_construction = 0;
    host.bind_evaluation_results(c);
    const int64_t now = steady_ms();
    c.notifications.count = 0;
    c.notifications.total_ms += now - c.notifications.last_ms;
    c.notifications.last_ms = now;
    host.notify(4);
    if (c.progress_callback)
        c.progress_callback(c);
}

void bind_snapshot_to_tasks(nesting_context_t& c, search_snapshot_t* snapshot) {
    host_of(c).bind_snapshot(c, snapshot);
    if (!c.tasks)
        return;
    nesting_task_t& first = c.tasks[0];
    first.owner_pair[0] = c.owner_pair[0];
    first.owner_pair[1] = c.owner_pair[1];
    first.snapshot = snapshot;
    for (int32_t i = 1; i < c.task_count; ++i) {
        nesting_task_t& t = c.tasks[i];
        t.owner_pair[0] = first.owner_pair[0];
        t.owner_pair[1] = first.owner_pair[1];
        t.snapshot = first.snapshot;
    }
}

void bind_tasks(nesting_context_t& c, void* owner, task_binder binder) {
    for (int32_t i = 0; i < c.task_count; ++i) {
        if (binder)
            binder(owner, c.tasks[i]);
        c.tasks[i].owner = owner;
    }
}

void for_each_task(nesting_context_t& c, void* argument, void (*operation)(nesting_task_t& task, void* argument)) {
    for (int32_t i = 0; i < c.task_count; ++i)
        operation(c.tasks[i], argument);
}

int32_t default_task_seed(int32_t index) {
    if (index <= 0)
        return 1;
    return static_cast<int32_t>(static_cast<uint32_t>(index) << ((index + 2) % 32));
}

int32_t task_random_next(int32_t& seed) {
    const uint32_t next = static_cast<uint32_t>(seed) * 214013u + 2531011u;
    seed = static_cast<int32_t>(next);
    return static_cast<int32_t>((next >> 16) & 0x7FFF);
}

bool save_task_seeds(const nesting_context_t& c, engine_array<int32_t>& list) {
    if (list.capacity < c.task_count && !array_set_capacity(list, c.task_count))
        return false;
    for (int32_t i = 0; i < c.task_count; ++i)
        list.items[i] = c.tasks[i].seed;
    list.count = c.task_count;
    return true;
}

void load_task_seeds(nesting_context_t& c, const engine_array<int32_t>* list) {
    for (int32_t i = 0; i < c.task_count; ++i)
        c.tasks[i].seed = list && i < list->count ? list->items[i] : default_task_seed(i);
}

}  // namespace qlk
