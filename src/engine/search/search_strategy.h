#pragma once
// The search strategies of a nesting context and what they use of it.
// Between batches the context asks every strategy for up to three proposals
// (a node or entry with a run-time budget), picks one and lets that strategy
// step. The context itself lives above the strategies: it implements
// StrategyHost and hands itself in, so the strategies never see its type.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>

#include "engine/search/class_table.h"
#include "engine/search/search_result.h"

namespace qlk {

using steady_time = std::chrono::steady_clock::time_point;

struct run_deadlines_t {
    steady_time first{};   // the run deadline
    steady_time second{};  // the later deadline a late-deadline mark allows
};

// Run-time settings of the context (seconds where a time).
struct run_time_settings_t {
    double min_run_time = 1;
    double max_run_time = 10;
    double band_run_time[3] = {8, 4, 2};  // D0, D1, D2
    double tree_margin = 0.005;
    int32_t calibration_run_size = 1;
    int32_t calibration_passes = 1;
    int32_t sample_keep_size = 1000;
    double subset_budget_factor = 1.0;
    int32_t bound_mode = 0;
    double base_efficiency = 0;
    int32_t publishing_mode = 0;
    int32_t sample_keeping = 0;
};

// Score bands of the best run score B: T0 = B - 0.3s, T1 = B - 0.6s,
// T2 = B - s with widths W0 = B - T0, W1 = T0 - T1, W2 = T1 - T2.
struct score_bands_t {
    double best = 0;
    double band_width = 0;  // s: the distance from B to T2
    double limit[3] = {};
    double width[3] = {};
};

// What the next batch runs with.
struct batch_settings_t {
    int32_t attempt_limit = -1;  // negative: none
    int32_t statistics = 0;
    int64_t work_budget = 0;     // 0: none
    int32_t score_sampling = 0;
    run_deadlines_t deadlines;
};

// The late-deadline mark: while it is set, a batch's continuation test looks
// at the second deadline. Workers clear it from their threads, so it is an
// atomic flag, and a waiter sleeps on a condition variable instead of
// spinning on it.
class late_deadline_mark_t {
public:
    void set();
    void clear();
    bool is_set() const { return m_set.load(std::memory_order_acquire); }
    // Returns once the mark is clear, stop reads true or the time has come.
    void wait_cleared(steady_time until, const std::atomic<bool>& stop);
    // Wakes waiters to look at their stop flag again.
    void wake();

private:
    std::atomic<bool> m_set{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
};

// A search task of a batch as its hooks see it.
struct search_strategy_t;
struct search_task_t;

struct search_task_hooks_t {
    void (*result)(search_task_t& task) = nullptr;
    int (*proceed)(search_task_t& task) = nullptr;  // 1 allows another attempt
};

struct search_task_t {
    const search_result_t* finished = nullptr;  // the layout just finished; null when none
    std::atomic<int32_t> stop{0};
    std::mutex* lock = nullptr;                // shared by the batch's tasks; may be null
    search_strategy_t* owner = nullptr;        // not owned
    search_task_hooks_t hooks;
};

// Totals the class subset strategy reads from the problem: the four amounts
// of every placed part (by class) and the area still to place (by class).
struct placed_amounts_t {
    int32_t class_index = 0;
    double area = 0;
    double count_product = 0;
    double second_amount = 0;
    double kind_value = 0;
};

struct remaining_amount_t {
    int32_t class_index = 0;
    int64_t area = 0;
};

// The nesting context as the strategies call it. Everything runs on the
// context's thread except where a method says workers call it.
class StrategyHost {
public:
    virtual ~StrategyHost() = default;

    // Batches and scores.
    // Runs one batch with batch(); false on failure (stop, memory guard).
    // The batch's time goes to the run time and the run counters move on.
    virtual bool run_batch() = 0;
    // Weighted mean of the best score samples of the latest batch (0 without).
    virtual double run_score() = 0;
    virtual void update_best_and_bands(double value) = 0;
    virtual void raise_best_run_score(double value) = 0;
    virtual const score_bands_t& bands() const = 0;
    virtual const run_time_settings_t& run_times() const = 0;
    virtual batch_settings_t& batch() = 0;
    virtual run_deadlines_t current_deadlines() const = 0;
    virtual late_deadline_mark_t& late_deadline_mark() = 0;
    // The run's stop flag; whoever sets it calls late_deadline_mark().wake()
    // so that a strategy waiting on the mark looks at it.
    virtual const std::atomic<bool>& stop_flag() const = 0;
    virtual void clear_score_samples() = 0;
    virtual int32_t score_sample_count() const = 0;
    virtual void sort_score_samples() = 0;

