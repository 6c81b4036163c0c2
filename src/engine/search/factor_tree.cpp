#include "engine/search/factor_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qlk {

namespace {

struct size_row {
    int32_t upto;
    run_sizes_t sizes;
};

constexpr size_row size_rows[] = {
    {10, {10, 2, 2}}, {12, {12, 2, 2}}, {15, {15, 2, 2}}, {18, {18, 3, 2}}, {21, {21, 3, 2}}, {24, {24, 3, 2}},
    {28, {28, 3, 2}}, {33, {33, 3, 2}}, {38, {38, 4, 2}}, {43, {43, 4, 3}}, {49, {49, 4, 3}},
};

int32_t millionths(double v) {
    const double m = v * 1e6;
    if (!(m > -2147483648.0))
        return INT32_MIN;
    if (m >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(m);
}

// Doubles a per-node block until it holds need elements.
template <class T>
bool grow_to_hold(engine_array<T>& a, int64_t need) {
    if (need <= a.capacity)
        return true;
    return array_set_capacity(a, std::max<int64_t>(need, 2 * int64_t{a.capacity}));
}

}  // namespace

run_sizes_t run_size_table(int32_t runs, int32_t keep_size) {
    if (runs <= 8)
        return {runs, 1, 1};
    for (const size_row& r : size_rows)
        if (runs <= r.upto)
            return r.sizes;
    const double steps = std::trunc(std::log(runs / 50.0) / std::log(1.1)) + 1;
    int32_t q = static_cast<int32_t>(std::pow(1.1, steps) * 50);
    if (q > keep_size)
        q = keep_size;
    return {q, std::min(q / 13, 10), 3};
}

factor_tree_t::factor_tree_t() {
    array_set_capacity(roots, 4);
    alloc_slot_buffers(groups, 16, duplicate_group_slot);
    array_set_capacity(queue.items, 1024);
    queue.threshold = 512;
    array_set_capacity(visited, 128);
}

factor_tree_t::~factor_tree_t() {
    destroy();
}

void factor_tree_t::clear_tree() {
    nodes.count = 0;
    node_ratios.count = 0;
    node_bytes.count = 0;
    roots.count = 0;
    for (int32_t g = 0; g < groups.capacity && groups.items; ++g)
        groups.items[g].count = 0;
    groups.count = 0;
}

void factor_tree_t::reset() {
    clear_tree();
    current = -1;
    out_of_memory = 0;
    if (context) {
        context->apply_item_weights({});
        context->reset_strategy_counters(id);
        enabled = context->strategy_enabled(id);
    }
}

int factor_tree_t::prepare() {
    const run_time_settings_t& t = context->run_times();
    margin = t.tree_margin;
    walk_margin = t.tree_margin;
    calibration_run_size = t.calibration_run_size;
    calibration_passes = t.calibration_passes;
    band_low = calibration_low;
    band_high = calibration_high;
    n = context->class_table().n;
    if (n > 46340) {  // n x n must stay an int
        out_of_memory = 1;
        n = 0;
        return 0;
    }
    const int32_t nn = n * n;
    if (!array_reserve_exact(pair_mask, nn) || !array_reserve_exact(class_factors, n) ||
        !array_reserve_exact(base_factors, n)) {
        out_of_memory = 1;
        return 0;
    }
    pair_mask.count = nn;
    class_factors.count = n;
    base_factors.count = n;
    for (int32_t c = 0; c < n; ++c) {
        base_factors.items[c] = 1.0;
        class_factors.items[c] = 1.0;
    }
    return 1;
}

void factor_tree_t::set_run_sizes(int32_t runs_so_far) {
    const run_sizes_t s = run_size_table(runs_so_far, context ? context->run_times().sample_keep_size : INT32_MAX);
    final_run_size = s.final_size;
    calibration_run_size = s.calibration_size;
    calibration_passes = s.calibration_passes;
}

int32_t factor_tree_t::new_node(int32_t parent) {
    const int32_t id_new = nodes.count;
    const int64_t nn = int64_t{n} * n;
    if (!array_grow_doubling(nodes, 16) || !grow_to_hold(node_ratios, (id_new + 1) * nn) ||
        !grow_to_hold(node_bytes, (id_new + 1) * nn)) {
        out_of_memory = 1;
        return -1;
    }
    if (id_new >= visited.count) {
        const int32_t size = std::max<int32_t>(visited.capacity, 128);
        int64_t want = size;
        while (want <= id_new)
            want *= 2;
        if (want > visited.capacity && !array_set_capacity(visited, want)) {
            out_of_memory = 1;
            return -1;
        }
        visited.count = visited.capacity;
    }
    factor_node_t& node = nodes.items[nodes.count++];
    node = factor_node_t{};
    node.owner_id = context ? context->context_id() : 0;
    node.id = id_new;
    node.parent = parent;
    node.depth = parent >= 0 ? nodes.items[parent].depth + 1 : -1;
    node_ratios.count = static_cast<int32_t>((id_new + 1) * nn);
    node_bytes.count = static_cast<int32_t>((id_new + 1) * nn);
    if (nn > 0) {
        std::memset(ratios_of(id_new), 0, sizeof(int32_t) * static_cast<size_t>(nn));
        std::memset(bytes_of(id_new), 0, static_cast<size_t>(nn));
    }
    return id_new;
}

void factor_tree_t::dedupe(int32_t child) {
    const int32_t parent = nodes.items[child].parent;
    const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
    for (int32_t g = 0; g < groups.count; ++g) {
        const int_list_t& members = groups.items[g];
        int32_t other = -1;
        for (int32_t k = 0; k < members.count; ++k) {
            if (nodes.items[members.items[k]].parent != parent) {
                other = members.items[k];
                break;
            }
        }
        if (other < 0 || std::memcmp(bytes_of(child), bytes_of(other), nn) != 0)
            continue;
        if (!array_push_grow_doubling(groups.items[g], child, duplicate_group_slot)) {
            out_of_memory = 1;
            return;
        }
        nodes.items[child].group = g;
        return;
    }
    if (groups.count >= groups.capacity && !alloc_slot_buffers(groups, groups.count + 1, duplicate_group_slot)) {
        out_of_memory = 1;
        return;
    }
    int_list_t& fresh = groups.items[groups.count];
    fresh.count = 0;
    if (!array_push_grow_doubling(fresh, child, duplicate_group_slot)) {
        out_of_memory = 1;
        return;
    }
    nodes.items[child].group = groups.count++;
}

void factor_tree_t::start() {
    if (out_of_memory)
        return;
    const int32_t root = new_node(-1);
    if (root < 0)
        return;
    if (!array_push_grow_doubling(roots, root, 4)) {
        out_of_memory = 1;
        return;
    }
    dedupe(root);
    if (out_of_memory)
        return;
    current = root;
    evaluate();
    const factor_node_t& first = nodes.items[roots.items[0]];
    top_score = first.child_count > 0 ? nodes.items[first.first_child].candidate_score : 0;
    context->update_best_and_bands(nodes.items[root].mean);
    context->set_current_strategy(id, root);
    context->node_handover(id, root);
}

void factor_tree_t::chain_factors(int32_t node) {
    for (int32_t c = 0; c < n; ++c)
        class_factors.items[c] = base_factors.items[c];
    for (int32_t k = node; k >= 0 && nodes.items[k].parent >= 0; k = nodes.items[k].parent) {
        const factor_node_t& x = nodes.items[k];
        if (x.class_i >= 0 && x.class_i < n)
            class_factors.items[x.class_i] *= x.factor / 1e6;
    }
}

int factor_tree_t::step() {
    if (out_of_memory || current < 0)
        return 0;
    StrategyHost& host = *context;
    const int32_t node = current;
    host.node_handover(id, node);
    chain_factors(node);
    host.apply_item_weights({class_factors.items, static_cast<size_t>(n)});
    batch_settings_t& batch = host.batch();
    batch.deadlines = host.current_deadlines();
    if (nodes.items[node].runs > 0) {
        batch.attempt_limit = -1;
        batch.work_budget = host.work_budget_now();
        batch.statistics = 0;
    } else if (nodes.items[node].parent >= 0) {
        batch.statistics = 1;
        batch.work_budget = 0;
        batch.attempt_limit = calibration_run_size < 0 ? -1 : calibration_run_size;
        batch.score_sampling = 0;
        host.late_deadline_mark().clear();
        const int32_t i = nodes.items[node].class_i;
        const int32_t j = nodes.items[node].class_j;
        double c = nodes.items[node].factor / 1e6;
        for (int32_t pass = 0; pass < calibration_passes; ++pass) {
            if (!host.run_batch())
                return 0;
            const double d = host.class_table().ratio(i, j);
            if (band_low <= d && d <= band_high)
                break;
            c *= d;
            host.set_class_weight_factor(i, c);
        }
        nodes.items[node].factor = millionths(c);
        batch.attempt_limit = final_run_size < 0 ? -1 : final_run_size;
    }
    host.clear_score_samples();
    batch.score_sampling = 1;
    host.late_deadline_mark().set();
    if (!host.run_batch())
        return 0;
    evaluate();
    if (nodes.items[node].runs == 1) {
        const run_deadlines_t d = host.current_deadlines();
        host.late_deadline_mark().wait_cleared(std::min(d.first, d.second), host.stop_flag());
    }
    return out_of_memory ? 0 : 1;
}

void factor_tree_t::evaluate() {
    if (current < 0)
        return;
    const int32_t node = current;
    const double x = context->run_score();
    last_run_score = x;
    {
        factor_node_t& v = nodes.items[node];
        v.mean = (v.mean * v.runs + x) / (v.runs + 1);
        v.runs += 1;
        if (v.runs > 1)
            return;
    }
    best_ancestor = 0;
    if (nodes.items[node].group >= 0)
        walk(node, [this](int32_t at) { best_ancestor = std::max(best_ancestor, nodes.items[nodes.items[at].parent].mean); });
    class_table_t& table = context->class_table();
    int32_t* ratios = ratios_of(node);
    uint8_t* bytes = bytes_of(node);
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            const int32_t r = millionths(table.ratio(i, j));
            ratios[i * n + j] = r;
            bytes[i * n + j] = static_cast<uint8_t>(ratio_class(r));
        }
    }
    if (best_ancestor - margin > nodes.items[node].mean)
        return;
    if (!table.candidates().empty())
        expand(node);
}

