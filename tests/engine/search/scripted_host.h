#pragma once
// A nesting context for the strategy tests: batches follow a script, the
// class table is filled by hand and every call the strategies make is
// recorded.
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/search/search_strategy.h"

namespace qlk::test {

struct part_kind_rec {
    int32_t class_index = 0;
    double base_weight = 1;
    double factor = 1;
    double weight = 1;
};

class ScriptedHost : public StrategyHost {
public:
    // One entry per batch: runs when the batch runs; false fails the batch.
    std::deque<std::function<bool(ScriptedHost&)>> script;
    std::vector<batch_settings_t> batches;  // settings as each batch began
    double score = 0;                       // run score of the latest batch
    double spread = 1.0;                    // s of the bands
    score_bands_t band{};
    run_time_settings_t times{};
    batch_settings_t settings{};
    run_deadlines_t deadlines{};
    late_deadline_mark_t mark;
    std::atomic<bool> stop{false};
    class_pair_stats_t stats;
    class_table_t table;
    std::vector<part_kind_rec> kinds;
    std::vector<std::vector<double>> applied;  // class factors of each apply_item_weights
    int32_t enabled = 1;
    int32_t samples = 0;
    int32_t sorts = 0;
    int64_t work_now = 1000;
    int64_t counter = 0;
    int64_t total = 0;
    int32_t attempts = 0;
    int32_t continue_answers = 0;  // search_may_continue says yes this many times
    int32_t eff_mode = 0;
    search_result_t best{};
    search_result_t base{};
    search_result_t start_placement{};
    std::atomic<int32_t> changed{0};
    std::vector<search_result_t> stored;
    std::vector<search_result_t> published;
    std::vector<int32_t> fixed_mask;
    std::vector<placed_amounts_t> placed;
    std::vector<remaining_amount_t> remaining;
    search_task_hooks_t hooks{};
    search_strategy_t* owner = nullptr;
    std::mutex task_lock;
    int32_t parts = 4;
    int64_t part_area = 1000;
    int32_t width = 100;
    int32_t best_len = 500;
    int32_t current_strategy = -1;
    int32_t current_node = -1;
    int32_t handovers = 0;
    int32_t improvement_passes = 0;
    int32_t best_notifications = 0;

    explicit ScriptedHost(int32_t classes = 2) {
        class_stats_config_t c;
        c.mode = 1;
        c.class_count = classes;
        class_stats_setup(stats, c);
        class_table_setup(table, 1, classes, {});
        table.stats = &stats;
        const auto now = std::chrono::steady_clock::now();
        deadlines = {now + std::chrono::milliseconds(20), now + std::chrono::milliseconds(40)};
        best.length = 2147483647;
        best.efficiency = 0;
        band_from(0.5);
    }
    ~ScriptedHost() override {
        class_table_free(table);
        class_stats_free(stats);
        search_result_free(best);
        search_result_free(base);
        search_result_free(start_placement);
        for (search_result_t& r : stored)
            search_result_free(r);
        for (search_result_t& r : published)
            search_result_free(r);
    }

    // Bands of best run score b with s = spread.
    void band_from(double b) {
        band.best = b;
        band.limit[0] = b - 0.3 * spread;
        band.limit[1] = b - 0.6 * spread;
        band.limit[2] = b - spread;
        band.width[0] = 0.3 * spread;
        band.width[1] = 0.3 * spread;
        band.width[2] = 0.4 * spread;
    }
    void set_ratio(int32_t i, int32_t j, double r) { stats.ratio_rows.items[i].entries.items[j].ratio = r; }
    // Sets the merged candidate list.
    void set_candidates(const std::vector<adjust_candidate_t>& c) {
        table.list_a.count = 0;
        array_set_capacity(table.list_a, static_cast<int64_t>(c.size()) + 1);
        array_set_capacity(table.merged, static_cast<int64_t>(c.size()) + 1);
        table.merged.count = 0;
        for (const adjust_candidate_t& a : c)
            table.list_a.items[table.list_a.count++] = a;
        for (int32_t k = 0; k < table.list_a.count; ++k)
            table.merged.items[table.merged.count++] = &table.list_a.items[k];
    }
    // Delivers a finished layout through the installed result hook.
    void deliver(const search_result_t& r) {
        search_task_t task;
        task.finished = &r;
        task.owner = owner;
        task.lock = &task_lock;
        hooks.result(task);
    }
    int ask_proceed() {
        search_task_t task;
        task.owner = owner;
        task.lock = &task_lock;
        return hooks.proceed(task);
    }

