#include "engine/search/placement_evaluator.h"

#include "engine/search/nesting_context.h"
#include "engine/search/placement_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

using namespace qlk;

namespace {

// The run whose evaluation entries the stress test's steps read.
const nesting_context_t* g_reading_context = nullptr;

// Steps of the test: the set sees them only through the incomplete type.
struct test_step {
    int32_t mark = 1;
    int32_t processed = 0;        // written by the one context that takes the step
    int32_t last_context = -1;
    std::thread::id thread;
    int32_t grid_columns_seen = 0;
};

test_step& as_test(placement_step_t& s) {
    return *reinterpret_cast<test_step*>(&s);
}

int32_t test_is_marked(const placement_step_t& s) {
    return reinterpret_cast<const test_step*>(&s)->mark;
}

void test_operation(eval_context_t& c, placement_step_t& s) {
    test_step& t = as_test(s);
    ++t.processed;
    t.last_context = c.id;
    t.thread = std::this_thread::get_id();
    t.grid_columns_seen = c.eval_set->grid.columns.count;  // the grid is only read during a sweep
    if (g_reading_context)  // as the workers of a run read their entries' flags
        t.mark += g_reading_context->tasks[3].entries.items[0].active - 1;
}

struct step_fixture {
    std::vector<test_step> steps;
    std::vector<placement_step_t*> pointers;
    sweep_step_list_t list;

    explicit step_fixture(int32_t n, int32_t unmarked_every = 0) : steps(static_cast<size_t>(n)) {
        for (int32_t i = 0; i < n; ++i) {
            if (unmarked_every > 0 && i % unmarked_every == 0)
                steps[static_cast<size_t>(i)].mark = 0;
            pointers.push_back(reinterpret_cast<placement_step_t*>(&steps[static_cast<size_t>(i)]));
        }
        list.steps = pointers.data();
        list.count = n;
        list.is_marked = test_is_marked;
    }

    evaluator_setup_t setup(int32_t contexts) {
        evaluator_setup_t s;
        s.steps = &list;
        s.search_id = 2;
        s.context_count = contexts;
        s.column_value = 1000;
        s.fabric_width = 1500;
        s.position_margin = 30;  // band height 511
        s.largest_level_count = 3;
        s.processor_span = 8;
        s.step_operation = test_operation;
        return s;
    }
};

TEST(PlacementEvaluator, ContextCount) {
    struct Row {
        int32_t threads, divisor, count;
    };
    for (const Row& r : {Row{8, 1, 8}, Row{8, 8, 1}, Row{8, 3, 2}, Row{2, 4, 1}, Row{0, 0, 1}, Row{6, -1, 6}}) {
        SCOPED_TRACE(r.threads * 100 + r.divisor);
        EXPECT_EQ(evaluation_context_count(r.threads, r.divisor), r.count);
    }
}

TEST(PlacementEvaluator, OneContextSweepsOnTheCaller) {
    step_fixture f(10, 3);
    placement_evaluator_t set;
    ASSERT_TRUE(create_placement_evaluator(set, f.setup(1)));
    EXPECT_EQ(set.pool.worker_count, 0);
    EXPECT_EQ(set.context_count, 1);
    EXPECT_EQ(set.first->id, 2);
    EXPECT_EQ(set.first->worker, &set.caller_record);
    EXPECT_EQ(run_evaluation_sweep(set), 10);
    for (const test_step& s : f.steps) {
        EXPECT_EQ(s.processed, s.mark);
        if (s.mark) {
            EXPECT_EQ(s.thread, std::this_thread::get_id());
        }
    }
    EXPECT_EQ(set.first->steps_fetched, 10);  // unmarked steps count too
    EXPECT_EQ(f.list.total, 10);
    free_placement_evaluator(set);
}

TEST(PlacementEvaluator, ContextsShareTheStepsOnThePool) {
    step_fixture f(500, 5);
    placement_evaluator_t set;
    ASSERT_TRUE(create_placement_evaluator(set, f.setup(4)));
    ASSERT_EQ(set.pool.worker_count, 3);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(set.contexts[k].id, 8 + k);
        EXPECT_EQ(set.contexts[k].worker, k == 0 ? &set.caller_record : &set.pool.workers[k - 1]);
    }
    for (int sweep = 0; sweep < 20; ++sweep)
        EXPECT_EQ(run_evaluation_sweep(set), 500);
    int64_t fetched = 0;
    for (int32_t k = 0; k < 4; ++k)
        fetched += set.contexts[k].steps_fetched;
    EXPECT_EQ(fetched, 500 * 20);
    EXPECT_EQ(f.list.total, 500 * 20);
    for (const test_step& s : f.steps)
        EXPECT_EQ(s.processed, s.mark * 20);
    free_placement_evaluator(set);
    EXPECT_EQ(set.contexts, nullptr);
    free_placement_evaluator(set);  // twice is harmless
}