void factor_tree_t::expand(int32_t node) {
    const int32_t nn = n * n;
    for (int32_t k = 0; k < nn; ++k)
        pair_mask.items[k] = 0;
    auto mask = [this](int32_t i, int32_t j) {
        if (i >= 0 && j >= 0 && i < n && j < n)
            pair_mask.items[i * n + j] = 1;
    };
    for (int32_t k = node; k >= 0 && nodes.items[k].parent >= 0; k = nodes.items[k].parent) {
        mask(nodes.items[k].class_i, nodes.items[k].class_j);
        mask(nodes.items[k].class_j, nodes.items[k].class_i);
    }
    if (nodes.items[node].group >= 0) {
        walk(node, [this, &mask](int32_t at) {
            const factor_node_t& x = nodes.items[at];
            if (nodes.items[x.parent].mean - x.mean > walk_margin)
                mask(x.class_i, x.class_j);
        });
    }
    std::span<adjust_candidate_t* const> candidates = context->class_table().candidates();
    int32_t allowed = 0;
    double a = 0;
    size_t end = 0;
    for (; end < candidates.size(); ++end) {
        adjust_candidate_t& c = *candidates[end];
        if (c.score < candidate_floor)
            break;
        const bool inside = c.class_i >= 0 && c.class_j >= 0 && c.class_i < n && c.class_j < n;
        c.allowed = inside && !pair_mask.items[c.class_i * n + c.class_j] ? 1 : 0;
        if (c.allowed && allowed++ == 0)
            a = c.score;
    }
    if (allowed == 0)
        return;
    const int32_t first = nodes.count;
    for (size_t k = 0; k < end; ++k) {
        const adjust_candidate_t& c = *candidates[k];
        if (!c.allowed)
            continue;
        const int32_t child = new_node(node);
        if (child < 0)
            return;
        factor_node_t& x = nodes.items[child];
        x.candidate_score = millionths(c.score);
        x.class_i = c.class_i;
        x.class_j = c.class_j;
        x.factor = millionths(c.factor);
        x.priority = c.score / a * (margin * 1.5);
        x.mean = nodes.items[node].mean + x.priority;
        int32_t* r = ratios_of(child);
        uint8_t* b = bytes_of(child);
        std::memcpy(r, ratios_of(node), sizeof(int32_t) * static_cast<size_t>(nn));
        std::memcpy(b, bytes_of(node), static_cast<size_t>(nn));
        const double f = c.factor;
        const int32_t i = c.class_i;
        for (int32_t l = 0; l < n; ++l) {
            r[i * n + l] = millionths(r[i * n + l] / 1e6 / f);
            b[i * n + l] = static_cast<uint8_t>(ratio_class(r[i * n + l]));
            r[l * n + i] = millionths(r[l * n + i] / 1e6 * f);
            b[l * n + i] = static_cast<uint8_t>(ratio_class(r[l * n + i]));
        }
    }
    nodes.items[node].first_child = first;
    nodes.items[node].child_count = nodes.count - first;
    for (int32_t child = first; child < nodes.count; ++child)
        dedupe(child);
}

