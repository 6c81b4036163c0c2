#include "engine/search/pair_precompute.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <pthread.h>

#include "engine/geometry/separation.h"
#include "engine/search/orientation_sets.h"
#include "engine/search/search_routines.h"

namespace qlk {

pair_chains_fn pair_chains_hook = prepare_task_pair_chains;
int32_t precompute_processors_for_test = 0;

namespace {


// Lists grow to the next multiple of their step above the current size.
void push_stepped(std::vector<int32_t>& list, int32_t value, size_t step) {
    if (list.size() == list.capacity())
        list.reserve((list.size() / step + 1) * step);
    list.push_back(value);
}

// A unit without a known shape stands alone.
bool same_or_equal_shape(const pair_precompute_t& pc, int32_t a, int32_t b) {
    if (a < 0 || b < 0)
        return false;
    if (a == b)
        return true;
    for (const equal_shape_record_t& r : pc.equal_shapes)
        if ((r.entry_a == a && r.entry_b == b) || (r.entry_a == b && r.entry_b == a))
            return true;
    return false;
}

int32_t shape_of_unit(const pair_precompute_t& pc, int32_t unit) {
    return unit >= 0 && static_cast<size_t>(unit) < pc.unit_shape.size() ? pc.unit_shape[static_cast<size_t>(unit)] : -1;
}

// The first group whose representative has the unit's shape or one equal to it.
int32_t group_of_shape(const pair_precompute_t& pc, int32_t shape) {
    for (size_t g = 0; g < pc.groups.size(); ++g)
        if (same_or_equal_shape(pc, shape_of_unit(pc, pc.groups[g].representative()), shape))
            return static_cast<int32_t>(g);
    return -1;
}

void group_units(pair_precompute_t& pc) {
    std::vector<uint8_t> fixed(pc.units.size(), 0);
    for (const precompute_instance_t& e : pc.instances)
        if (e.unit >= 0 && static_cast<size_t>(e.unit) < fixed.size() &&
            effective_angle(e.orientation[0]) == effective_angle(e.orientation[1]))
            fixed[static_cast<size_t>(e.unit)] = 1;
    pc.groups.clear();
    pc.groups.reserve(8);
    for (size_t u = 0; u < pc.units.size(); ++u) {
        const int32_t unit = static_cast<int32_t>(u);
        int32_t g = group_of_shape(pc, shape_of_unit(pc, unit));
        if (g < 0) {
            if (pc.groups.size() == pc.groups.capacity())
                pc.groups.reserve(pc.groups.size() + 16);
            g = static_cast<int32_t>(pc.groups.size());
            shape_group_t& fresh = pc.groups.emplace_back();
            fresh.first.reserve(8);
            fresh.second.reserve(16);
            fresh.class_index = g;
        }
        shape_group_t& group = pc.groups[static_cast<size_t>(g)];
        if (fixed[u])
            push_stepped(group.first, unit, 8);
        else
            push_stepped(group.second, unit, 16);
        ++group.n;
    }
}

void count_shares(pair_precompute_t& pc) {
    for (size_t k = 0; k < pc.instances.size(); ++k) {
        const precompute_instance_t& e = pc.instances[k];
        for (shape_group_t& g : pc.groups)
            if (g.representative() == e.unit) {
                g.entry = static_cast<int32_t>(k);
                g.instance_ref = e.instance_ref;
                break;
            }
        const int32_t g = group_of_shape(pc, shape_of_unit(pc, e.unit));
        if (g >= 0 && shape_of_unit(pc, e.unit) >= 0)
            ++pc.groups[static_cast<size_t>(g)].share_count;
    }
    const double entries = static_cast<double>(pc.instances.size());
    for (shape_group_t& g : pc.groups)
        g.share = entries > 0 ? g.share_count / entries : 0.0;
}

int64_t size_at(const shape_group_t& g, int32_t column) {
    return g.sizes[static_cast<size_t>(column)].load(std::memory_order_relaxed);
}

// Takes the next batch of group pairs; false when none is left.
bool take_batch(pair_precompute_t& pc, pair_task_t& task) {
    task.batch.clear();
    const int32_t count = static_cast<int32_t>(pc.groups.size());
    std::lock_guard<std::mutex> lock(pc.cursor_lock);
    while (static_cast<int32_t>(task.batch.size()) < pc.batch_size && pc.cursor_i < count) {
        if (++pc.cursor_j >= count) {
            ++pc.cursor_i;
            pc.cursor_j = pc.cursor_i;
            if (pc.cursor_i >= count)
                break;
        }
        const shape_group_t& gi = pc.groups[static_cast<size_t>(pc.cursor_i)];
        const shape_group_t& gj = pc.groups[static_cast<size_t>(pc.cursor_j)];
        if (pc.all_pairs || size_at(gi, gj.class_index) <= 0)
            task.batch.emplace_back(pc.cursor_i, pc.cursor_j);
    }
    return !task.batch.empty();
}

void run_task_item(pool_work_item* item) {
    pair_task_run(*static_cast<pair_task_t*>(item));
}

uint32_t next_draw(uint32_t& seed) {
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 0x7FFF;
}

}  // namespace

int32_t shape_group_t::representative() const {
    if (!first.empty())
        return first.front();
    return second.empty() ? -1 : second.front();
}

int32_t effective_angle(packed_orientation v) {
    const int32_t angle = static_cast<int32_t>(v >> 3);
    return (v & 4) ? full_turn - angle : angle;
}

int64_t precompute_budget(bool known, int64_t available) {
    if (!known)
        return 0;
    const int64_t b = std::min(available, precompute_memory_cap) - precompute_memory_reserve;
    return b < 0 ? 0 : b;
}

int32_t precompute_processor_count() {
    if (precompute_processors_for_test > 0)
        return precompute_processors_for_test;
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : static_cast<int32_t>(std::min<long>(n, 1024));
}

int32_t precompute_group_threshold(int32_t p) {
    return p >= 8 ? 200 : p >= 6 ? 150 : p >= 4 ? 125 : p >= 2 ? 100 : 75;
}

int32_t precompute_batch_size(int32_t m, int32_t p) {
    const int64_t pairs = int64_t{m} * (m + 1) / 2;
    return static_cast<int32_t>(std::min<int64_t>(precompute_batch_limit, pairs / std::max(1, p) + 1));
}

void assign_group_levels(std::vector<shape_group_t>& groups) {
    if (groups.size() == 1) {
        groups[0].level = groups[0].remaining = 1;
        return;
    }
    if (groups.empty())
        return;
    std::stable_sort(groups.begin(), groups.end(),
                     [](const shape_group_t& a, const shape_group_t& b) { return a.share < b.share; });
    const double least = groups.front().share;
    const double d = groups.back().share - least;
    // The guard keeps a difference such as 0.3 from flooring to 2.
    const int32_t l = 1 + static_cast<int32_t>(std::floor(10.0 * d + 1e-9));
    for (shape_group_t& g : groups) {
        if (std::fabs(g.share - least) <= 0.001 || d <= 0)
            g.level = l;
        else
            g.level = static_cast<int32_t>(std::round((1.0 - (g.share - least) / d) * (l - 1))) + 1;
        g.remaining = g.level;
    }
}

bool pair_precompute_bind(pair_precompute_t& pc, placement_table_t& t) {
    try {
        pc.units.assign(t.units.size(), nullptr);
        pc.unit_shape.assign(t.units.size(), -1);
        pc.unit_class.assign(t.units.size(), -1);
        for (size_t i = 0; i < t.units.size(); ++i) {
            placement_unit_t* u = t.units[i].get();
            pc.units[i] = u;
            pc.unit_class[i] = u->unit_class ? u->unit_class->id : static_cast<int32_t>(i);
            if (t.problem && u->members.main_member >= 0) {
                const int32_t part = u->members.members[static_cast<size_t>(u->members.main_member)].part;
                if (part >= 0 && static_cast<size_t>(part) < t.problem->parts.size())
                    pc.unit_shape[i] = t.problem->parts[static_cast<size_t>(part)].entry;
            }
        }
        pc.equal_shapes = t.problem ? t.problem->equal_shape_records : std::vector<equal_shape_record_t>{};
        pc.instances.clear();
        if (t.parts)
            for (const stencil_row_t& row : t.parts->rows) {
                if (!row.lists)
                    continue;
                for (const orientation_list_t& list : *row.lists)
                    for (const shape_variants_t& shape : list.shapes) {
                        precompute_instance_t e;
                        e.unit = shape.variants.empty() ? -1 : shape.variants[0].unit;
                        if (e.unit >= static_cast<int32_t>(pc.units.size()))
                            e.unit = -1;
                        e.orientation[0] = static_cast<packed_orientation>(list.angle_a) << 3;
                        e.orientation[1] = static_cast<packed_orientation>(list.angle_b) << 3;
                        e.instance_ref = row.number;
                        pc.instances.push_back(e);
                    }
            }
        pc.pair_results = t.pair_results;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void prepare_task_pair_chains(void* chain_context, const pair_result_t& result) {
    prepare_pair_chains(make_cover_chain_source(static_cast<relation_work_store_t*>(chain_context)), result);
}

void pair_task_init(pair_task_t& task, pair_precompute_t& owner, int32_t id) {
    task.run = run_task_item;
    task.id = id;
    task.owner = &owner;
    task.batch.clear();
    task.batch.reserve(static_cast<size_t>(precompute_batch_limit));
    std::fill(task.builder.tags, task.builder.tags + 3, id);
    // Without a store of its own the task's covers each make one.
    relation_work_store_create(task.chain_store);
    task.chain_context = task.chain_store.get();
}

void pair_task_run(pair_task_t& task) {
    pair_precompute_t& pc = *task.owner;
    task.builder.thread = pthread_self();
    try {
        while (!pc.failed.load(std::memory_order_relaxed) && take_batch(pc, task)) {
            for (const auto& [i, j] : task.batch) {
                shape_group_t& gi = pc.groups[static_cast<size_t>(i)];
                shape_group_t& gj = pc.groups[static_cast<size_t>(j)];
                const placement_unit_t* a = pc.units[static_cast<size_t>(gi.representative())];
                const placement_unit_t* b = pc.units[static_cast<size_t>(gj.representative())];
                const pair_result_t* r =
                    pc.pair_results ? get_or_build_pair_result(*pc.pair_results, *a, *b, task.builder) : nullptr;
                if (!r) {
                    pc.failed.store(1);
                    return;
                }
                if (pair_chains_hook)
                    pair_chains_hook(task.chain_context, *r);
                const int64_t size = static_cast<int64_t>(pair_result_size(*r));
                gi.sizes[static_cast<size_t>(gj.class_index)].store(size, std::memory_order_relaxed);
                gj.sizes[static_cast<size_t>(gi.class_index)].store(size, std::memory_order_relaxed);
            }
        }
    } catch (const std::bad_alloc&) {
        pc.failed.store(1);
    }
}

int64_t precompute_estimate(const pair_precompute_t& pc) {
    int64_t sum = 0;
    const size_t count = pc.groups.size();
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i; j < count; ++j) {
            const shape_group_t& gi = pc.groups[i];
            const shape_group_t& gj = pc.groups[j];
            sum += int64_t{gi.n} * gj.n * (i == j ? 1 : 2) * size_at(gi, gj.class_index);
        }
    if (!pc.all_pairs)
        sum = static_cast<int64_t>(static_cast<double>(sum) * 1.1);
    return sum;
}

void thin_precompute_groups(pair_precompute_t& pc) {
    const size_t count = pc.groups.size();
    while (pc.estimate >= pc.budget) {
        bool skipped = false;
        bool gave = false;
        for (size_t g = 0; g < count && pc.estimate >= pc.budget; ++g) {
            shape_group_t& group = pc.groups[g];
            const int32_t fixed = static_cast<int32_t>(group.first.size());
            while (group.n > fixed && group.remaining != 0 && pc.estimate >= pc.budget) {
                const int64_t n_old = group.n, n_new = group.n - 1;
                group.n = static_cast<int32_t>(n_new);
                --group.remaining;
                gave = true;
                int64_t drop = size_at(group, group.class_index) * (n_old * n_old - n_new * n_new);
                for (size_t k = 0; k < count; ++k)
                    if (k != g)
                        drop += size_at(group, pc.groups[k].class_index) * 2 * pc.groups[k].n;
                pc.estimate -= drop;
            }
            if (group.n > fixed && group.remaining == 0)
                skipped = true;
        }
        // A walk that gave nothing cannot give on the next one either.
        if (!skipped || !gave || pc.estimate < pc.budget)
            return;
        for (shape_group_t& group : pc.groups)
            group.remaining = group.level;
    }
}

void unflag_thinned_units(pair_precompute_t& pc) {
    for (size_t g = 0; g < pc.groups.size(); ++g) {
        const shape_group_t& group = pc.groups[g];
        const int32_t length = static_cast<int32_t>(group.second.size());
        int32_t k = static_cast<int32_t>(group.first.size()) + length - group.n;
        // An empty second list has nothing to draw (and a modulo of 0).
        if (k <= 0 || length == 0)
            continue;
        k = std::min(k, length);
        auto unit_at = [&](int32_t index) { return pc.units[static_cast<size_t>(group.second[static_cast<size_t>(index)])]; };
        uint32_t seed = static_cast<uint32_t>(g + 1);
        int32_t cleared = 0;
        for (int32_t draw = 0; draw < 10 * k && cleared < k; ++draw) {
            placement_unit_t* u = unit_at(static_cast<int32_t>(next_draw(seed) % static_cast<uint32_t>(length)));
            if (u->precompute) {
                u->precompute = 0;
                ++cleared;
            }
        }
        for (int32_t index = 0; index < length && cleared < k; ++index)
            if (placement_unit_t* u = unit_at(index); u->precompute) {
                u->precompute = 0;
                ++cleared;
            }
    }
}

void precompute_pair_results(pair_precompute_t& pc) {
    const int32_t processors = std::max<int32_t>(1, static_cast<int32_t>(pc.tasks.size()));
    bool started = false;
    try {
        // 1, 2.
        group_units(pc);
        bool work = false;
        for (const shape_group_t& g : pc.groups)
            work = work || g.n != static_cast<int32_t>(g.first.size());
        if (!work || pc.tasks.empty())
            return;
        // 3.
        if (pc.pool && processors > 1) {
            std::vector<pool_work_item*> items;
            for (size_t k = 1; k < pc.tasks.size(); ++k)
                items.push_back(pc.tasks[k]);
            pool_submit(*pc.pool, pc.tasks[0], items.data(), static_cast<int32_t>(items.size()));
            started = pool_start(*pc.pool, nullptr, nullptr) != 0;
        }
        if (pc.budget_override >= 0) {
            pc.budget = pc.budget_override;
        } else {
            uint64_t available = 0;
            const bool known = read_available_memory(&available);
            pc.budget = precompute_budget(
                known, static_cast<int64_t>(std::min<uint64_t>(available, static_cast<uint64_t>(INT64_MAX))));
        }
        // 4.
        count_shares(pc);
        assign_group_levels(pc.groups);
        // 5.
        const int32_t count = static_cast<int32_t>(pc.groups.size());
        pc.all_pairs = count <= precompute_group_threshold(processors) ? 1 : 0;
        if (pc.all_pairs) {
            pc.width = count;
            for (int32_t g = 0; g < count; ++g)
                pc.groups[static_cast<size_t>(g)].class_index = g;
        } else {
            pc.width = 0;
            for (shape_group_t& g : pc.groups) {
                g.class_index = pc.unit_class[static_cast<size_t>(g.representative())];
                pc.width = std::max(pc.width, g.class_index + 1);
            }
        }
        for (shape_group_t& g : pc.groups) {
            g.sizes = std::make_unique<std::atomic<int64_t>[]>(static_cast<size_t>(pc.width));
            for (int32_t k = 0; k < pc.width; ++k)
                g.sizes[static_cast<size_t>(k)].store(0, std::memory_order_relaxed);
        }
        pc.batch_size = precompute_batch_size(pc.width, processors);
        pc.cursor_i = 0;
        pc.cursor_j = -1;
        if (started)
            pool_run_cycle(*pc.pool);
        else
            // Without a pool the calling thread's task takes every pair.
            pair_task_run(*pc.tasks[0]);
        // 7.
        if (!pc.failed.load()) {
            pc.estimate = precompute_estimate(pc);
            if (pc.estimate >= pc.budget) {
                thin_precompute_groups(pc);
                unflag_thinned_units(pc);
            }
        }
    } catch (const std::bad_alloc&) {
        pc.failed.store(1);
    }
    // 8.
    if (started)
        pool_stop_and_join(*pc.pool);
}

void precompute_on_threads(pair_precompute_t& pc, int32_t processors, const pair_builder_t& prototype) {
    worker_pool_t pool;
    if (processors > 1) {
        pool_create(pool, nullptr, processors - 1);
        pc.pool = &pool;
    }
    std::vector<std::unique_ptr<pair_task_t>> tasks;
    for (int32_t id = 0; id < processors; ++id) {
        auto& task = tasks.emplace_back(std::make_unique<pair_task_t>());
        pair_builder_init_like(task->builder, prototype);
        pair_task_init(*task, pc, id);
        pc.tasks.push_back(task.get());
    }
    precompute_pair_results(pc);
    if (pc.pool)
        worker_pool_destroy(pool);
    // The pool and the tasks were this call's.
    pc.pool = nullptr;
    pc.tasks.clear();
}

void run_pair_precompute(placement_table_t& table, const pair_builder_t& prototype) {
    try {
        pair_precompute_t pc;
        if (pair_precompute_bind(pc, table)) {
            for (placement_unit_t* u : pc.units)
                u->precompute = 1;
            precompute_on_threads(pc, precompute_processor_count(), prototype);
        }
    } catch (const std::bad_alloc&) {
        // The pairs are built on demand.
    }
    table.precompute_flag = 1;
}

}  // namespace qlk