// A worker that cannot be started would leave every sweep waiting: the set
// falls back to one context on the calling thread.
TEST(PlacementEvaluator, MissingWorkerFallsBackToTheSerialSweep) {
    step_fixture f(30);
    placement_evaluator_t set;
    pool_fail_thread_creation_after(1);
    ASSERT_TRUE(create_placement_evaluator(set, f.setup(4)));
    pool_fail_thread_creation_after(-1);
    EXPECT_EQ(set.context_count, 1);
    EXPECT_EQ(set.pool.worker_count, 0);
    EXPECT_EQ(run_evaluation_sweep(set), 30);
    EXPECT_EQ(set.first->steps_fetched, 30);
    for (const test_step& s : f.steps)
        EXPECT_EQ(s.processed, 1);
    free_placement_evaluator(set);
}

TEST(PlacementEvaluator, RegisteredUnitsFileIntoTheGrid) {
    step_fixture f(1);
    placement_evaluator_t set;
    evaluator_setup_t s = f.setup(1);
    s.column_value = 50'000'000;  // capped
    ASSERT_TRUE(create_placement_evaluator(set, s));
    EXPECT_EQ(set.cells.cell_width, 1'000'000);
    EXPECT_EQ(set.members.capacity, 2);
    s.column_value = 1000;
    free_placement_evaluator(set);
    ASSERT_TRUE(create_placement_evaluator(set, s));

    struct Row {
        const char* name;
        int32_t x, y;
        member_grid_view_t member;
        int32_t column, band;        // where the member is filed
        cell_range_t unit_range;
    };
    const Row rows[] = {
        {"plain", 2500, 100, {7, 0, 0, 300, -50, 50}, 2, 0, {2, 3, 0, 1}},
        {"negative x", -4000, 100, {7, 0, 0, 300, -50, 50}, 0, 0, {0, 1, 0, 1}},
        {"origin beyond the fabric", 100, 1600, {7, 0, -800, 300, -50, 50}, 0, 1, {0, 1, 2, 3}},
        {"top edge clamps to band 2", 100, 1400, {7, 0, 0, 0, -50, 9000}, 0, 2, {0, 1, 2, 3}},
        {"near the int32 end", INT32_MIN + 5, -100, {7, -10, 0, 300, -50, 50}, 0, 0, {0, 1, 0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        placed_grid_clear(set.grid);
        set.current_placement = 41;
        ASSERT_TRUE(register_placed_unit(set, r.x, r.y, &r.member, 1));
        ASSERT_GT(set.grid.columns.count, r.column);
        const auto& band = set.grid.columns.items[r.column].bands[r.band];
        ASSERT_EQ(band.entries.count, 1);
        EXPECT_EQ(band.entries.items[0].part, 7);
        EXPECT_EQ(band.entries.items[0].placement, 41);
        EXPECT_EQ(set.unit_range.column, r.unit_range.column);
        EXPECT_EQ(set.unit_range.column_end, r.unit_range.column_end);
        EXPECT_EQ(set.unit_range.row, r.unit_range.row);
        EXPECT_EQ(set.unit_range.row_end, r.unit_range.row_end);
    }

    // Several members: every one is filed, band extents widen, the member
    // records hold the positions; more members than the largest level count
    // grow the records.
    placed_grid_clear(set.grid);
    const member_grid_view_t members[] = {{1, 0, 0, 100, 0, 100}, {2, 200, 50, 100, -20, 80},
                                          {3, 400, 0, 100, 0, 300}, {4, 0, 600, 100, 0, 100}};
    ASSERT_TRUE(register_placed_unit(set, 1000, 0, members, 4));
    EXPECT_EQ(set.first_member.part, 1);
    ASSERT_EQ(set.members.count, 3);
    EXPECT_EQ(set.members.items[0].x, 1200);
    EXPECT_EQ(set.members.items[0].y, 50);
    const auto& b0 = set.grid.columns.items[1].bands[0];
    EXPECT_EQ(b0.entries.count, 3);
    EXPECT_EQ(b0.y_min, 0);
    EXPECT_EQ(b0.y_max, 300);
    EXPECT_EQ(set.grid.columns.items[1].bands[1].entries.count, 1);  // 600 + 100 over 511
    free_placement_evaluator(set);
}

// A unit's level entries file its parts by their outline boxes: the far x
// picks the column, the top the band, the bottom and top widen the band.
TEST(PlacementEvaluator, UnitLevelsFileByTheirOutlineBoxes) {
    auto problem = problem_create(0);
    problem->parts.resize(2);
    problem->parts[0].search_outline.min_x = -40;  // outline coordinates around its reference
    problem->parts[0].search_outline.max_x = 960;
    problem->parts[0].search_outline.min_y = -30;
    problem->parts[0].search_outline.max_y = 70;
    problem->parts[1].search_outline.max_x = 100;
    problem->parts[1].search_outline.max_y = 600;
    placement_unit_t unit;
    unit.levels.resize(3);
    unit.levels[0].part = 0;
    unit.levels[0].offset_x = 10;
    unit.levels[0].offset_y = 20;
    unit.levels[1].part = 1;
    unit.levels[1].offset_x = 2000;
    unit.levels[2].part = 9;  // not in the problem: left out

    step_fixture f(1);
    placement_evaluator_t set;
    ASSERT_TRUE(create_placement_evaluator(set, f.setup(1)));  // cell width 1000, band height 511
    set.current_placement = 5;
    ASSERT_TRUE(register_unit_levels(set, unit, *problem, 1000, 100));
    EXPECT_EQ(set.first_member.part, 0);
    EXPECT_EQ(set.first_member.x, 1010);
    EXPECT_EQ(set.first_member.y, 120);
    ASSERT_EQ(set.members.count, 1);
    EXPECT_EQ(set.members.items[0].x, 3000);
    // Part 0 reaches x 1970: column 1; its top 190: band 0, bottom 90.
    const auto& first = set.grid.columns.items[1].bands[0];
    ASSERT_EQ(first.entries.count, 1);
    EXPECT_EQ(first.entries.items[0].part, 0);
    EXPECT_EQ(first.y_min, 90);
    EXPECT_EQ(first.y_max, 190);
    // Part 1 reaches x 3100: column 3; its top 700: band 1.
    ASSERT_EQ(set.grid.columns.count, 4);
    const auto& second = set.grid.columns.items[3].bands[1];
    ASSERT_EQ(second.entries.count, 1);
    EXPECT_EQ(second.entries.items[0].placement, 5);
    EXPECT_EQ(second.y_min, 100);
    EXPECT_EQ(second.y_max, 700);
    free_placement_evaluator(set);
}

TEST(PlacementEvaluator, RefreshCopiesThePassSettings) {
    step_fixture f(1);
    placement_evaluator_t set;
    ASSERT_TRUE(create_placement_evaluator(set, f.setup(3)));
    struct Row {
        const char* name;
        int32_t last_flag;
        pass_builder_settings_t settings;
        bool preference;
        int32_t first_flag, second_flag;
    };
    for (const Row& r : {Row{"both options", 1, {0, 1, 1}, true, 1, 1}, Row{"mode set", 0, {2, 1, 1}, true, 1, 0},
                         Row{"no preference", 1, {0, 1, 1}, false, 0, 0}, Row{"no options", 0, {0, 0, 0}, true, 0, 0}}) {
        SCOPED_TRACE(r.name);
        set.last_flag = r.last_flag;
        refresh_context_settings(set, r.settings, r.preference);
        for (int32_t k = 0; k < set.context_count; ++k) {
            const eval_builder_settings_t& b = set.contexts[k].builder;
            EXPECT_EQ(b.last_flag, r.last_flag);
            EXPECT_EQ(b.mode, r.settings.mode);
            EXPECT_EQ(b.first_flag, r.first_flag);
            EXPECT_EQ(b.second_flag, r.second_flag);
            EXPECT_EQ(b.charge_thread, set.contexts[k].worker);  // set by the first row, kept since
        }
    }
    free_placement_evaluator(set);
}

// A search's set takes its context count from the run context (one per
// parallel task, every thread for a single task), the fabric width and margin
// from it, and room for the further members of the largest unit.
TEST(PlacementEvaluator, SetupFromTheRunContext) {
    placement_table_t table;
    std::vector<std::unique_ptr<placement_unit_t>> units;
    for (size_t levels : {1u, 3u, 2u}) {
        units.push_back(std::make_unique<placement_unit_t>());
        units.back()->levels.resize(levels);
        table.unit_pointers.push_back(units.back().get());
    }
    table.unit_pointers.push_back(nullptr);  // a spare slot not in use
    EXPECT_EQ(largest_unit_level_count(table), 3);
    EXPECT_EQ(largest_unit_level_count(placement_table_t{}), 0);

    struct Row {
        const char* name;
        int32_t workers, statistical;
        int32_t contexts;
        bool parallel;
    };
    for (const Row& r : {Row{"parallel tasks", 4, 0, 1, false}, Row{"one task", 4, 1, 4, true},
                         Row{"one thread", 1, 0, 1, false}}) {
        SCOPED_TRACE(r.name);
        auto run = nesting_context_create(r.workers);
        run->selection.statistical_selection = r.statistical;
        run->units = &table;
        ASSERT_TRUE(context_setup_tasks(*run, task_setup_t{1}));
        run->fabric_width = 1500;
        run->position_margin = 30;
        step_fixture f(40, 3);
        const evaluator_setup_t setup = evaluator_setup_from_context(*run, nullptr, &f.list, 1, 2000, test_operation);
        EXPECT_EQ(setup.context_count, r.contexts);
        EXPECT_EQ(setup.largest_level_count, 3);
        EXPECT_EQ(setup.units, &table);
        placement_evaluator_t set;
        ASSERT_TRUE(create_placement_evaluator(set, setup));
        EXPECT_EQ(set.context_count, r.contexts);
        EXPECT_EQ(set.pool.worker_count, r.contexts - 1);
        EXPECT_EQ(set.members.capacity, 2);
        EXPECT_EQ(set.cells.cell_height, (1500 + 30) / 3 + 1);
        for (int32_t k = 0; k < set.context_count; ++k)
            EXPECT_EQ(set.contexts[k].id, r.contexts + k);  // search 1 of n contexts
        EXPECT_EQ(run_evaluation_sweep(set), 40);
        for (const test_step& s : f.steps)
            EXPECT_EQ(s.processed, s.mark);
        free_placement_evaluator(set);
    }
}

// Eight contexts over ten thousand steps, a thousand sweeps, units filed
// between the sweeps: every marked step is processed exactly once a sweep.
// Meanwhile slot 117 comes from another thread: it is answered at once and
// reaches the entries' flags only at the next run.
TEST(PlacementEvaluator, EvaluatorSweepStress) {
    auto run = nesting_context_create(4);
    ASSERT_TRUE(context_setup_tasks(*run, task_setup_t{1}));
    g_reading_context = run.get();
    std::atomic<bool> sweeping{true};
    std::atomic<int32_t> last_value{0};
    std::thread caller([&] {
        for (int32_t k = 0; sweeping.load(); ++k) {
            const int32_t n = 1 + k % 4;
            set_active_evaluators(*run, n);
            EXPECT_EQ(run->active_evaluators.load(), n);
            last_value.store(n);
            std::this_thread::yield();
        }
    });

    constexpr int32_t step_count = 10000;
    constexpr int sweeps = 1000;
    step_fixture f(step_count, 97);
    placement_evaluator_t set;
    ASSERT_TRUE(create_placement_evaluator(set, f.setup(8)));
    ASSERT_EQ(set.context_count, 8);
    std::mt19937 rng(7);
    int32_t marked = 0;
    for (const test_step& s : f.steps)
        marked += s.mark;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        const member_grid_view_t m{sweep % 50, 0, 0, 200, -100, 100};
        set.current_placement = sweep;
        ASSERT_TRUE(register_placed_unit(set, static_cast<int32_t>(rng() % 100000), static_cast<int32_t>(rng() % 1500),
                                         &m, 1));
        ASSERT_EQ(run_evaluation_sweep(set), step_count);
        if (sweep % 100 == 0) {
            for (const test_step& s : f.steps) {
                if (s.mark) {
                    ASSERT_EQ(s.grid_columns_seen, set.grid.columns.count);
                }
            }
        }
    }
    int64_t fetched = 0;
    for (int32_t k = 0; k < 8; ++k)
        fetched += set.contexts[k].steps_fetched;
    EXPECT_EQ(fetched, int64_t{step_count} * sweeps);
    EXPECT_EQ(f.list.total, int64_t{step_count} * sweeps);
    int64_t processed = 0;
    for (const test_step& s : f.steps) {
        EXPECT_EQ(s.processed, s.mark * sweeps);
        processed += s.processed;
    }
    EXPECT_EQ(processed, int64_t{marked} * sweeps);
    free_placement_evaluator(set);

    sweeping.store(false);
    caller.join();
    g_reading_context = nullptr;
    int32_t active = 0;
    for (int32_t i = 0; i < run->task_count; ++i)
        active += run->tasks[i].entries.items[0].active;
    EXPECT_EQ(active, 4);  // untouched during the sweeps
    ASSERT_EQ(run_prepare(*run), 1);
    active = 0;
    for (int32_t i = 0; i < run->task_count; ++i)
        active += run->tasks[i].entries.items[0].active;
    EXPECT_EQ(active, last_value.load());
}

}  // namespace
