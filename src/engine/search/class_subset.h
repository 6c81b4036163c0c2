#pragma once
// The class subset strategy: up to four entries, each a subset of the
// statistics classes. Running an entry fixes every stencil row that touches
// no class of the subset, collects layouts from batches, improves the
// promising ones and keeps the results; entries are proposed by the same
// time-budget rules as the factor tree's nodes.
#include <cstdint>

#include "engine/search/eval_containers.h"
#include "engine/search/result_list.h"
#include "engine/search/search_strategy.h"

namespace qlk {

inline constexpr int32_t subset_entry_count = 4;
inline constexpr int32_t no_length_bound = 2147483647;
inline constexpr double incomplete_penalty = 2147483647.0;

struct subset_entry_t {
    int32_t owner_id = 0;
    double value = 0;  // run-time budget before the first run, then the mean run score
    int32_t runs = 0;
    int_list_t classes;
    int_list_t mask;   // one int per class, 1 in the subset
    int32_t attempt_limit = 0;
    result_list_t results;
    double penalty = 0;
    int32_t length_bound = no_length_bound;
};

struct class_totals_t {
    int64_t remaining = 0;  // area still to place
    double area = 0;
    double count_product = 0;
    double second_amount = 0;
    double kind_value = 0;
};

// One entry of the subset computation.
struct subset_plan_t {
    int32_t prefix = 0;  // the first `prefix` classes of the order
    double share = 0;    // their part of the total remaining amount
};

template <>
struct array_slot_traits<search_result_t> {
    static void init_slots(search_result_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            items[i] = search_result_t{};
    }
    static void release_slots(search_result_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            array_make_empty(items[i].placements);
    }
};

struct class_subset_search_t : search_strategy_t {
    engine_array<class_totals_t> totals;
    engine_array<int32_t> order;  // classes with a remaining amount, most first
    int64_t total_remaining = 0;
    subset_entry_t entries[subset_entry_count];
    int32_t valid = 0;
    result_list_t results;
    engine_array<search_result_t> collected;  // filled by subset_result_hook
    search_result_t best_improvement;
    search_result_t spare;
    int64_t work_budget = 0;
    int32_t final_run_size = 0;
    int32_t out_of_memory = 0;

    class_subset_search_t();
    ~class_subset_search_t() override;
    void reset() override;
    int prepare() override;
    void start() override;
    void propose() override;
    int step() override;
    void destroy() override;

    // Called by the context during the run set-up; the entries' attempt
    // limit is the final run size.
    void set_run_sizes(int32_t runs_so_far);

    // Pieces of the operations, for the tests that drive them one by one.
    void compute_class_totals();
    void compute_entries();
    // One improvement batch on the start placement; 1 when the entry's list
    // took its result.
    int improve(subset_entry_t& entry);
    subset_entry_t* current_entry() { return current >= 0 && current < valid ? &entries[current] : nullptr; }
};

// Shortest prefixes of the classes ordered by remaining amount (most first,
// then by index) that reach 1/4, 1/2, 3/4 and all of the total, without
// repeats. Empty when nothing remains.
int32_t plan_subsets(std::span<const int64_t> remaining_in_order, subset_plan_t out[subset_entry_count]);

// Hooks of the collecting and the improving batches; the task's owner is a
// class_subset_search_t. They run on workers and take the task's lock.
void subset_result_hook(search_task_t& task);
int subset_continue_hook(search_task_t& task);
void improve_result_hook(search_task_t& task);
int improve_continue_hook(search_task_t& task);

inline constexpr search_task_hooks_t subset_collect_hooks{subset_result_hook, subset_continue_hook};
inline constexpr search_task_hooks_t subset_improve_hooks{improve_result_hook, improve_continue_hook};

}  // namespace qlk
