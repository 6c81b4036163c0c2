#include "engine/search/factor_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "scripted_host.h"

using namespace qlk;
using qlk::test::ScriptedHost;

namespace {

struct Tree {
    ScriptedHost host;
    factor_tree_t tree;
    strategy_choice_t choices[choice_count];

    explicit Tree(int32_t classes) : host(classes) {
        tree.id = 0;
        tree.context = &host;
        for (int k = 0; k < choice_count; ++k)
            tree.choices[k] = &choices[k];
        for (int32_t c = 0; c < classes; ++c)
            host.kinds.push_back({c, 2.0 + c, 1, 2.0 + c});
        host.score = 0.5;
    }
    void begin(int32_t runs = 8) {
        tree.reset();
        ASSERT_EQ(tree.prepare(), 1);
        tree.set_run_sizes(runs);
        tree.start();
    }
    const factor_node_t& node(int32_t id) const { return tree.nodes.items[id]; }
    int32_t root() const { return tree.roots.items[tree.roots.count - 1]; }
    // Steps a node with the given run score.
    int step(int32_t node, double score) {
        host.score = score;
        tree.current = node;
        return tree.step();
    }
};

}  // namespace

TEST(FactorTree, RunSizeTable) {
    struct Row { const char* name; int32_t runs; int32_t keep; int32_t q, r, s; };
    const Row rows[] = {
        {"8 runs", 8, 1000, 8, 1, 1},
        {"9 runs", 9, 1000, 10, 2, 2},
        {"16 runs", 16, 1000, 18, 3, 2},
        {"39 runs", 39, 1000, 43, 4, 3},
        {"50 runs", 50, 1000, 55, 4, 3},
        {"100 runs", 100, 1000, 107, 8, 3},
        {"1000 runs", 1000, 2000, 1055, 10, 3},
        {"a keep size below Q lowers Q", 50, 40, 40, 3, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const run_sizes_t s = run_size_table(r.runs, r.keep);
        EXPECT_EQ(s.final_size, r.q);
        EXPECT_EQ(s.calibration_size, r.r);
        EXPECT_EQ(s.calibration_passes, r.s);
    }
}

TEST(FactorTree, RunBudgetForScore) {
    score_bands_t b;  // B = 0.5, s = 1
    b.best = 0.5;
    b.limit[0] = 0.2;
    b.limit[1] = -0.1;
    b.limit[2] = -0.5;
    b.width[0] = 0.3;
    b.width[1] = 0.3;
    b.width[2] = 0.4;
    run_time_settings_t t;
    t.min_run_time = 1;
    t.max_run_time = 10;
    t.band_run_time[0] = 8;
    t.band_run_time[1] = 4;
    t.band_run_time[2] = 2;
    struct Row { const char* name; double e; double min_time; double budget; };
    const Row rows[] = {
        {"band 0 at the best", 0.5, 1, 10},
        {"band 1", 0.05, 1, 6},
        {"band 2", -0.3, 1, 3},
        {"just above T2", -0.49, 1, 2.05},
        {"raised to the minimum run time", -0.3, 5, 5},
        {"at T2", -0.5, 1, 0.5},
        {"below T2", -3, 4, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        t.min_run_time = r.min_time;
        EXPECT_NEAR(run_budget_for_score(b, t, r.e), r.budget, 1e-9);
    }
}

TEST(FactorTree, OneClassNeverExpands) {
    Tree t(1);
    t.begin();
    const int32_t root = t.root();
    EXPECT_EQ(t.node(root).child_count, 0);
    EXPECT_EQ(t.node(root).runs, 1);
    EXPECT_EQ(t.tree.top_score, 0);
    EXPECT_EQ(t.host.current_strategy, 0);
    EXPECT_EQ(t.host.current_node, root);
    for (int k = 0; k < 3; ++k) {
        t.tree.propose();
        EXPECT_EQ(t.choices[0].target, -1);
        EXPECT_EQ(t.choices[1].target, -1);
        EXPECT_EQ(t.choices[2].target, root);
        ASSERT_EQ(t.step(root, 0.6), 1);
    }
    EXPECT_EQ(t.node(root).child_count, 0);
    EXPECT_EQ(t.tree.group_count(), 1);
}

TEST(FactorTree, CandidateBelowFloorGivesNoChildren) {
    Tree t(2);
    t.host.set_candidates({{0, 1, 1.5, 0.0009, 1, 0}, {1, 0, 0.7, 0.5, 1, 0}});
    t.begin();
    EXPECT_EQ(t.node(t.root()).child_count, 0);
    t.tree.propose();
    EXPECT_EQ(t.choices[0].target, -1);
}

TEST(FactorTree, ExpandMakesOneChildPerAllowedCandidate) {
    Tree t(2);
    t.host.set_ratio(0, 1, 1.25);
    t.host.set_ratio(1, 0, 0.5);
    t.host.set_candidates({{0, 1, 1.25, 0.5, 1, 0}, {1, 0, 0.5, 0.25, 0, 0}, {1, 0, 0.9, 0.0005, 0, 0}});
    t.begin();
    const factor_node_t& root = t.node(t.root());
    ASSERT_EQ(root.child_count, 2);  // the third candidate lies below the floor
    const factor_node_t& a = t.node(root.first_child);
    const factor_node_t& b = t.node(root.first_child + 1);
    EXPECT_EQ(a.candidate_score, 500000);
    EXPECT_EQ(a.factor, 1250000);
    EXPECT_EQ(a.depth, 0);
    EXPECT_EQ(a.parent, t.root());
    EXPECT_EQ(a.owner_id, 7);
    EXPECT_DOUBLE_EQ(a.priority, 0.005 * 1.5);
    EXPECT_DOUBLE_EQ(a.mean, 0.5 + a.priority);
    EXPECT_DOUBLE_EQ(b.priority, 0.5 * 0.005 * 1.5);
    EXPECT_EQ(t.tree.top_score, 500000);
    // The child's picture: row 0 divided by 1.25, column 0 multiplied by it.
    const int32_t* r = t.tree.ratios_of(root.first_child);
    EXPECT_EQ(r[0 * 2 + 0], 1000000);
    EXPECT_EQ(r[0 * 2 + 1], 1000000);
    EXPECT_EQ(r[1 * 2 + 0], 625000);
    EXPECT_EQ(t.tree.bytes_of(t.root())[1], 0);  // 1.25 is above the band
    EXPECT_EQ(t.tree.bytes_of(root.first_child)[1], 1);
    EXPECT_EQ(t.tree.bytes_of(root.first_child)[2], 2);
    const std::span<adjust_candidate_t* const> c = t.host.table.candidates();
    EXPECT_EQ(c[0]->allowed, 1);
    EXPECT_EQ(c[1]->allowed, 1);
}

TEST(FactorTree, SiblingsNeverShareADuplicateGroup) {
    Tree t(3);
    // Both adjustments scale class 0 by 2: equal pictures, same parent.
    t.host.set_candidates({{0, 1, 2.0, 0.5, 1, 0}, {0, 2, 2.0, 0.4, 1, 0}});
    t.begin();
    const factor_node_t& root = t.node(t.root());
    ASSERT_EQ(root.child_count, 2);
    const int32_t a = root.first_child;
    const int32_t b = a + 1;
    EXPECT_EQ(std::memcmp(t.tree.bytes_of(a), t.tree.bytes_of(b), 9), 0);
    EXPECT_NE(t.node(a).group, t.node(b).group);
    // A's first run gives it the measured picture (all balanced) and one
    // child, the (0, 2) adjustment: the same picture as B, reached along
    // another path, so it joins B's group.
    t.tree.current = a;
    t.tree.evaluate();
    ASSERT_EQ(t.node(a).child_count, 1);
    const int32_t a1 = t.node(a).first_child;
    EXPECT_EQ(t.node(a1).class_j, 2);
    EXPECT_EQ(t.node(a1).group, t.node(b).group);
}

TEST(FactorTree, CalibrationInBandKeepsTheChainWeights) {
    Tree t(2);
    t.host.set_candidates({{0, 1, 1.5, 0.5, 1, 0}});
    t.begin(9);  // Q 10, R 2, S 2
    const int32_t child = t.node(t.root()).first_child;
    ASSERT_GE(child, 0);
    t.host.batches.clear();
    ASSERT_EQ(t.step(child, 0.55), 1);
    ASSERT_EQ(t.host.batches.size(), 2u);  // one calibration batch, then the run
    EXPECT_EQ(t.host.batches[0].statistics, 1);
    EXPECT_EQ(t.host.batches[0].attempt_limit, 2);
    EXPECT_EQ(t.host.batches[0].score_sampling, 0);
    EXPECT_EQ(t.host.batches[0].work_budget, 0);
    EXPECT_EQ(t.host.batches[1].attempt_limit, 10);
    EXPECT_EQ(t.host.batches[1].score_sampling, 1);
    EXPECT_DOUBLE_EQ(t.host.kinds[0].factor, 1.5);
    EXPECT_DOUBLE_EQ(t.host.kinds[0].weight, 3.0);
    EXPECT_DOUBLE_EQ(t.host.kinds[1].factor, 1.0);
    EXPECT_EQ(t.node(child).factor, 1500000);
    EXPECT_EQ(t.node(child).runs, 1);
    EXPECT_DOUBLE_EQ(t.node(child).mean, 0.55);
}

TEST(FactorTree, CalibrationOutOfBandScalesTheClass) {
    Tree t(2);
    t.host.set_candidates({{0, 1, 1.5, 0.5, 1, 0}});
    t.begin(9);
    const int32_t child = t.node(t.root()).first_child;
    t.host.set_ratio(0, 1, 2.0);
    t.host.script.push_back([](ScriptedHost&) { return true; });  // measures 2.0
    t.host.script.push_back([](ScriptedHost& h) {
        h.set_ratio(0, 1, 1.01);  // the second pass lands in the band
        return true;
    });
    ASSERT_EQ(t.step(child, 0.55), 1);
    EXPECT_EQ(t.host.batches.size(), 3u);  // two calibration passes, then the run
    EXPECT_DOUBLE_EQ(t.host.kinds[0].factor, 3.0);
    EXPECT_DOUBLE_EQ(t.host.kinds[0].weight, 6.0);
    EXPECT_EQ(t.node(child).factor, 3000000);
}

TEST(FactorTree, LaterRunsUseTheWorkBudget) {
    Tree t(2);
    t.host.set_candidates({{0, 1, 1.5, 0.5, 1, 0}});
    t.begin();
    const int32_t child = t.node(t.root()).first_child;
    ASSERT_EQ(t.step(child, 0.6), 1);
    t.host.batches.clear();
    ASSERT_EQ(t.step(child, 0.4), 1);
    ASSERT_EQ(t.host.batches.size(), 1u);
    EXPECT_EQ(t.host.batches[0].attempt_limit, -1);
    EXPECT_EQ(t.host.batches[0].work_budget, 1000);
    EXPECT_EQ(t.host.batches[0].statistics, 0);
    EXPECT_EQ(t.node(child).runs, 2);
    EXPECT_DOUBLE_EQ(t.node(child).mean, 0.5);
    EXPECT_EQ(t.host.applied.back(), (std::vector<double>{1.5, 1.0}));
}

TEST(FactorTree, FailedBatchEndsTheStep) {
    Tree t(2);
    t.host.set_candidates({{0, 1, 1.5, 0.5, 1, 0}});
    t.begin();
    const int32_t child = t.node(t.root()).first_child;
    t.host.script.push_back([](ScriptedHost&) { return false; });
    EXPECT_EQ(t.step(child, 0.6), 0);
    EXPECT_EQ(t.node(child).runs, 0);
}

TEST(FactorTree, ChainFactorsMultiplyAlongTheAncestors) {
    Tree t(3);
    t.host.set_candidates({{0, 1, 1.5, 0.5, 1, 0}, {2, 1, 0.75, 0.4, 1, 0}});
    t.begin();
    const int32_t a = t.node(t.root()).first_child;  // class 0 x 1.5
    ASSERT_EQ(t.step(a, 0.7), 1);
    ASSERT_EQ(t.node(a).child_count, 1);  // (0, 1) is a's own pair
    const int32_t a1 = t.node(a).first_child;  // class 2 x 0.75 below a
    ASSERT_EQ(t.step(a1, 0.8), 1);
    EXPECT_EQ(t.host.applied.back(), (std::vector<double>{1.5, 1.0, 0.75}));
    EXPECT_DOUBLE_EQ(t.host.kinds[2].weight, 4.0 * 0.75);
    EXPECT_EQ(t.node(a1).depth, 1);
}

TEST(FactorTree, WorseThanAnAncestorByTheMarginDoesNotExpand) {
    Tree t(3);
    t.host.set_candidates({{0, 1, 1.5, 0.5, 1, 0}, {0, 2, 1.5, 0.4, 1, 0}});
    t.begin();
    const int32_t a = t.node(t.root()).first_child;
    ASSERT_EQ(t.step(a, 0.3), 1);  // root 0.5, margin 0.005
    EXPECT_EQ(t.node(a).child_count, 0);
    EXPECT_DOUBLE_EQ(t.tree.best_ancestor, 0.5);
    const int32_t b = a + 1;
    ASSERT_EQ(t.step(b, 0.6), 1);
    // (0, 2) is b's own pair. Sibling a ran worse than the root, but the walk
    // meets only b's group and its ancestors' groups, so (0, 1) stays open.
    EXPECT_EQ(t.node(b).child_count, 1);
}

TEST(FactorTree, TopScoreZeroGivesTheMaximumRunTime) {
    Tree t(2);
    t.begin();  // no candidates: the first root stays without children
    EXPECT_EQ(t.tree.top_score, 0);
    t.host.set_candidates({{0, 1, 1.5, 0.25, 1, 0}});
    t.tree.start();  // a second root, expanded
    ASSERT_EQ(t.tree.roots.count, 2);
    EXPECT_EQ(t.tree.top_score, 0);
    t.tree.propose();
    ASSERT_GE(t.choices[0].target, 0);
    EXPECT_DOUBLE_EQ(t.choices[0].budget, t.host.times.max_run_time);
}

TEST(FactorTree, ProposalsFollowScoresAndLoads) {
    Tree t(3);
    t.host.times.min_run_time = 1;
    t.host.times.max_run_time = 10;
    t.host.set_candidates({{0, 1, 1.5, 0.5, 1, 0}, {0, 2, 1.7, 0.25, 1, 0}});
    t.begin();
    const int32_t a = t.node(t.root()).first_child;
    const int32_t b = a + 1;
    t.tree.propose();
    EXPECT_EQ(t.choices[0].target, a);  // the highest candidate score
    EXPECT_DOUBLE_EQ(t.choices[0].budget, 10.0);
    EXPECT_EQ(t.choices[2].target, t.root());
    ASSERT_EQ(t.step(a, 0.2), 1);  // a is run: its group drops out of choice 0
    t.tree.propose();
    EXPECT_EQ(t.choices[0].target, b);
    EXPECT_DOUBLE_EQ(t.choices[0].budget, 0.5 * 0.7 * 10 + 3);
    // Root 0.5 and a 0.2: a lies below M - margin and is ignored.
    EXPECT_EQ(t.choices[2].target, t.root());
    t.tree.enabled = 0;
    t.tree.propose();
    for (const strategy_choice_t& c : t.choices)
        EXPECT_EQ(c.target, -1);
}

TEST(FactorTree, ResetClearsTheTree) {
    Tree t(2);
    t.host.set_candidates({{0, 1, 1.5, 0.5, 1, 0}});
    t.begin();
    t.host.kinds[0].factor = 9;
    t.host.enabled = 0;
    t.tree.reset();
    EXPECT_EQ(t.tree.nodes.count, 0);
    EXPECT_EQ(t.tree.roots.count, 0);
    EXPECT_EQ(t.tree.group_count(), 0);
    EXPECT_EQ(t.tree.current, -1);
    EXPECT_EQ(t.tree.enabled, 0);
    EXPECT_DOUBLE_EQ(t.host.kinds[0].factor, 1.0);
    EXPECT_TRUE(t.host.applied.back().empty());
}

TEST(FactorTree, FirstRunWaitsForTheLateDeadlineMark) {
    Tree t(2);
    t.host.set_candidates({{0, 1, 1.5, 0.5, 1, 0}});
    t.begin();
    const int32_t child = t.node(t.root()).first_child;
    const auto now = std::chrono::steady_clock::now();
    t.host.deadlines = {now + std::chrono::seconds(60), now + std::chrono::seconds(90)};
    std::thread clearer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        t.host.mark.clear();
    });
    ASSERT_EQ(t.step(child, 0.6), 1);
    clearer.join();
    EXPECT_FALSE(t.host.mark.is_set());
    EXPECT_LT(std::chrono::steady_clock::now() - now, std::chrono::seconds(30));
}

