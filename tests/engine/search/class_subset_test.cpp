#include "engine/search/class_subset.h"

#include <gtest/gtest.h>

#include <vector>

#include "scripted_host.h"

using namespace qlk;
using qlk::test::make_result;
using qlk::test::ScriptedHost;

namespace {

struct Subset {
    ScriptedHost host;
    class_subset_search_t s;
    strategy_choice_t choices[choice_count];
    std::vector<search_result_t> owned;

    explicit Subset(int32_t classes = 3) : host(classes) {
        s.id = 1;
        s.context = &host;
        for (int k = 0; k < choice_count; ++k)
            s.choices[k] = &choices[k];
        host.times.min_run_time = 1;
        host.times.max_run_time = 11;
    }
    ~Subset() {
        for (search_result_t& r : owned)
            search_result_free(r);
    }
    void begin(std::vector<remaining_amount_t> remaining) {
        host.remaining = std::move(remaining);
        s.reset();
        ASSERT_EQ(s.prepare(), 1);
        s.set_run_sizes(9);
        s.start();
    }
    // A batch that delivers these results through the installed hooks.
    void batch_delivering(std::vector<search_result_t> results) {
        for (search_result_t& r : results)
            owned.push_back(r);
        const size_t first = owned.size() - results.size();
        const size_t count = results.size();
        host.script.push_back([this, first, count](ScriptedHost& h) {
            for (size_t k = 0; k < count; ++k)
                h.deliver(owned[first + k]);
            return true;
        });
    }
};

}  // namespace