    // Weights of the part kinds. With factors, every part kind takes the
    // factor of its class and weight = base weight x factor; an empty span
    // gives every part kind factor 1.0.
    virtual void apply_item_weights(std::span<const double> class_factors) = 0;
    // Factor and weight of the part kinds of one class.
    virtual void set_class_weight_factor(int32_t class_index, double factor) = 0;

    // The strategy table.
    virtual int32_t context_id() const = 0;
    virtual int32_t strategy_enabled(int32_t strategy_id) const = 0;
    virtual void reset_strategy_counters(int32_t strategy_id) = 0;
    virtual void set_current_strategy(int32_t strategy_id, int32_t node) = 0;
    virtual void node_handover(int32_t strategy_id, int32_t node) = 0;
    virtual class_table_t& class_table() = 0;

    // Work, attempts and the continuation test; workers call these from the
    // hooks, under the task's lock.
    virtual int64_t work_budget_now() const = 0;
    virtual int64_t work_counter() const = 0;
    virtual void set_work_counter(int64_t value) = 0;
    virtual int64_t work_total() const = 0;
    virtual void add_work_total(int64_t value) = 0;
    virtual void update_run_counters() = 0;
    virtual int32_t attempt_count() const = 0;
    virtual void set_attempt_count(int32_t value) = 0;
    virtual bool search_may_continue() = 0;

    // Results; workers call these from the hooks, under the task's lock.
    virtual int32_t efficiency_mode() const = 0;
    virtual const int32_t* efficiency_mode_flag() const = 0;
    virtual const search_result_t& current_best() const = 0;
    virtual void set_current_placement(const search_result_t& result) = 0;
    virtual std::atomic<int32_t>& best_changed() = 0;
    virtual void publish_result(const search_result_t& result) = 0;
    virtual void store_result(const search_result_t& result) = 0;
    virtual bool secondary_store_active() const = 0;
    virtual void store_secondary(const search_result_t& result) = 0;
    virtual void notify_best_changed() = 0;
    virtual void tag_current_placement(int32_t strategy_id, int32_t node) = 0;

    // The problem, for the class subset strategy.
    virtual int32_t part_count() const = 0;
    virtual int64_t total_part_area() const = 0;
    virtual int32_t marker_width() const = 0;
    virtual int32_t best_length() const = 0;
    virtual std::span<const placed_amounts_t> placed_amounts() = 0;
    virtual std::span<const remaining_amount_t> remaining_amounts() = 0;
    // Fixes every stencil row that touches no class of the mask to its first
    // instance (on the worker pool).
    virtual void fix_rows_outside_subset(std::span<const int32_t> class_mask) = 0;
    virtual void restore_base_placement() = 0;
    virtual const search_result_t& base_placement() const = 0;
    virtual void set_start_placement(const search_result_t& result) = 0;
    // Copies the start placement's parts into the pool's work list and starts
    // the pass.
    virtual void begin_improvement_pass() = 0;
    virtual void install_task_hooks(search_task_hooks_t hooks, search_strategy_t* owner) = 0;
};

struct strategy_choice_t {
    int32_t target = -1;  // node or entry; -1 = nothing proposed
    double budget = 0;    // seconds
};

inline constexpr int32_t choice_count = 3;

// The record head every strategy shares. The choices belong to the context's
// proposal table.
struct search_strategy_t {
    int32_t id = 0;
    int32_t enabled = 0;
    strategy_choice_t* choices[choice_count] = {};  // not owned
    int32_t current = -1;
    double last_run_score = 0;
    StrategyHost* context = nullptr;  // not owned

    virtual ~search_strategy_t() = default;
    virtual void reset() = 0;
    virtual int prepare() = 0;  // 1 success, 0 failure
    virtual void start() = 0;
    virtual void propose() = 0;
    virtual int step() = 0;     // 1 success, 0 failure
    virtual void destroy() = 0;

    void propose_nothing();
};

// Run-time budget of a node or entry whose expected run score is e: inside
// the bands, interpolated from the band's run time towards the next better
// band's (the maximum run time above T0), at least the minimum run time; at
// or below T2 half the minimum run time.
double run_budget_for_score(const score_bands_t& bands, const run_time_settings_t& times, double e);

}  // namespace qlk
