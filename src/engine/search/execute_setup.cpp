#include "engine/search/execute_setup.h"

#include <new>

#include "engine/search/nesting_context.h"
#include "engine/search/prep_stages.h"

namespace qlk {

namespace {

// Hooks of the steps whose owners are not built yet. Each keeps its place in
// the order of execute; an owner replaces the body when it lands.
void clear_pair_result_table(execute_setup_t& s) { pair_result_table_clear(s.pair_results); }
void clear_part_table(execute_setup_t& s) { part_table_clear(s.setup.part_table); }
void clear_placement_table(execute_setup_t& s) { placement_table_clear(s.placements, true); }
void clear_relation_descriptor_table(execute_setup_t&) {}
void clear_group_table(execute_setup_t& s) { group_table_clear(s.groups); }
void clear_run_tasks(execute_setup_t& s) {
    if (s.context)
        context_clear_tasks(*s.context, true);
}
// The relation descriptors of the layer matrix: K + 1 rows of K + 1 slots;
// false when a cell's text does not parse.
bool parse_relation_table_hook(execute_setup_t&, const marker_t&) { return true; }
void setup_free_rotation_ranges(execute_setup_t&) {}
// A refusal leaves its error code in the marker; execute answers 1.
bool build_group_table(execute_setup_t& s, marker_t& m) {
    s.groups.marker = &m;
    s.groups.parts = &s.setup.part_table;
    if (group_table_build(s.groups))
        return true;
    m.error_code = marker_error_value_lists;
    return false;
}

// Every fabric row's variant stands at its first construction's imported
// offset.
void position_fabric_rows(execute_setup_t& s) {
    std::vector<fabric_position_t>& list = s.placements.fabric_positions;
    list.clear();
    const std::vector<fabric_entry_t>& entries = s.setup.part_table.entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const stencil_row_t& block = entries[i].block;
        if (!block.lists || block.lists->empty() || (*block.lists)[0].shapes.empty())
            continue;
        const shape_variants_t& sv = (*block.lists)[0].shapes[0];
        if (sv.constructions.empty())
            continue;
        list.push_back({static_cast<int32_t>(i), sv.constructions[0].offset_x, sv.constructions[0].offset_y});
    }
}

// A failed growth reads as out of memory: execute answers 2.
void build_placement_table(execute_setup_t& s, const marker_t& m) {
    placement_table_t& t = s.placements;
    t.problem = s.setup.problem.get();
    t.parts = &s.setup.part_table;
    t.pair_results = &s.pair_results;
    t.groups = &s.groups;
    t.overlap = &s.setup.overlap;
    t.marker = &m;
    t.search_mode = m.search_mode;
    if (!placement_table_build(t))
        throw std::bad_alloc();
    position_fabric_rows(s);
    if (!placement_table_finish(t))
        throw std::bad_alloc();
}

// Rows for the units and every spare unit, plus the extra unit 0.
void size_pair_result_table(execute_setup_t& s) {
    pair_result_table_setup(s.pair_results, s.placements.unit_pointers, &s.placements.scratch_unit);
}
// The run context reads the marker's nester values and the tables just
// built; tasks that cannot be set up fail execute as out of memory, never
// leaving a context with some tasks missing.
void setup_run_tasks(execute_setup_t& s, const marker_t& m) {
    if (!s.context)
        return;
    nesting_context_t& c = *s.context;
    c.nester.width = m.fabrics.width;
    c.nester.width_factor = m.fabrics.width / 100.0;
    c.nester.used_cores = s.params.nest.used_cores;
    c.fabric_width = m.fabrics.width;
    c.position_margin = s.setup.overlap.v;
    c.units = &s.placements;
    c.pairs = &s.pair_results;
    const task_setup_t tasks{static_cast<int32_t>(s.setup.search_state.stencil_rows.size())};
    if (!context_setup_tasks(c, tasks))
        throw std::bad_alloc();
}

void clear_nfp_cache(execute_setup_t& s) { nfp_cache_free_all(s.nfp_cache); }
bool setup_nfp_cache(execute_setup_t& s) {
    nfp_cache_setup_problem(s.nfp_cache, *s.setup.problem);
    return true;
}

// Stops the pool's threads however the build ends.
struct pool_run_guard {
    execute_setup_t& s;
    bool started = false;
    ~pool_run_guard() {
        if (started)
            pool_stop_and_join(s.pool);
        s.setup.problem->pool = nullptr;
    }
};

}  // namespace

execute_setup_t::~execute_setup_t() {
    worker_pool_destroy(pool);
}

void execute_setup_init(execute_setup_t& s, int32_t thread_count) {
    placement_table_create(s.placements);
    const int32_t workers = thread_count > 1 ? thread_count - 1 : 0;
    problem_setup_init(s.setup, workers);
    parameter_holder_init(s.params, &s.setup.overlap);
    pool_create(s.pool, nullptr, workers);
    nfp_cache_init(s.nfp_cache, workers > 0);
    worker_pool_set_ranges(s.pool, 0, workers + 1);
    s.stage = 0;
}

int execute_setup_run(execute_setup_t& s, marker_t& m) {
    nesting_problem_t& p = *s.setup.problem;
    s.stage = 0;
    // No heap-mode switch: glibc's allocator has no low-fragmentation mode.
    // Results hold references on the cache's records: they go first.
    clear_pair_result_table(s);
    clear_nfp_cache(s);
    problem_clear(p);
    search_state_clear(s.setup.search_state);
    clear_part_table(s);
    clear_placement_table(s);
    clear_relation_descriptor_table(s);
    clear_group_table(s);
    clear_run_tasks(s);

    apply_marker_settings(s.params, m);
    p.marker = &m;
    p.overlap = &s.setup.overlap;
    p.geom = &s.params.geom;
    p.search_state = &s.setup.search_state;
    p.marker_width = m.fabrics.width;
    const search_option_flags_t& f = s.params.flags;
    const int32_t flags[5] = {f.reserved_a1, f.reserved_a2, f.reserved_a3, f.gap_flag_a, f.gap_flag_b};
    for (int i = 0; i < 5; ++i)
        p.option_flags[i] = flags[i];

    pool_run_guard guard{s};
    try {
        problem_build_shapes(p);
        build_part_table(s.setup, m);
        if (!parse_relation_table_hook(s, m))
            return 0;
        set_stage_callbacks(p);
        if (s.pool.worker_count > 0 && pool_start(s.pool, nullptr, nullptr)) {
            guard.started = true;
            p.pool = &s.pool;
        }
        problem_build_parts(p);
        set_part_rows(p);
        s.stage = 2;
        if (!setup_nfp_cache(s))
            return 0;
        setup_free_rotation_ranges(s);
        if (!build_group_table(s, m))
            return 0;
        build_placement_table(s, m);
        size_pair_result_table(s);
        setup_run_tasks(s, m);
    } catch (const std::bad_alloc&) {
        pair_result_table_clear(s.pair_results);
        placement_table_clear(s.placements, false);
        group_table_clear(s.groups);
        problem_clear(p);
        search_state_clear(s.setup.search_state);
        part_table_clear(s.setup.part_table);
        throw;
    }
    return 1;
}

}  // namespace qlk
