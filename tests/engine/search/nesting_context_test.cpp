#include "engine/search/nesting_context.h"

#include <gtest/gtest.h>

#include "engine/search/placement_table.h"

#include <string>
#include <vector>

using namespace qlk;

namespace {

// Records what the context asks of the later parts, in order.
class RecordingHost : public NestingTaskHost {
public:
    std::vector<std::string> calls;
    int32_t preprocess_answer = 1;
    int32_t evaluator_count = -1;

    int32_t objects_made = 0;
    int32_t objects_freed = 0;
    int32_t fail_object_at = -1;  // the thread whose object cannot be made
    bool create_evaluation_object(nesting_context_t&, int32_t thread, evaluation_object_t*& object) override {
        object = nullptr;
        if (thread == fail_object_at)
            return false;
        object = reinterpret_cast<evaluation_object_t*>(new int32_t(thread));
        ++objects_made;
        return true;
    }
    void free_evaluation_object(nesting_context_t&, evaluation_object_t* object) override {
        delete reinterpret_cast<int32_t*>(object);
        ++objects_freed;
    }
    void reset_task_state(nesting_task_t& t, int32_t keep) override {
        calls.push_back("reset_task " + std::to_string(t.index) + " keep " + std::to_string(keep));
    }
    void clear_library_statistics(nesting_context_t&) override { calls.push_back("clear_statistics"); }
    int32_t preprocess(nesting_context_t&) override {
        calls.push_back("preprocess");
        return preprocess_answer;
    }
    void rebuild_group_statistics(nesting_context_t&) override { calls.push_back("group_statistics"); }
    void report_progress(nesting_context_t&) override { calls.push_back("progress"); }
    void bind_first_construction(nesting_task_t& t) override {
        calls.push_back("bind " + std::to_string(t.index) + " account " + std::to_string(t.account_time) + " prune " +
                        std::to_string(t.prune_by_length));
    }
    void task_start(nesting_task_t& t) override { calls.push_back("task_start first " + std::to_string(t.first_construction)); }
    void build_placement(nesting_task_t& t) override {
        calls.push_back("build_placement first " + std::to_string(t.first_construction));
    }
    void publish_if_better(nesting_task_t&) override { calls.push_back("publish_if_better"); }
    void bind_evaluation_results(nesting_context_t&) override { calls.push_back("bind_evaluation_results"); }
    void notify(int32_t callback) override { calls.push_back("callback " + std::to_string(callback)); }
    void bind_snapshot(nesting_context_t&, search_snapshot_t*) override { calls.push_back("bind_snapshot"); }
    void set_evaluator_count(nesting_context_t&, int32_t n) override { evaluator_count = n; }
};

std::vector<int32_t> active_per_task(const nesting_context_t& c) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < c.task_count; ++i) {
        int32_t n = 0;
        for (int32_t e = 0; e < c.tasks[i].entries.count; ++e)
            n += c.tasks[i].entries.items[e].active;
        out.push_back(n);
    }
    return out;
}

int32_t active_total(const nesting_context_t& c) {
    int32_t n = 0;
    for (int32_t a : active_per_task(c))
        n += a;
    return n;
}

TEST(NestingContext, CreatedWithItsRecords) {
    auto c = nesting_context_create(8);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->worker_count, 8);
    EXPECT_EQ(c->active_evaluators.load(), 8);
    EXPECT_EQ(c->best_placement.capacity, 512);
    EXPECT_EQ(c->best_placement.length_key, INT_MAX);
    EXPECT_EQ(c->rows.row_capacity, 512);
    EXPECT_EQ(c->rows.row_count, 0);
    EXPECT_EQ(c->nester.request.time_limit_s, 120.0);
    ASSERT_NE(c->nester.lp_step, nullptr);
    EXPECT_EQ(c->nester.lp_step->v1, 1);
    EXPECT_EQ(c->nester.lp_step->v2, 60.0);
    EXPECT_EQ(c->nester.lp_step->v3, 0.5);
    EXPECT_EQ(c->nester.selection, &c->selection);
    EXPECT_EQ(c->task_count, 0);
    EXPECT_EQ(nesting_context_create(0)->worker_count, 1);
    nesting_context_destroy(c);
    EXPECT_EQ(c, nullptr);
}

TEST(NestingContext, TaskSeeds) {
    struct Row {
        int32_t task, seed;
    };
    for (const Row& r : {Row{0, 1}, Row{1, 8}, Row{2, 32}, Row{30, 30}, Row{31, 62}, Row{5, 5 << 7}}) {
        SCOPED_TRACE(r.task);
        EXPECT_EQ(default_task_seed(r.task), r.seed);
    }
    int32_t seed = 1;
    EXPECT_EQ(task_random_next(seed), 41);
    EXPECT_EQ(task_random_next(seed), 18467);
    EXPECT_EQ(task_random_next(seed), 6334);
}

