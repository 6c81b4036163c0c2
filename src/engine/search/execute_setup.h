#pragma once
// The engine's side of execute: resets the engine's working objects, fills
// the parameter records from the marker and builds the nesting problem, its
// preparation stages running on the problem's worker pool. Steps that belong
// to parts of the engine not built yet are named hooks that do nothing.
#include <cstdint>

#include "engine/model/engine_params.h"
#include "engine/model/marker.h"
#include "engine/search/group_table.h"
#include "engine/search/nfp_cache.h"
#include "engine/search/pair_result_table.h"
#include "engine/search/placement_table.h"
#include "engine/search/problem_setup.h"
#include "engine/support/worker_pool.h"

namespace qlk {

struct nesting_context_t;

struct execute_setup_t {
    problem_setup_t setup;
    parameter_holder params;
    worker_pool_t pool;  // get_worker_count - 1 workers; its controller is the last thread
    nfp_cache_t nfp_cache;  // locked when the pool has workers
    group_constraint_table_t groups;
    placement_table_t placements;
    // Declared after the cache: its results drop references on the cache's
    // records, so it goes first.
    pair_result_table_t pair_results;
    // 0 when the problem was never built, 1 when its check failed, 2 after.
    int32_t stage = 0;
    // The context slot's run context, whose tasks execute clears first and
    // sets up last; none: execute leaves the tasks alone.
    nesting_context_t* context = nullptr;

    execute_setup_t() = default;
    execute_setup_t(const execute_setup_t&) = delete;
    execute_setup_t& operator=(const execute_setup_t&) = delete;
    ~execute_setup_t();
};

// thread_count: get_worker_count (T); the pool gets T - 1 workers.
void execute_setup_init(execute_setup_t& s, int32_t thread_count);
// The set-up of execute_marker: 1 built, 0 failed. Throws std::bad_alloc when
// memory ran out; the pool's threads have ended either way.
int execute_setup_run(execute_setup_t& s, marker_t& m);

}  // namespace qlk