TEST(ClassSubset, PlanSubsets) {
    struct Row {
        const char* name;
        std::vector<int64_t> remaining;
        std::vector<int32_t> prefixes;
        std::vector<double> shares;
    };
    const Row rows[] = {
        {"four quarters", {40, 30, 20, 10}, {1, 2, 3, 4}, {0.4, 0.7, 0.9, 1.0}},
        {"one class dominates", {90, 5, 5}, {1, 3}, {0.9, 1.0}},
        {"exact quarters", {25, 25, 25, 25}, {1, 2, 3, 4}, {0.25, 0.5, 0.75, 1.0}},
        {"one class", {7}, {1}, {1.0}},
        {"nothing remains", {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        subset_plan_t plans[subset_entry_count];
        const int32_t n = plan_subsets(r.remaining, plans);
        ASSERT_EQ(n, static_cast<int32_t>(r.prefixes.size()));
        for (int32_t k = 0; k < n; ++k) {
            EXPECT_EQ(plans[k].prefix, r.prefixes[static_cast<size_t>(k)]);
            EXPECT_DOUBLE_EQ(plans[k].share, r.shares[static_cast<size_t>(k)]);
        }
    }
}

TEST(ClassSubset, PrepareBuildsEntriesFromTheRemainingAmounts) {
    Subset t(3);
    t.host.placed = {{0, 100, 2, 4, 6}, {0, 300, 4, 8, 10}, {2, 50, 1, 1, 1}};
    t.host.table.rows.items[0].part_count = 2;
    t.begin({{1, 60}, {2, 30}, {0, 10}, {2, 0}, {9, 1000}});
    EXPECT_EQ(t.s.total_remaining, 100);
    EXPECT_DOUBLE_EQ(t.s.totals.items[0].area, 200);  // averaged over two parts
    EXPECT_DOUBLE_EQ(t.s.totals.items[0].kind_value, 8);
    EXPECT_DOUBLE_EQ(t.s.totals.items[2].area, 50);  // one part: a plain sum
    ASSERT_EQ(t.s.valid, 3);  // prefixes 1 (60 %), 2 (90 %), 3
    const std::vector<std::vector<int32_t>> classes = {{1}, {1, 2}, {1, 2, 0}};
    const double values[] = {1 + 10 * 0.6, 1 + 10 * 0.9, 11};
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const subset_entry_t& e = t.s.entries[k];
        EXPECT_EQ(std::vector<int32_t>(e.classes.items, e.classes.items + e.classes.count), classes[k]);
        EXPECT_EQ(e.mask.count, 3);
        for (int32_t c : classes[k])
            EXPECT_EQ(e.mask.items[c], 1);
        EXPECT_NEAR(e.value, values[k], 1e-12);
        EXPECT_EQ(e.attempt_limit, 10);
        EXPECT_EQ(e.length_bound, no_length_bound);
    }
    EXPECT_EQ(t.s.entries[0].mask.items[0], 0);
    EXPECT_EQ(t.s.work_budget, 1000);
}

TEST(ClassSubset, NoValidEntryProposesNothing) {
    Subset t(3);
    t.begin({});
    EXPECT_EQ(t.s.valid, 0);
    t.s.propose();
    for (const strategy_choice_t& c : t.choices)
        EXPECT_EQ(c.target, -1);
    t.s.current = 0;
    EXPECT_EQ(t.s.step(), 0);  // nothing to step
}

TEST(ClassSubset, ProposesUnrunEntriesFirst) {
    Subset t(2);
    t.begin({{0, 50}, {1, 50}});
    ASSERT_EQ(t.s.valid, 2);
    t.s.propose();
    EXPECT_EQ(t.choices[0].target, 0);
    EXPECT_DOUBLE_EQ(t.choices[0].budget, t.s.entries[0].value);
    EXPECT_EQ(t.choices[1].target, -1);
    EXPECT_EQ(t.choices[2].target, -1);
    t.s.enabled = 0;
    t.s.propose();
    EXPECT_EQ(t.choices[0].target, -1);
}

TEST(ClassSubset, StepImprovesCollectedResultsAndSetsTheBound) {
    Subset t(2);
    t.host.times.bound_mode = 1;
    t.host.times.base_efficiency = 0.3;
    t.host.base = make_result(480, 0.7, 1, 99);
    t.host.continue_answers = 1;
    t.begin({{0, 50}, {1, 50}});
    t.batch_delivering({make_result(500, 0.75, 1, 1)});  // collected
    search_result_t better = make_result(450, 0.8, 1, 2);
    better.area = 36000;
    t.batch_delivering({better});  // the improvement batch
    t.s.current = 0;
    ASSERT_EQ(t.s.step(), 1);
    const subset_entry_t& e = t.s.entries[0];
    EXPECT_EQ(t.host.fixed_mask, (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(t.host.applied.back().empty());  // factors back to 1.0
    EXPECT_EQ(t.host.batches[0].attempt_limit, -1);
    EXPECT_EQ(t.host.batches[0].work_budget, 1000);
    EXPECT_TRUE(t.host.mark.is_set());
    EXPECT_EQ(t.host.start_placement.values[0], 1);
    EXPECT_EQ(t.host.improvement_passes, 1);
    ASSERT_EQ(e.results.size(), 1);
    EXPECT_EQ(e.results.best()->further, 480);  // the base placement's length
    EXPECT_DOUBLE_EQ(e.penalty, 450.0 - 480.0);
    EXPECT_EQ(e.length_bound, 750);  // 36000 / ((0.8 - 0.3) x 100) + 30
    ASSERT_EQ(t.host.stored.size(), 1u);
    EXPECT_EQ(t.host.stored[0].tag_strategy, 1);
    EXPECT_EQ(t.host.stored[0].tag_node, 0);
    EXPECT_EQ(t.host.best.length, 450);  // the hook made it the current best
    EXPECT_EQ(t.host.best_notifications, 1);
    EXPECT_EQ(e.runs, 1);
    EXPECT_NEAR(e.value, 1000.0 / (100 * 450.0), 1e-12);
    EXPECT_DOUBLE_EQ(t.s.last_run_score, e.value);
}

TEST(ClassSubset, IncompleteRunsGetTheFullPenalty) {
    Subset t(2);
    t.host.base = make_result(300, 0.5, 0, 99);  // the improvement finds nothing
    t.host.best_len = 100;
    t.host.spread = 0.1;
    t.begin({{0, 50}, {1, 50}});
    t.batch_delivering({make_result(400, 0.5, 0, 1), make_result(350, 0.5, 0, 2)});
    t.s.current = 0;
    ASSERT_EQ(t.s.step(), 1);
    const subset_entry_t& e = t.s.entries[0];
    EXPECT_EQ(e.length_bound, 100);  // bound mode off: the best length
    EXPECT_EQ(t.host.start_placement.values[0], 2);  // improved from the best of the list
    EXPECT_DOUBLE_EQ(e.penalty, incomplete_penalty);
    EXPECT_GT(e.value, 0.0);
    EXPECT_LT(e.value, 1e-6);
    // At or below T2 (best - s) after its first run: never proposed again.
    t.host.band_from(0.5);
    t.s.propose();
    EXPECT_EQ(t.choices[0].target, 1);  // the other entry, not yet run
    EXPECT_EQ(t.choices[2].target, -1);
    t.s.entries[0].value = 0.45;  // above T2 = 0.4: proposed by load
    t.s.propose();
    EXPECT_EQ(t.choices[2].target, 0);
    EXPECT_DOUBLE_EQ(t.choices[2].budget, run_budget_for_score(t.host.band, t.host.times, 0.45));
}

TEST(ClassSubset, EmptyEntryListLeavesPenaltyAndBound) {
    Subset t(2);
    t.host.times.bound_mode = 1;
    t.host.base = make_result(300, 0.5, 1, 99);  // complete: the base copy makes the best complete
    t.begin({{0, 50}, {1, 50}});
    t.s.entries[0].penalty = 5;
    t.s.entries[0].length_bound = 1234;
    t.batch_delivering({make_result(4000, 0.5, 0, 1)});  // beyond the bound: listed only
    t.s.current = 0;
    ASSERT_EQ(t.s.step(), 1);
    const subset_entry_t& e = t.s.entries[0];
    EXPECT_EQ(e.results.size(), 0);
    EXPECT_DOUBLE_EQ(e.penalty, 0.0);
    EXPECT_EQ(e.length_bound, 1234);
    ASSERT_NE(t.s.results.best(), nullptr);
    EXPECT_EQ(t.s.results.best()->values[0], 99);
    // m = (300 + (4000 + 0)) / 2
    EXPECT_NEAR(e.value, 1000.0 / (100 * 2150.0), 1e-12);
}

TEST(ClassSubset, ResetClearsEntries) {
    Subset t(2);
    t.begin({{0, 50}, {1, 50}});
    t.s.entries[0].runs = 3;
    t.s.entries[0].penalty = 9;
    t.host.enabled = 0;
    t.s.reset();
    EXPECT_EQ(t.s.valid, 0);
    EXPECT_EQ(t.s.entries[0].runs, 0);
    EXPECT_EQ(t.s.entries[0].length_bound, no_length_bound);
    EXPECT_DOUBLE_EQ(t.s.entries[0].penalty, 0.0);
    EXPECT_EQ(t.s.enabled, 0);
    EXPECT_EQ(t.s.current, -1);
}