TEST(NestingContext, SavedSeedsContinueTheirSequence) {
    auto c = nesting_context_create(3);
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{10}));
    ASSERT_EQ(c->task_count, 3);
    EXPECT_EQ(c->tasks[2].seed, 32);
    for (int32_t i = 0; i < c->task_count; ++i)
        task_random_next(c->tasks[i].seed);
    engine_array<int32_t> saved;
    ASSERT_TRUE(save_task_seeds(*c, saved));
    EXPECT_EQ(saved.count, 3);
    EXPECT_EQ(saved.capacity, 3);
    const int32_t after = c->tasks[1].seed;
    load_task_seeds(*c, nullptr);
    EXPECT_EQ(c->tasks[1].seed, 8);
    load_task_seeds(*c, &saved);
    EXPECT_EQ(c->tasks[1].seed, after);
    saved.count = 1;  // a shorter list: defaults for the rest
    load_task_seeds(*c, &saved);
    EXPECT_EQ(c->tasks[2].seed, 32);
    array_free(saved);
}

TEST(NestingContext, TaskCountAndActiveEntries) {
    struct Row {
        const char* name;
        int32_t workers, used_cores, statistical, parallel, slot_value;
        int32_t tasks, active;
    };
    for (const Row& r : {Row{"used cores", 8, 3, 0, 1, 6, 8, 3}, Row{"used cores above the workers", 4, 9, 0, 1, 2, 4, 4},
                         Row{"slot value", 8, 0, 0, 1, 5, 8, 5}, Row{"statistical selection", 8, 0, 1, 1, 6, 1, 6},
                         Row{"no parallel tasks", 8, 2, 0, 0, 6, 1, 2}, Row{"one worker", 1, 0, 0, 1, 1, 1, 1}}) {
        SCOPED_TRACE(r.name);
        RecordingHost host;
        auto c = nesting_context_create(r.workers);
        c->host = &host;
        c->nester.used_cores = r.used_cores;
        c->selection.statistical_selection = r.statistical;
        c->nester.parallel_tasks = r.parallel;
        set_active_evaluators(*c, r.slot_value);
        ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{40}));
        EXPECT_EQ(c->task_count, r.tasks);
        EXPECT_EQ(c->worker_task_count, r.tasks - 1);
        EXPECT_EQ(c->pool.worker_count, r.tasks - 1);
        EXPECT_EQ(c->evaluation_entry_count, r.workers);
        EXPECT_EQ(active_total(*c), r.active);
        EXPECT_EQ(c->active_evaluators.load(), r.active);
        EXPECT_EQ(host.evaluator_count, r.tasks > 1 ? r.active : -1);
        EXPECT_EQ(c->lock != nullptr, r.tasks > 1);
        EXPECT_EQ(c->row_marks.capacity, 40);
        for (int32_t i = 0; i < c->task_count; ++i) {
            EXPECT_EQ(c->tasks[i].index, i);
            EXPECT_EQ(c->tasks[i].lock, c->lock.get());
            EXPECT_EQ(c->tasks[i].thread, i == 0 ? c->pool.controller : &c->pool.workers[i - 1]);
        }
        if (r.tasks == 1) {  // a single task: the first entries are the active ones
            for (int32_t e = 0; e < c->tasks[0].entries.count; ++e)
                EXPECT_EQ(c->tasks[0].entries.items[e].active, e < r.active ? 1 : 0);
        }
        EXPECT_EQ(c->reset_done, 1);
    }
}

TEST(NestingContext, EntriesGoFromTheListEndsRoundRobin) {
    auto c = nesting_context_create(3);
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{1}));
    ASSERT_EQ(c->task_count, 3);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(array_set_capacity(c->tasks[i].entries, 4));
        c->tasks[i].entries.count = 4;
    }
    struct Row {
        int32_t n;
        std::vector<int32_t> active;
    };
    for (const Row& r : {Row{7, {3, 2, 2}}, Row{12, {4, 4, 4}}, Row{11, {4, 4, 3}}, Row{1, {1, 0, 0}},
                         Row{0, {0, 0, 0}}, Row{40, {4, 4, 4}}}) {
        SCOPED_TRACE(r.n);
        set_active_evaluators(*c, r.n);
        apply_active_evaluators(*c);
        EXPECT_EQ(active_per_task(*c), r.active);
        // What stays active is a prefix of each list.
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t e = 0; e < 4; ++e)
                EXPECT_EQ(c->tasks[i].entries.items[e].active, e < r.active[static_cast<size_t>(i)] ? 1 : 0);
    }
}

