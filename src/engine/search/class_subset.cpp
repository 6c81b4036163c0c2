#include "engine/search/class_subset.h"

#include <algorithm>
#include <cmath>

#include "engine/search/factor_tree.h"

namespace qlk {

namespace {

void clear_entry(subset_entry_t& e) {
    e.value = 0;
    e.runs = 0;
    e.classes.count = 0;
    e.mask.count = 0;
    e.attempt_limit = 0;
    result_list_clear(e.results, result_list_max);
    e.penalty = 0;
    e.length_bound = no_length_bound;
}

void free_entry(subset_entry_t& e) {
    array_free(e.classes);
    array_free(e.mask);
    result_list_free(e.results);
}

// Appends a copy into an array of results that starts at 2 and doubles.
bool append_copy(engine_array<search_result_t>& list, const search_result_t& r) {
    if (!array_grow_doubling(list, 2))
        return false;
    if (!search_result_copy(list.items[list.count], r))
        return false;
    ++list.count;
    return true;
}

class optional_lock {
public:
    explicit optional_lock(std::mutex* m) : m_lock(m) {
        if (m_lock)
            m_lock->lock();
    }
    ~optional_lock() {
        if (m_lock)
            m_lock->unlock();
    }
    optional_lock(const optional_lock&) = delete;
    optional_lock& operator=(const optional_lock&) = delete;

private:
    std::mutex* m_lock;
};

// A result replaces the one held when it beats it by result_beats.
bool replaces(int32_t efficiency_mode, const search_result_t& held, const search_result_t& r) {
    return result_beats(efficiency_mode, held, r) != 0;
}

}  // namespace

int32_t plan_subsets(std::span<const int64_t> remaining, subset_plan_t out[subset_entry_count]) {
    int64_t total = 0;
    for (int64_t v : remaining)
        total += v;
    if (total <= 0)
        return 0;
    int32_t count = 0;
    for (int q = 1; q <= 4; ++q) {
        // Shortest prefix whose sum reaches q quarters of the total.
        int64_t sum = 0;
        int32_t prefix = 0;
        while (prefix < static_cast<int32_t>(remaining.size()) && sum * 4 < total * q)
            sum += remaining[static_cast<size_t>(prefix++)];
        if (count > 0 && out[count - 1].prefix == prefix)
            continue;
        out[count++] = {prefix, static_cast<double>(sum) / static_cast<double>(total)};
    }
    return count;
}

class_subset_search_t::class_subset_search_t() {
    array_set_capacity(totals, 32);
    array_set_capacity(order, 32);
    for (subset_entry_t& e : entries) {
        array_set_capacity(e.classes, 16);
        array_set_capacity(e.mask, 32);
    }
    array_set_capacity(collected, 4);
}

class_subset_search_t::~class_subset_search_t() {
    destroy();
}

void class_subset_search_t::reset() {
    result_list_clear(results, result_list_max);
    collected.count = 0;
    valid = 0;
    for (subset_entry_t& e : entries)
        clear_entry(e);
    out_of_memory = 0;
    current = -1;
    if (context) {
        context->reset_strategy_counters(id);
        enabled = context->strategy_enabled(id);
    }
}

void class_subset_search_t::compute_class_totals() {
    const class_table_t& table = context->class_table();
    const int32_t n = table.n;
    if (n > totals.capacity && !array_set_capacity(totals, n)) {
        out_of_memory = 1;
        return;
    }
    totals.count = n;
    for (int32_t c = 0; c < n; ++c)
        totals.items[c] = class_totals_t{};
    total_remaining = 0;
    for (const placed_amounts_t& p : context->placed_amounts()) {
        if (p.class_index < 0 || p.class_index >= n)
            continue;
        class_totals_t& t = totals.items[p.class_index];
        t.area += p.area;
        t.count_product += p.count_product;
        t.second_amount += p.second_amount;
        t.kind_value += p.kind_value;
    }
    for (const remaining_amount_t& r : context->remaining_amounts()) {
        if (r.class_index < 0 || r.class_index >= n)
            continue;
        totals.items[r.class_index].remaining += r.area;
        total_remaining += r.area;
    }
    for (int32_t c = 0; c < n; ++c) {
        const int32_t parts = table.rows.items[c].part_count;
        if (parts > 1) {
            class_totals_t& t = totals.items[c];
            t.area /= parts;
            t.count_product /= parts;
            t.second_amount /= parts;
            t.kind_value /= parts;
        }
    }
}

// The subset rule: the classes with something left to place, most first;
// an entry for the shortest prefixes that cover a quarter, half, three
// quarters and all of what remains; the bigger the share, the longer the
// first run.
void class_subset_search_t::compute_entries() {
    valid = 0;
    const int32_t n = totals.count;
    if (n > order.capacity && !array_set_capacity(order, n)) {
        out_of_memory = 1;
        return;
    }
    order.count = 0;
    for (int32_t c = 0; c < n; ++c)
        if (totals.items[c].remaining > 0)
            order.items[order.count++] = c;
    std::stable_sort(order.items, order.items + order.count, [this](int32_t a, int32_t b) {
        return totals.items[a].remaining > totals.items[b].remaining;
    });
    int64_t remaining[64];
    engine_array<int64_t> spill;
    int64_t* amounts = remaining;
    if (order.count > 64) {
        if (!array_set_capacity(spill, order.count)) {
            out_of_memory = 1;
            return;
        }
        amounts = spill.items;
    }
    for (int32_t k = 0; k < order.count; ++k)
        amounts[k] = totals.items[order.items[k]].remaining;
    subset_plan_t plans[subset_entry_count];
    const int32_t count = plan_subsets({amounts, static_cast<size_t>(order.count)}, plans);
    array_free(spill);
    const run_time_settings_t& t = context->run_times();
    for (int32_t k = 0; k < count; ++k) {
        subset_entry_t& e = entries[k];
        clear_entry(e);
        e.owner_id = context->context_id();
        if (plans[k].prefix > e.classes.capacity && !array_set_capacity(e.classes, plans[k].prefix)) {
            out_of_memory = 1;
            return;
        }
        if (n > e.mask.capacity && !array_set_capacity(e.mask, n)) {
            out_of_memory = 1;
            return;
        }
        e.mask.count = n;
        for (int32_t c = 0; c < n; ++c)
            e.mask.items[c] = 0;
        for (int32_t m = 0; m < plans[k].prefix; ++m) {
            e.classes.items[e.classes.count++] = order.items[m];
            e.mask.items[order.items[m]] = 1;
        }
        e.value = t.min_run_time + (t.max_run_time - t.min_run_time) * plans[k].share;
        e.attempt_limit = final_run_size;
        e.results.efficiency_mode = context->efficiency_mode_flag();
        if (!result_list_reserve(e.results, context->part_count())) {
            out_of_memory = 1;
            return;
        }
    }
    valid = count;
}

int class_subset_search_t::prepare() {
    results.efficiency_mode = context->efficiency_mode_flag();
    compute_class_totals();
    if (!out_of_memory)
        compute_entries();
    const int32_t parts = context->part_count();
    if (!out_of_memory && parts > collected.capacity && !array_set_capacity(collected, parts))
        out_of_memory = 1;
    if (!out_of_memory && !result_list_reserve(results, parts))
        out_of_memory = 1;
    if (out_of_memory) {
        valid = 0;
        return 0;
    }
    return 1;
}

void class_subset_search_t::set_run_sizes(int32_t runs_so_far) {
    final_run_size = run_size_table(runs_so_far, context ? context->run_times().sample_keep_size : INT32_MAX).final_size;
    for (int32_t k = 0; k < valid; ++k)
        entries[k].attempt_limit = final_run_size;
}

void class_subset_search_t::start() {
    work_budget = static_cast<int64_t>(static_cast<double>(context->work_budget_now()) * context->run_times().subset_budget_factor);
}

void class_subset_search_t::propose() {
    propose_nothing();
    if (!enabled)
        return;
    for (int32_t k = 0; k < valid; ++k) {
        if (entries[k].runs == 0) {
            if (choices[0])
                *choices[0] = {k, entries[k].value};
            break;
        }
    }
    const score_bands_t& bands = context->bands();
    int32_t pick = -1;
    double pick_load = 0;
    double pick_budget = 0;
    for (int32_t k = 0; k < valid; ++k) {
        const subset_entry_t& e = entries[k];
        if (e.runs <= 0 || !(e.value > bands.limit[2]))
            continue;
        const double budget = run_budget_for_score(bands, context->run_times(), e.value);
        const double load = e.runs / budget;
        if (pick < 0 || load < pick_load) {
            pick = k;
            pick_load = load;
            pick_budget = budget;
        }
    }
    if (pick >= 0 && choices[2])
        *choices[2] = {pick, pick_budget};
}

int class_subset_search_t::improve(subset_entry_t& e) {
    StrategyHost& host = *context;
    host.begin_improvement_pass();
    best_improvement.placements.count = 0;
    best_improvement.length = no_length_bound;
    best_improvement.efficiency = 0;
    best_improvement.complete = 0;
    host.set_attempt_count(0);
    host.best_changed().store(0);
    host.restore_base_placement();
    host.install_task_hooks(subset_improve_hooks, this);
    host.run_batch();
    const bool best_changed = host.best_changed().load() != 0;
    if (best_changed)
        host.notify_best_changed();
    if (best_improvement.placements.count > 0) {
        best_improvement.further = host.base_placement().length;
        const int taken = result_list_insert(e.results, best_improvement);
        result_list_insert(results, best_improvement);
        host.update_best_and_bands(best_improvement.efficiency);
        if (!host.run_times().publishing_mode) {
            best_improvement.tag_strategy = id;
            best_improvement.tag_node = current;
            if (best_changed)
                host.tag_current_placement(id, current);
            host.store_result(best_improvement);
            if (host.secondary_store_active())
                host.store_secondary(best_improvement);
        }
        return taken;
    }
    result_list_insert(results, host.base_placement());
    return 0;
}

int class_subset_search_t::step() {
    subset_entry_t* entry = current_entry();
    if (!entry || out_of_memory)
        return 0;
    subset_entry_t& e = *entry;
    StrategyHost& host = *context;
    result_list_clear(results, result_list_max);
    host.fix_rows_outside_subset({e.mask.items, static_cast<size_t>(e.mask.count)});
    host.apply_item_weights({});
    const run_time_settings_t& t = host.run_times();
    batch_settings_t& batch = host.batch();
    batch.attempt_limit = -1;
    batch.statistics = 0;
    batch.deadlines = host.current_deadlines();
    batch.work_budget = work_budget;
    host.late_deadline_mark().set();
    host.set_work_counter(0);
    batch.score_sampling = t.sample_keeping ? 1 : 0;
    if (t.sample_keeping)
        host.clear_score_samples();
    if (!t.bound_mode)
        e.length_bound = host.best_length();
    bool improved = false;
    for (;;) {
        host.restore_base_placement();
        host.install_task_hooks(subset_collect_hooks, this);
        collected.count = 0;
        const bool ran = host.run_batch();
        for (int32_t k = 0; k < collected.count; ++k) {
            const search_result_t& r = collected.items[k];
            if (r.length > e.length_bound) {
                result_list_insert(results, r);
            } else if (host.search_may_continue()) {
                host.set_start_placement(r);
                if (improve(e))
                    improved = true;
            }
        }
        if (!ran || !host.search_may_continue())
            break;
    }
    const search_result_t* best = results.best();
    bool scored = false;
    if (e.runs == 0 && best && !best->complete) {
        host.set_start_placement(*best);
        batch.deadlines = host.current_deadlines();
        batch.work_budget = 0;
        improve(e);
        best = results.best();
        if (!best || !best->complete) {
            e.penalty = incomplete_penalty;
            scored = true;
        } else {
            improved = true;
        }
    }
    if (!scored && improved && e.results.size() > 0) {
        // An empty list has no mean: the penalty stays 0 and the bound as it is.
        double lengths = 0;
        double efficiencies = 0;
        result_list_for_each(e.results, [&](const search_result_t& r) {
            lengths += r.length - r.further;
            efficiencies += r.efficiency;
        });
        e.penalty = lengths / e.results.size();
        const double mean_efficiency = efficiencies / e.results.size();
        const double denominator = (mean_efficiency - t.base_efficiency) * host.marker_width();
        // At or below the base efficiency no bound follows; keep the old one.
        if (t.bound_mode && denominator > 0) {
            const double bound = static_cast<double>(e.results.best()->area) / denominator - e.penalty;
            e.length_bound = bound >= 2147483647.0 ? no_length_bound
                                                   : (bound <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(bound));
        }
    } else if (!scored && improved) {
        e.penalty = 0;
    }
    double lengths = 0;
    result_list_for_each(results, [&](const search_result_t& r) { lengths += r.length + (r.complete ? 0 : e.penalty); });
    const double m = results.size() > 0 ? lengths / results.size() : 0;
    const double width = host.marker_width();
    const double x = m > 0 && width > 0 ? static_cast<double>(host.total_part_area()) / (width * m) : 0;
    host.raise_best_run_score(x);
    last_run_score = x;
    e.value = (e.runs * e.value + x) / (e.runs + 1);
    e.runs += 1;
    if (batch.score_sampling && host.score_sample_count() > 1)
        host.sort_score_samples();
    host.add_work_total(host.work_counter());
    return 1;
}

void class_subset_search_t::destroy() {
    array_free(totals);
    array_free(order);
    for (subset_entry_t& e : entries)
        free_entry(e);
    result_list_free(results);
    array_free(collected);
    search_result_free(best_improvement);
    search_result_free(spare);
    valid = 0;
    for (strategy_choice_t*& c : choices)
        c = nullptr;
}

void subset_result_hook(search_task_t& task) {
    if (!task.finished || !task.owner)
        return;
    auto* s = static_cast<class_subset_search_t*>(task.owner);
    optional_lock hold(task.lock);
    if (!append_copy(s->collected, *task.finished))
        s->out_of_memory = 1;
}

int subset_continue_hook(search_task_t& task) {
    return task.stop.load() == 0 ? 1 : 0;
}

void improve_result_hook(search_task_t& task) {
    if (!task.finished || !task.owner)
        return;
    auto* s = static_cast<class_subset_search_t*>(task.owner);
    StrategyHost& host = *s->context;
    optional_lock hold(task.lock);
    const search_result_t& r = *task.finished;
    const int32_t mode = host.efficiency_mode();
    if (replaces(mode, s->best_improvement, r) && !search_result_copy(s->best_improvement, r))
        s->out_of_memory = 1;
    if (replaces(mode, host.current_best(), r)) {
        host.best_changed().store(1);
        host.set_current_placement(r);
    }
    if (host.run_times().publishing_mode)
        host.publish_result(r);
}

int improve_continue_hook(search_task_t& task) {
    if (!task.owner)
        return 0;
    auto* s = static_cast<class_subset_search_t*>(task.owner);
    StrategyHost& host = *s->context;
    optional_lock hold(task.lock);
    host.update_run_counters();
    const int32_t r = host.attempt_count();
    const subset_entry_t* e = s->current_entry();
    const int32_t limit = e ? e->attempt_limit : -1;
    const bool allow = r == 0 || (r != limit && host.search_may_continue());
    host.set_work_counter(host.work_total());
    if (allow)
        host.set_attempt_count(r + 1);
    return allow ? 1 : 0;
}

}  // namespace qlk
