#pragma once
// Pair-result precomputation: before the first pass the representative pair
// results between groups of units of one shape are built on every
// processor, their sizes recorded, and the memory all unit pairs would take
// estimated. When the estimate reaches the memory budget, units are thinned
// out of the estimate group by group and lose their precompute flag. The
// results stay in the shared pair-result table for the run.
//
// Threads: the calling thread and P - 1 pool workers each run one
// pair_task_t. They share only the batch cursor (under its mutex), the
// pair-result table (lock-free, first store wins) and the size entries
// (atomic, so a size written by two tasks never tears).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/geometry/relation_work_store.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/pair_builder.h"
#include "engine/search/pair_result_table.h"
#include "engine/search/placement_table.h"
#include "engine/support/worker_pool.h"

namespace qlk {

// The budget is the available memory up to this cap, less the reserve.
inline constexpr int64_t precompute_memory_cap = 3221225472;      // 3 GiB
inline constexpr int64_t precompute_memory_reserve = 524288000;  // 500 MiB
inline constexpr int32_t precompute_batch_limit = 100;

// An instance entry of the problem: one per instance shape of every stencil
// row, naming the unit of its first variant and the instance's two angles
// as packed orientations.
struct precompute_instance_t {
    int32_t unit = -1;  // index into pair_precompute_t::units
    packed_orientation orientation[2] = {0, 0};
    int32_t instance_ref = -1;  // the stencil row's number
};

struct shape_group_t {
    std::vector<int32_t> first;   // units with a fixed-angle instance entry
    std::vector<int32_t> second;  // the other units
    int32_t n = 0;                // units counted in the estimate
    int32_t share_count = 0;
    double share = 0;
    int32_t level = 0, remaining = 0;
    // Size of the representative result against each group (all pairs) or
    // class; 0 while unknown.
    std::unique_ptr<std::atomic<int64_t>[]> sizes;
    int32_t entry = -1, instance_ref = -1;  // the last entry of the representative
    int32_t class_index = 0;

    int32_t representative() const;
};

struct pair_precompute_t;

// Prepares the boundary chains of the loops a result refers to, with the
// task's chain context. By default prepare_task_pair_chains; tests may
// install another (or none).
using pair_chains_fn = void (*)(void* chain_context, const pair_result_t& result);
extern pair_chains_fn pair_chains_hook;
// prepare_pair_chains with the default chain source computing in the
// task's work store (chain_context; null: a fresh store per cover).
void prepare_task_pair_chains(void* chain_context, const pair_result_t& result);

struct pair_task_t : pool_work_item {
    int32_t id = 0;  // 0 the calling thread, 1 .. P - 1 the workers
    pair_precompute_t* owner = nullptr;
    std::vector<std::pair<int32_t, int32_t>> batch;
    pair_builder_t builder;
    // The task's own work store for the chains' covers (pair_task_init
    // makes it; chain_context points at it).
    std::unique_ptr<relation_work_store_t> chain_store;
    void* chain_context = nullptr;
};

struct pair_precompute_t {
    std::vector<shape_group_t> groups;
    int64_t budget = 0, estimate = 0;
    int32_t all_pairs = 0;
    int32_t width = 0;  // m: entries of each size table
    // Tasks: [0] the calling thread's, then one per pool worker. The pool is
    // null with one processor.
    worker_pool_t* pool = nullptr;
    std::vector<pair_task_t*> tasks;
    // Inputs, bound by pair_precompute_bind or set by hand.
    std::vector<placement_unit_t*> units;
    std::vector<int32_t> unit_shape;  // shape entry of each unit's main part, -1 none
    std::vector<int32_t> unit_class;  // class index of each unit
    std::vector<precompute_instance_t> instances;
    std::vector<equal_shape_record_t> equal_shapes;
    pair_result_table_t* pair_results = nullptr;
    // Tests: a fixed budget instead of the one from the available memory.
    int64_t budget_override = -1;
    // The cursor over group pairs (i <= j), row by row.
    std::mutex cursor_lock;
    int32_t cursor_i = 0, cursor_j = -1;
    int32_t batch_size = 1;
    // Set when memory ran out or a pair could not be built: the estimate is
    // then unknown, nothing is thinned and every pair is built lazily.
    std::atomic<int32_t> failed{0};
};

// min(available, cap) - reserve; 0 when negative or unknown.
int64_t precompute_budget(bool known, int64_t available);

// The processor count P (online processors; at least 1).
int32_t precompute_processor_count();
// Tests: a processor count instead of the machine's (0: the machine's).
extern int32_t precompute_processors_for_test;

// T: up to this many groups every group pair is built.
int32_t precompute_group_threshold(int32_t processors);
// min(100, floor(m (m + 1) / 2 / P) + 1).
int32_t precompute_batch_size(int32_t m, int32_t processors);
// Sorts the groups by share (stable) and gives each its level.
void assign_group_levels(std::vector<shape_group_t>& groups);
// Effective angle of a packed orientation (bit 2: counted the other way).
int32_t effective_angle(packed_orientation v);

// Units, shapes, classes and instance entries of the placement table's
// problem; false when memory ran out.
bool pair_precompute_bind(pair_precompute_t& pc, placement_table_t& table);
void pair_task_init(pair_task_t& task, pair_precompute_t& owner, int32_t id);
void pair_task_run(pair_task_t& task);
// The whole operation on the bound inputs with the given tasks and pool.
void precompute_pair_results(pair_precompute_t& pc);
// The estimate of step 7 from the groups' n and sizes (x 1.1 when not all
// pairs).
int64_t precompute_estimate(const pair_precompute_t& pc);
// Thins and unflags until the estimate is below the budget.
void thin_precompute_groups(pair_precompute_t& pc);
void unflag_thinned_units(pair_precompute_t& pc);

// The whole operation on the bound inputs with `processors` tasks (the
// caller and a pool of processors - 1 workers), each builder set up like
// `prototype`.
void precompute_on_threads(pair_precompute_t& pc, int32_t processors, const pair_builder_t& prototype);

// Runs the precomputation for the placement table on every processor with
// builders set up like `prototype`, then sets the table's flag (also when
// the run failed: the pairs are then built on demand).
void run_pair_precompute(placement_table_t& table, const pair_builder_t& prototype);

}  // namespace qlk