// Slot 117 during a run changes what slot 116 answers at once and the flags
// at the next preparation.
TEST(NestingContext, SlotValueTakesEffectAtTheNextRun) {
    RecordingHost host;
    auto c = nesting_context_create(4);
    c->host = &host;
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{1}));
    EXPECT_EQ(active_total(*c), 4);
    set_active_evaluators(*c, 2);
    EXPECT_EQ(c->active_evaluators.load(), 2);
    EXPECT_EQ(active_total(*c), 4);
    ASSERT_EQ(run_prepare(*c), 1);
    EXPECT_EQ(active_total(*c), 2);
    EXPECT_EQ(active_per_task(*c), (std::vector<int32_t>{1, 1, 0, 0}));

    // used_cores wins at execute; without it the slot's last value returns.
    c->nester.used_cores = 3;
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{1}));
    EXPECT_EQ(active_total(*c), 3);
    c->nester.used_cores = 0;
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{1}));
    EXPECT_EQ(active_total(*c), 2);
}

TEST(NestingContext, ClearWithShrinkTrimsTheBigRecords) {
    auto c = nesting_context_create(2);
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{5}));
    placement_list_t big;
    ASSERT_TRUE(placement_list_init(big, 4000));
    big.count = 4000;
    for (int32_t i = 0; i < big.count; ++i)
        big.items[i] = search_placement_t{};
    ASSERT_TRUE(set_current_placement(c->best_placement, big));
    EXPECT_EQ(c->best_placement.capacity, 4096);
    ASSERT_TRUE(result_rows_reserve(c->rows, 3000, 3000));
    EXPECT_EQ(c->rows.row_capacity, 4096);

    context_clear_tasks(*c, false);
    EXPECT_EQ(c->best_placement.capacity, 4096);
    EXPECT_EQ(c->task_count, 0);
    context_clear_tasks(*c, true);
    EXPECT_EQ(c->best_placement.capacity, 512);
    EXPECT_EQ(c->best_placement.count, 0);
    EXPECT_EQ(c->rows.row_capacity, 512);
    EXPECT_EQ(c->rows.row_count, 0);
    placement_list_free(big);
}

TEST(NestingContext, ResetClearsTheRunState) {
    RecordingHost host;
    auto c = nesting_context_create(2);
    c->host = &host;
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{1}));
    placement_list_t best;
    ASSERT_TRUE(placement_list_init(best, 3));
    best.count = 3;
    best.score = 77;
    best.length_key = 100;
    ASSERT_TRUE(set_current_placement(c->best_placement, best));
    c->tasks[1].seed = 999;
    c->tasks[0].evaluations = 12;
    c->tasks[1].evaluated_steps = 5;
    c->store = reinterpret_cast<result_store_t*>(&best);
    c->reset_done = 0;
    host.calls.clear();
    reset_run_state(*c, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"reset_task 0 keep 1", "reset_task 1 keep 1"}));
    EXPECT_EQ(c->best_placement.count, 0);
    EXPECT_EQ(c->best_placement.length_key, INT_MAX);
    EXPECT_EQ(c->best_placement.score, -1.0);
    EXPECT_NE(c->store, nullptr);  // kept
    EXPECT_EQ(c->tasks[1].seed, 8);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(c->tasks[i].keep_store, 1);
        EXPECT_EQ(c->tasks[i].evaluations, 0);
        EXPECT_EQ(c->tasks[i].evaluated_steps, 0);
    }
    EXPECT_EQ(c->reset_done, 1);
    EXPECT_EQ(c->pool.controller->work_item, &c->tasks[0].item);
    EXPECT_EQ(c->pool.workers[0].work_item, &c->tasks[1].item);
    reset_run_state(*c, 0);
    EXPECT_EQ(c->store, nullptr);
    EXPECT_EQ(c->tasks[1].keep_store, 0);
    placement_list_free(best);
}

