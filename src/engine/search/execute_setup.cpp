#include "engine/search/execute_setup.h"

#include <new>

#include "engine/search/prep_stages.h"

namespace qlk {

namespace {

// Hooks of the steps whose owners are not built yet. Each keeps its place in
// the order of execute; an owner replaces the body when it lands.
void clear_nfp_cache(execute_setup_t&) {}
void clear_pair_result_table(execute_setup_t&) {}
void clear_part_table(execute_setup_t& s) { part_table_clear(s.setup.part_table); }
void clear_placement_table(execute_setup_t&) {}
void clear_relation_descriptor_table(execute_setup_t&) {}
void clear_group_table(execute_setup_t&) {}
void clear_run_tasks(execute_setup_t&) {}
// The relation descriptors of the layer matrix: K + 1 rows of K + 1 slots;
// false when a cell's text does not parse.
bool parse_relation_table_hook(execute_setup_t&, const marker_t&) { return true; }
bool setup_nfp_cache(execute_setup_t&) { return true; }
void setup_free_rotation_ranges(execute_setup_t&) {}
bool build_group_table(execute_setup_t&) { return true; }
bool build_placement_table(execute_setup_t&) { return true; }
void size_pair_result_table(execute_setup_t&) {}
void setup_run_tasks(execute_setup_t&) {}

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
    const int32_t workers = thread_count > 1 ? thread_count - 1 : 0;
    problem_setup_init(s.setup, workers);
    parameter_holder_init(s.params, &s.setup.overlap);
    pool_create(s.pool, nullptr, workers);
    worker_pool_set_ranges(s.pool, 0, workers + 1);
    s.stage = 0;
}

int execute_setup_run(execute_setup_t& s, marker_t& m) {
    nesting_problem_t& p = *s.setup.problem;
    s.stage = 0;
    // No heap-mode switch: glibc's allocator has no low-fragmentation mode.
    clear_nfp_cache(s);
    clear_pair_result_table(s);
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
        if (!build_group_table(s) || !build_placement_table(s))
            return 0;
        size_pair_result_table(s);
        setup_run_tasks(s);
    } catch (const std::bad_alloc&) {
        problem_clear(p);
        search_state_clear(s.setup.search_state);
        part_table_clear(s.setup.part_table);
        throw;
    }
    return 1;
}

}  // namespace qlk