TEST(FactorTree, StopEndsTheWait) {
    late_deadline_mark_t mark;
    std::atomic<bool> stop{false};
    mark.set();
    const auto now = std::chrono::steady_clock::now();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        stop = true;
        mark.wake();
    });
    mark.wait_cleared(now + std::chrono::seconds(60), stop);
    stopper.join();
    EXPECT_TRUE(mark.is_set());
    EXPECT_LT(std::chrono::steady_clock::now() - now, std::chrono::seconds(30));
    // A deadline already passed returns at once.
    mark.wait_cleared(now, stop);
}

TEST(FactorTree, WalkReachesAncestorsOfDuplicates) {
    Tree t(3);
    t.host.set_candidates({{0, 1, 2.0, 0.5, 1, 0}, {0, 2, 2.0, 0.4, 1, 0}});
    t.begin();
    const int32_t a = t.node(t.root()).first_child;  // (0, 1)
    const int32_t b = a + 1;                          // (0, 2)
    ASSERT_EQ(t.step(a, 0.6), 1);
    const int32_t a1 = t.node(a).first_child;  // (0, 2) below a: b's picture
    ASSERT_GE(a1, 0);
    ASSERT_EQ(t.node(a1).group, t.node(b).group);
    ASSERT_EQ(t.step(a, 0.0), 1);  // a falls to 0.3, below the root by more than the margin
    // b's first run: through its duplicate a1 the walk meets a, whose fall
    // masks (0, 1); (0, 2) is b's own pair, so nothing is left to try.
    ASSERT_EQ(t.step(b, 0.6), 1);
    EXPECT_DOUBLE_EQ(t.tree.best_ancestor, 0.5);
    EXPECT_EQ(t.node(b).child_count, 0);
    EXPECT_EQ(t.host.table.candidates()[0]->allowed, 0);
}

TEST(FactorTree, WithoutTheFallTheSamePairStaysOpen) {
    Tree t(3);
    t.host.set_candidates({{0, 1, 2.0, 0.5, 1, 0}, {0, 2, 2.0, 0.4, 1, 0}});
    t.begin();
    const int32_t a = t.node(t.root()).first_child;
    const int32_t b = a + 1;
    ASSERT_EQ(t.step(a, 0.6), 1);
    ASSERT_EQ(t.step(b, 0.6), 1);
    EXPECT_EQ(t.node(b).child_count, 1);
    EXPECT_EQ(t.node(t.node(b).first_child).class_j, 1);
}