TEST(NestingContext, PrepareAndFirstConstructionInOrder) {
    RecordingHost host;
    auto c = nesting_context_create(2);
    c->host = &host;
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{1}));
    c->owner_pair[0] = c.get();

    host.preprocess_answer = 0;
    EXPECT_EQ(run_prepare(*c), 0);
    EXPECT_EQ(c->owner_pair[0], nullptr);
    host.preprocess_answer = 1;
    c->group_stats = reinterpret_cast<group_stats_t*>(c.get());
    host.calls.clear();
    ASSERT_EQ(run_prepare(*c), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"clear_statistics", "reset_task 0 keep 0",
                                                    "reset_task 1 keep 0", "preprocess", "group_statistics"}));
    EXPECT_NE(c->progress_callback, nullptr);

    host.calls.clear();
    run_first_construction(*c);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"callback 2", "bind 0 account 0 prune 0", "task_start first 1",
                                        "build_placement first 1", "publish_if_better", "bind_evaluation_results",
                                        "callback 4", "progress"}));
    EXPECT_EQ(c->tasks[0].first_construction, 0);
    EXPECT_EQ(c->tasks[0].owner, c.get());
    EXPECT_EQ(c->notifications.count, 0);
    EXPECT_GT(c->notifications.last_ms, 0);
}

struct binder_log {
    std::vector<int32_t> order;
};

TEST(NestingContext, TasksAreBoundAndWalkedInOrder) {
    RecordingHost host;
    auto c = nesting_context_create(3);
    c->host = &host;
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{1}));
    binder_log log;
    bind_tasks(*c, &log, [](void* owner, nesting_task_t& t) {
        static_cast<binder_log*>(owner)->order.push_back(t.index);
        t.account_time = 1;
        EXPECT_EQ(t.owner, nullptr);  // set after the binder
    });
    EXPECT_EQ(log.order, (std::vector<int32_t>{0, 1, 2}));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c->tasks[i].owner, &log);
        EXPECT_EQ(c->tasks[i].account_time, 1);
    }

    int marker = 0;
    c->owner_pair[0] = &marker;
    c->owner_pair[1] = &log;
    auto* snapshot = reinterpret_cast<search_snapshot_t*>(&host);
    bind_snapshot_to_tasks(*c, snapshot);
    EXPECT_EQ(host.calls.back(), "bind_snapshot");
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c->tasks[i].snapshot, snapshot);
        EXPECT_EQ(c->tasks[i].owner_pair[0], &marker);
        EXPECT_EQ(c->tasks[i].owner_pair[1], &log);
    }

    log.order.clear();
    for_each_task(*c, &log, [](nesting_task_t& t, void* a) { static_cast<binder_log*>(a)->order.push_back(t.index); });
    EXPECT_EQ(log.order, (std::vector<int32_t>{0, 1, 2}));
}

}  // namespace

namespace {

// Two units over a hand-made problem: one of two marked members, one of one.
struct UnitTable {
    std::unique_ptr<nesting_problem_t> problem = problem_create(0);
    placement_table_t table;
    std::vector<std::unique_ptr<placement_unit_t>> units;

    UnitTable() {
        problem->parts.resize(2);
        for (problem_part_t& p : problem->parts) {
            p.plain_area = 400;
            p.inflated_area = 500;
        }
        table.problem = problem.get();
        add({0, 1}, 0.75);
        add({1}, 1.0);
    }
    void add(std::vector<int32_t> parts, double weight) {
        auto u = std::make_unique<placement_unit_t>();
        for (int32_t p : parts) {
            member_record_t m;
            m.part = p;
            m.marked = 1;
            u->members.primary.push_back(static_cast<int32_t>(u->members.members.size()));
            u->members.members.push_back(m);
        }
        u->built = true;
        u->weight = weight;
        u->x_step = 64;  // a repeat the run's levels leave aside
        table.unit_pointers.push_back(u.get());
        units.push_back(std::move(u));
    }
};

}  // namespace

// Every reset gives the units their weights as built with factor 1 and the
// level entries of no repeat (shift 32), whatever the last run left.
TEST(NestingContext, ResetRestoresUnitWeightsAndLevels) {
    UnitTable t;
    auto c = nesting_context_create(2);
    c->units = &t.table;
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{1}));
    ASSERT_EQ(c->unit_weights.count, 2);
    EXPECT_EQ(c->unit_weights.items[0].base, 0.75);
    for (const auto& u : t.units) {
        ASSERT_FALSE(u->levels.empty());
        for (const member_level_t& l : u->levels)
            EXPECT_EQ(l.level, 0);
    }

    // What a run's weighting and level trials leave behind.
    c->unit_weights.items[0].factor = 3.0;
    c->unit_weights.items[1].factor = 0.5;
    t.units[0]->weight = 2.25;
    t.units[1]->weight = 0.5;
    refill_member_levels(t.table, -1);
    EXPECT_EQ(t.units[0]->levels[1].level, -1);

    ASSERT_EQ(reset_run_state(*c, 0), 1);
    EXPECT_EQ(t.units[0]->weight, 0.75);
    EXPECT_EQ(t.units[1]->weight, 1.0);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(c->unit_weights.items[i].factor, 1.0);
    ASSERT_EQ(t.units[0]->levels.size(), 2u);
    for (const auto& u : t.units)
        for (const member_level_t& l : u->levels)
            EXPECT_EQ(l.level, 0);

    // A unit the table gained after set-up keeps its weight until taken.
    t.add({0}, 0.4);
    t.units[2]->weight = 0.9;
    reset_run_state(*c, 0);
    EXPECT_EQ(t.units[2]->weight, 0.9);
    ASSERT_TRUE(capture_unit_base_weights(*c));
    t.units[2]->weight = 0.1;
    reset_run_state(*c, 0);
    EXPECT_EQ(t.units[2]->weight, 0.9);
}