void factor_tree_t::propose() {
    propose_nothing();
    if (!enabled)
        return;
    const run_time_settings_t& t = context->run_times();
    int32_t best = -1;
    for (int32_t g = 0; g < groups.count; ++g) {
        int32_t group_best = -1;
        bool run = false;
        for (int32_t m : group(g)) {
            if (nodes.items[m].runs > 0) {
                run = true;
                break;
            }
            if (group_best < 0 || nodes.items[m].candidate_score > nodes.items[group_best].candidate_score)
                group_best = m;
        }
        if (run || group_best < 0)
            continue;
        if (best < 0 || nodes.items[group_best].candidate_score > nodes.items[best].candidate_score)
            best = group_best;
    }
    if (best >= 0 && nodes.items[best].candidate_score > 0 && choices[0]) {
        // Without a top score every candidate counts as the best one.
        double budget = top_score > 0
                            ? static_cast<double>(nodes.items[best].candidate_score) / top_score * (0.7 * t.max_run_time) +
                                  0.3 * t.max_run_time
                            : t.max_run_time;
        budget = std::min(std::max(budget, t.min_run_time), t.max_run_time);
        *choices[0] = {best, budget};
    }
    // Choice 2: the best run node of each group, the least loaded first.
    double top = 0;
    for (int32_t g = 0; g < groups.count; ++g) {
        for (int32_t m : group(g))
            if (nodes.items[m].runs > 0)
                top = std::max(top, nodes.items[m].mean);
    }
    int32_t pick = -1;
    double pick_load = 0;
    double pick_budget = 0;
    for (int32_t g = 0; g < groups.count; ++g) {
        int32_t group_best = -1;
        for (int32_t m : group(g)) {
            if (nodes.items[m].runs > 0 && (group_best < 0 || nodes.items[m].mean > nodes.items[group_best].mean))
                group_best = m;
        }
        if (group_best < 0 || nodes.items[group_best].mean < top - margin)
            continue;
        const double f = run_budget_for_score(context->bands(), t, nodes.items[group_best].mean);
        const double load = nodes.items[group_best].runs / f;
        if (pick < 0 || load < pick_load) {
            pick = group_best;
            pick_load = load;
            pick_budget = f;
        }
    }
    if (pick >= 0 && choices[2])
        *choices[2] = {pick, pick_budget};
}

void factor_tree_t::destroy() {
    clear_tree();
    array_free(nodes);
    array_free(node_ratios);
    array_free(node_bytes);
    array_free(roots);
    free_candidate_lists(groups);
    array_free(queue.items);
    queue.head = 0;
    array_free(visited);
    array_free(pair_mask);
    array_free(class_factors);
    array_free(base_factors);
    for (strategy_choice_t*& c : choices)
        c = nullptr;
}

}  // namespace qlk