    bool run_batch() override {
        batches.push_back(settings);
        if (script.empty())
            return true;
        auto step = script.front();
        script.pop_front();
        return step(*this);
    }
    double run_score() override { return score; }
    void update_best_and_bands(double value) override {
        if (value > band.best)
            band_from(value);
    }
    void raise_best_run_score(double value) override {
        if (value > band.best)
            band.best = value;
    }
    const score_bands_t& bands() const override { return band; }
    const run_time_settings_t& run_times() const override { return times; }
    batch_settings_t& batch() override { return settings; }
    run_deadlines_t current_deadlines() const override { return deadlines; }
    late_deadline_mark_t& late_deadline_mark() override { return mark; }
    const std::atomic<bool>& stop_flag() const override { return stop; }
    void clear_score_samples() override { samples = 0; }
    int32_t score_sample_count() const override { return samples; }
    void sort_score_samples() override { ++sorts; }

    void apply_item_weights(std::span<const double> f) override {
        applied.emplace_back(f.begin(), f.end());
        for (part_kind_rec& k : kinds) {
            k.factor = f.empty() ? 1.0 : f[static_cast<size_t>(k.class_index)];
            k.weight = k.base_weight * k.factor;
        }
    }
    void set_class_weight_factor(int32_t c, double factor) override {
        for (part_kind_rec& k : kinds) {
            if (k.class_index == c) {
                k.factor = factor;
                k.weight = k.base_weight * factor;
            }
        }
    }

    int32_t context_id() const override { return 7; }
    int32_t strategy_enabled(int32_t) const override { return enabled; }
    void reset_strategy_counters(int32_t) override {}
    void set_current_strategy(int32_t id, int32_t node) override {
        current_strategy = id;
        current_node = node;
    }
    void node_handover(int32_t, int32_t) override { ++handovers; }
    class_table_t& class_table() override { return table; }

    int64_t work_budget_now() const override { return work_now; }
    int64_t work_counter() const override { return counter; }
    void set_work_counter(int64_t v) override { counter = v; }
    int64_t work_total() const override { return total; }
    void add_work_total(int64_t v) override { total += v; }
    void update_run_counters() override {}
    int32_t attempt_count() const override { return attempts; }
    void set_attempt_count(int32_t v) override { attempts = v; }
    bool search_may_continue() override {
        if (continue_answers <= 0)
            return false;
        --continue_answers;
        return true;
    }

    int32_t efficiency_mode() const override { return eff_mode; }
    const int32_t* efficiency_mode_flag() const override { return &eff_mode; }
    const search_result_t& current_best() const override { return best; }
    void set_current_placement(const search_result_t& r) override { search_result_copy(best, r); }
    std::atomic<int32_t>& best_changed() override { return changed; }
    void publish_result(const search_result_t& r) override {
        published.emplace_back();
        search_result_copy(published.back(), r);
    }
    void store_result(const search_result_t& r) override {
        stored.emplace_back();
        search_result_copy(stored.back(), r);
    }
    bool secondary_store_active() const override { return false; }
    void store_secondary(const search_result_t&) override {}
    void notify_best_changed() override { ++best_notifications; }
    void tag_current_placement(int32_t, int32_t) override {}

    int32_t part_count() const override { return parts; }
    int64_t total_part_area() const override { return part_area; }
    int32_t marker_width() const override { return width; }
    int32_t best_length() const override { return best_len; }
    std::span<const placed_amounts_t> placed_amounts() override { return placed; }
    std::span<const remaining_amount_t> remaining_amounts() override { return remaining; }
    void fix_rows_outside_subset(std::span<const int32_t> mask) override { fixed_mask.assign(mask.begin(), mask.end()); }
    void restore_base_placement() override {}
    const search_result_t& base_placement() const override { return base; }
    void set_start_placement(const search_result_t& r) override { search_result_copy(start_placement, r); }
    void begin_improvement_pass() override { ++improvement_passes; }
    void install_task_hooks(search_task_hooks_t h, search_strategy_t* o) override {
        hooks = h;
        owner = o;
    }
};

// A result with a length, an efficiency and a completeness, one placement.
inline search_result_t make_result(int32_t length, double efficiency, int32_t complete, int32_t tag = 0) {
    search_result_t r;
    r.length = length;
    r.efficiency = efficiency;
    r.complete = complete;
    r.values[0] = tag;
    result_placement_t p;
    p.part = tag;
    array_push_doubling(r.placements, p);
    return r;
}

}  // namespace qlk::test