// With worker tasks the context has one evaluation object per thread and the
// preparation workers; the timing lists name the threads a run accounts.
TEST(NestingContext, ThreadObjectsAndTimingLists) {
    struct Row {
        const char* name;
        int32_t workers, statistical;
        int32_t objects, prep_workers;
        int32_t timing[3];
    };
    for (const Row& r : {Row{"parallel tasks", 4, 0, 4, 3, {4, 4, 3}}, Row{"one task", 4, 1, 0, 0, {1, 0, 0}},
                         Row{"one thread", 1, 0, 0, 0, {1, 0, 0}}}) {
        SCOPED_TRACE(r.name);
        RecordingHost host;
        {
            auto c = nesting_context_create(r.workers);
            c->host = &host;
            c->selection.statistical_selection = r.statistical;
            ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{3}));
            EXPECT_EQ(c->evaluation_objects.count, r.objects);
            EXPECT_EQ(host.objects_made, r.objects);
            EXPECT_EQ(c->prep_pool.worker_count, r.prep_workers);
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_EQ(c->timing_lists[k].count, r.timing[k]) << k;
            EXPECT_EQ(c->timing_lists[timing_task_threads].items[0], c->pool.controller);
            for (int32_t i = 1; i < r.timing[0]; ++i)
                EXPECT_EQ(c->timing_lists[timing_task_threads].items[i], c->tasks[i].thread);
            for (int32_t i = 0; i < r.timing[2]; ++i)
                EXPECT_EQ(c->timing_lists[timing_prep_threads].items[i], &c->prep_pool.workers[i]);
            // A second set-up frees what the first made.
            ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{3}));
            EXPECT_EQ(host.objects_freed, r.objects);
        }
        EXPECT_EQ(host.objects_freed, host.objects_made);
    }
}

// An evaluation object that cannot be made fails the set-up whole: no tasks,
// nothing of the objects already made left behind.
TEST(NestingContext, FailedSetupLeavesNoTasks) {
    RecordingHost host;
    host.fail_object_at = 2;
    auto c = nesting_context_create(4);
    c->host = &host;
    EXPECT_FALSE(context_setup_tasks(*c, task_setup_t{3}));
    EXPECT_EQ(c->task_count, 0);
    EXPECT_EQ(c->tasks, nullptr);
    EXPECT_EQ(c->evaluation_objects.count, 0);
    EXPECT_EQ(c->prep_pool.worker_count, 0);
    EXPECT_EQ(host.objects_made, 2);
    EXPECT_EQ(host.objects_freed, 2);
    for (const auto& list : c->timing_lists)
        EXPECT_EQ(list.count, 0);
}

// The rows of the last run keep their selections and placements through the
// next preparation; only rows the stencil table gained start unused.
TEST(NestingContext, PrepareReservesRowsForEveryStencilRow) {
    RecordingHost host;
    auto c = nesting_context_create(1);
    c->host = &host;
    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{3}));
    ASSERT_EQ(run_prepare(*c), 1);
    ASSERT_EQ(c->rows.row_count, 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(c->rows.rows[i].selection, -2);
    c->rows.rows[1].selection = 4;
    ASSERT_TRUE(array_push(c->rows.rows[1].placements, fresh_placement()));

    ASSERT_TRUE(context_setup_tasks(*c, task_setup_t{700}));
    ASSERT_EQ(run_prepare(*c), 1);
    EXPECT_EQ(c->rows.row_count, 700);
    EXPECT_EQ(c->rows.row_capacity, 1024);
    EXPECT_EQ(c->rows.rows[1].selection, 4);
    EXPECT_EQ(c->rows.rows[1].placements.count, 1);
    for (int32_t i : {0, 2, 3, 699}) {
        EXPECT_EQ(c->rows.rows[i].selection, -2) << i;
        EXPECT_EQ(c->rows.rows[i].index, i);
    }
}
