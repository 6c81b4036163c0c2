#include "engine/search/pair_precompute.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "../geometry/esicup_shapes.h"
#include "engine/geometry/loop_chains.h"
#include "pair_fixture.h"

using namespace qlk;

namespace {

constexpr int32_t max_units = 64;
std::atomic<int32_t> g_builds[max_units + 1][max_units + 1];
std::mutex g_threads_lock;
std::set<pthread_t> g_threads;

void reset_builds() {
    for (auto& row : g_builds)
        for (auto& c : row)
            c = 0;
    std::lock_guard<std::mutex> lock(g_threads_lock);
    g_threads.clear();
}

// A result whose size grows with the pair's unit numbers, so every pair's
// size is told apart.
std::unique_ptr<pair_result_t> sized_build(pair_builder_t& b) {
    g_builds[b.a->table_index][b.b->table_index].fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(g_threads_lock);
        g_threads.insert(pthread_self());
    }
    auto r = std::make_unique<pair_result_t>();
    r->built = 1;
    r->lanes.reserve(static_cast<size_t>(b.a->table_index * 7 + b.b->table_index));
    return r;
}

std::unique_ptr<pair_result_t> failing_build(pair_builder_t&) { return nullptr; }

uint64_t expected_size(int32_t a, int32_t b) {
    pair_result_t r;
    r.lanes.reserve(static_cast<size_t>(a * 7 + b));
    return pair_result_size(r);
}

// Units with given shapes; `fixed` units get an instance entry of one angle.
struct Groups {
    Groups(std::vector<int32_t> shapes, std::vector<int32_t> fixed = {}) {
        for (size_t i = 0; i < shapes.size(); ++i) {
            owned.push_back(std::make_unique<placement_unit_t>());
            pc.units.push_back(owned.back().get());
            pc.unit_shape.push_back(shapes[i]);
            pc.unit_class.push_back(static_cast<int32_t>(i));
            precompute_instance_t e;
            e.unit = static_cast<int32_t>(i);
            e.orientation[0] = 0;
            e.orientation[1] = 900000u << 3;
            pc.instances.push_back(e);
        }
        for (int32_t f : fixed)
            pc.instances[static_cast<size_t>(f)].orientation[1] = 0;
        pair_result_table_setup(table, pc.units, &extra);
        pc.pair_results = &table;
    }
    // Runs the operation on `processors` threads with `build`.
    void run(int32_t processors, pair_build_fn build = sized_build) {
        pair_builder_t prototype;
        prototype.build = build;
        precompute_on_threads(pc, processors, prototype);
    }
    std::vector<int32_t> cleared() const {
        std::vector<int32_t> out;
        for (size_t i = 0; i < owned.size(); ++i)
            if (!owned[i]->precompute)
                out.push_back(static_cast<int32_t>(i));
        return out;
    }
    std::vector<std::unique_ptr<placement_unit_t>> owned;
    placement_unit_t extra;
    pair_result_table_t table;
    pair_precompute_t pc;
};

shape_group_t group_with_share(double share) {
    shape_group_t g;
    g.share = share;
    return g;
}

}  // namespace

TEST(PairPrecompute, LevelsFromTheShares) {
    struct Case {
        std::vector<double> shares;
        std::vector<int32_t> levels;  // in ascending share order
    };
    const Case cases[] = {
        {{0.5, 0.3, 0.2}, {4, 3, 1}},           // D 0.3, L 4
        {{1.0}, {1}},                           // one group
        {{0.25, 0.25, 0.25, 0.25}, {1, 1, 1, 1}},  // D 0: L 1
        {{0.1, 0.1005, 0.8}, {8, 8, 1}},        // within 0.001 of the least
        {{0.4, 0.6}, {3, 1}},
    };
    for (const Case& c : cases) {
        std::vector<shape_group_t> groups;
        for (double s : c.shares)
            groups.push_back(group_with_share(s));
        assign_group_levels(groups);
        ASSERT_EQ(groups.size(), c.levels.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].level, c.levels[i]) << "share " << groups[i].share;
            EXPECT_EQ(groups[i].remaining, groups[i].level);
            if (i > 0) {
                EXPECT_LE(groups[i - 1].share, groups[i].share);
            }
        }
    }
}

TEST(PairPrecompute, ThresholdBatchAndBudget) {
    const std::pair<int32_t, int32_t> thresholds[] = {{1, 75}, {2, 100}, {3, 100}, {4, 125}, {5, 125},
                                                      {6, 150}, {7, 150}, {8, 200}, {32, 200}};
    for (auto [p, t] : thresholds)
        EXPECT_EQ(precompute_group_threshold(p), t) << p;
    EXPECT_EQ(precompute_batch_size(10, 4), 14);
    EXPECT_EQ(precompute_batch_size(1000, 8), 100);
    EXPECT_EQ(precompute_batch_size(1, 1), 2);
    EXPECT_EQ(precompute_batch_size(0, 8), 1);

    const int64_t gib = int64_t{1} << 30;
    EXPECT_EQ(precompute_budget(false, 8 * gib), 0);
    EXPECT_EQ(precompute_budget(true, 8 * gib), precompute_memory_cap - precompute_memory_reserve);
    EXPECT_EQ(precompute_budget(true, gib), gib - precompute_memory_reserve);
    EXPECT_EQ(precompute_budget(true, 100 << 20), 0);
}

TEST(PairPrecompute, GroupsByShapeAndEqualShapesFixedUnitsFirst) {
    Groups s({0, 0, 1, 0, 2, -1, -1}, {1});
    equal_shape_record_t eq;
    eq.entry_a = 2;
    eq.entry_b = 1;
    s.pc.equal_shapes.push_back(eq);
    s.pc.budget_override = INT64_MAX;
    s.run(1);
    ASSERT_EQ(s.pc.groups.size(), 4u);  // units without a shape stand alone
    std::map<int32_t, const shape_group_t*> by_rep;
    for (const shape_group_t& g : s.pc.groups)
        by_rep[g.representative()] = &g;
    ASSERT_TRUE(by_rep.count(1));
    const shape_group_t& zero = *by_rep[1];  // the fixed unit leads
    EXPECT_EQ(zero.first, std::vector<int32_t>({1}));
    EXPECT_EQ(zero.second, std::vector<int32_t>({0, 3}));
    EXPECT_EQ(zero.n, 3);
    ASSERT_TRUE(by_rep.count(2));
    EXPECT_EQ(by_rep[2]->second, std::vector<int32_t>({2, 4}));
    EXPECT_TRUE(by_rep.count(5) && by_rep.count(6));
    EXPECT_DOUBLE_EQ(zero.share, 3.0 / 7.0);
    EXPECT_DOUBLE_EQ(by_rep[5]->share, 0.0);  // entries of no shape are not counted
    EXPECT_EQ(s.pc.all_pairs, 1);
    EXPECT_EQ(s.pc.width, 4);
}

TEST(PairPrecompute, OneProcessorBuildsEveryGroupPairOnTheCaller) {
    reset_builds();
    Groups s({0, 1, 1, 2, 3});
    s.pc.budget_override = INT64_MAX;
    s.run(1);
    {
        std::lock_guard<std::mutex> lock(g_threads_lock);
        EXPECT_EQ(g_threads, std::set<pthread_t>({pthread_self()}));
    }
    ASSERT_EQ(s.pc.groups.size(), 4u);
    auto number = [&s](size_t g) {
        return s.pc.units[static_cast<size_t>(s.pc.groups[g].representative())]->table_index;
    };
    for (size_t i = 0; i < s.pc.groups.size(); ++i)
        for (size_t j = 0; j < s.pc.groups.size(); ++j) {
            // Pairs go row by row with i <= j, built as (rep i, rep j) once;
            // the size also stands at (j, i).
            const int32_t a = number(std::min(i, j)), b = number(std::max(i, j));
            EXPECT_EQ(s.pc.groups[i].sizes[static_cast<size_t>(s.pc.groups[j].class_index)].load(),
                      static_cast<int64_t>(expected_size(a, b)));
            EXPECT_EQ(g_builds[a][b].load(), 1) << i << "," << j;
            if (a != b) {
                EXPECT_EQ(g_builds[b][a].load(), 0) << i << "," << j;
            }
        }
    EXPECT_EQ(s.pc.estimate, precompute_estimate(s.pc));
    EXPECT_TRUE(s.cleared().empty());
}

TEST(PairPrecompute, NothingToDoWhenEveryUnitIsFixed) {
    reset_builds();
    Groups s({0, 0, 1}, {0, 1, 2});
    s.pc.budget_override = 0;
    s.run(2);
    for (auto& row : g_builds)
        for (auto& c : row)
            EXPECT_EQ(c.load(), 0);
    EXPECT_TRUE(s.cleared().empty());
}

TEST(PairPrecompute, BudgetZeroThinsUntilNoGroupCanGive) {
    // Group of shape 0: one fixed unit and three free ones; shape 1 only
    // fixed units, which never give; shape 2 free units.
    Groups s({0, 0, 0, 0, 1, 1, 2, 2}, {0, 4, 5});
    s.pc.budget_override = 0;
    s.run(3);
    ASSERT_EQ(s.pc.failed.load(), 0);
    for (const shape_group_t& g : s.pc.groups)
        EXPECT_EQ(g.n, static_cast<int32_t>(g.first.size()));
    EXPECT_EQ(s.cleared(), std::vector<int32_t>({1, 2, 3, 6, 7}));
    // The running estimate agrees with one recomputed from the final counts.
    EXPECT_EQ(s.pc.estimate, precompute_estimate(s.pc));
}

TEST(PairPrecompute, ThinningStopsOnceTheEstimateFitsAndLevelsPace) {
    Groups s({0, 0, 0, 0, 0, 0, 1, 1, 1, 2});
    s.pc.budget_override = INT64_MAX;
    s.run(1);
    const int64_t full = s.pc.estimate;
    ASSERT_GT(full, 0);
    // Just under the full estimate: one unit given suffices.
    for (const int64_t budget : {full - 1, full / 2, full / 5}) {
        SCOPED_TRACE(budget);
        for (shape_group_t& g : s.pc.groups) {
            g.n = static_cast<int32_t>(g.first.size() + g.second.size());
            g.remaining = g.level;
        }
        s.pc.budget = budget;
        s.pc.estimate = precompute_estimate(s.pc);
        thin_precompute_groups(s.pc);
        EXPECT_LT(s.pc.estimate, budget);
        EXPECT_EQ(s.pc.estimate, precompute_estimate(s.pc));
    }
    // The commonest shape (level 1) gives one unit a walk; the rarest group
    // (level L) may give up to L.
    EXPECT_EQ(s.pc.groups.back().level, 1);
    EXPECT_GT(s.pc.groups.front().level, 1);
}

TEST(PairPrecompute, EstimateCountsOrderedPairsAndTheMargin) {
    Groups s({0, 1});
    s.pc.groups.resize(2);
    s.pc.width = 2;
    const int64_t sizes[2][2] = {{10, 20}, {20, 30}};
    for (int g = 0; g < 2; ++g) {
        s.pc.groups[static_cast<size_t>(g)].class_index = g;
        s.pc.groups[static_cast<size_t>(g)].sizes = std::make_unique<std::atomic<int64_t>[]>(2);
        for (int k = 0; k < 2; ++k)
            s.pc.groups[static_cast<size_t>(g)].sizes[static_cast<size_t>(k)] = sizes[g][k];
    }
    s.pc.groups[0].n = 2;
    s.pc.groups[1].n = 3;
    s.pc.all_pairs = 1;
    EXPECT_EQ(precompute_estimate(s.pc), 4 * 10 + 2 * 3 * 2 * 20 + 9 * 30);
    s.pc.all_pairs = 0;
    EXPECT_EQ(precompute_estimate(s.pc), 605);
}

TEST(PairPrecompute, UnflaggingRepeatsWithTheSameSeedAndSkipsEmptyLists) {
    auto unflag = [] {
        Groups s(std::vector<int32_t>(13, 0), {10, 11, 12});
        s.pc.groups.resize(2);
        shape_group_t& g = s.pc.groups[0];
        for (int32_t u = 0; u < 10; ++u)
            g.second.push_back(u);
        g.n = 7;  // three to clear
        shape_group_t& fixed = s.pc.groups[1];
        fixed.first = {10, 11, 12};
        fixed.n = 1;  // k 2 but no second list to draw from
        unflag_thinned_units(s.pc);
        return s.cleared();
    };
    const std::vector<int32_t> once = unflag();
    EXPECT_EQ(once.size(), 3u);
    for (int32_t u : once)
        EXPECT_LT(u, 10);
    EXPECT_EQ(unflag(), once);
}

TEST(PairPrecompute, AFailedPairStopsEarlyAndThinsNothing) {
    Groups s({0, 0, 1, 1});
    s.pc.budget_override = 0;
    s.run(2, failing_build);
    EXPECT_EQ(s.pc.failed.load(), 1);
    EXPECT_TRUE(s.cleared().empty());
}

TEST(PairPrecompute, RunOnATableSetsTheFlagAndFillsThePairs) {
    reset_builds();
    placement_table_t t;
    placement_table_create(t);
    pair_result_table_t pairs;
    t.pair_results = &pairs;
    for (int i = 0; i < 3; ++i)
        t.units.push_back(std::make_unique<placement_unit_t>());
    std::vector<placement_unit_t*> units;
    for (auto& u : t.units)
        units.push_back(u.get());
    pair_result_table_setup(pairs, units, &t.scratch_unit);
    t.precompute_flag = 0;
    pair_builder_t prototype;
    prototype.build = sized_build;
    for (int32_t processors : {1, 3}) {
        precompute_processors_for_test = processors;
        pair_result_table_free_all(pairs);
        run_pair_precompute(t, prototype);
        EXPECT_EQ(placement_table_ready(t), 1);
        // Units without shapes form a group each: every ordered pair with
        // a <= b in group order is stored.
        for (int32_t a = 1; a <= 3; ++a)
            for (int32_t b = a; b <= 3; ++b)
                EXPECT_NE(find_pair_result(pairs, a, b), nullptr) << a << "," << b;
    }
    precompute_processors_for_test = 0;
    pair_result_table_clear(pairs);
    placement_table_destroy(t);
}

// The operation on the public instances: eight threads give what one
// thread gives, and each group pair is built once.
TEST(PairPrecomputeStress, EightThreadsMatchOneOnThePublicInstances) {
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        const auto shapes = esicup::load_shapes(esicup::data_dir() / (std::string(name) + ".json"), 100.0);
        ASSERT_GE(shapes.size(), 3u);
        pair_test::World w;
        const size_t kinds = std::min<size_t>(shapes.size(), 6);
        for (size_t i = 0; i < kinds; ++i)
            w.add_part(shapes[i]);
        w.finish_parts();
        w.cache.lock_enabled = true;
        w.cache.owner.shared = true;
        w.relation("0o0");
        pair_builder_t prototype;
        w.init_builder(prototype);
        // Units: each shape once, the first shapes twice more (free), one
        // copy fixed.
        std::vector<int32_t> unit_shape;
        for (size_t i = 0; i < kinds; ++i)
            for (size_t c = 0; c < (i < 3 ? 3u : 1u); ++c) {
                w.unit({pair_test::World::member(static_cast<int32_t>(i))});
                unit_shape.push_back(static_cast<int32_t>(i));
            }
        const std::vector<placement_unit_t*> units = w.unit_pointers();

        struct Outcome {
            std::vector<std::vector<int64_t>> sizes;
            int64_t estimate = 0;
            std::vector<int32_t> cleared;
        };
        int64_t budget = -1;
        auto run = [&](int32_t processors) {
            reset_builds();
            for (placement_unit_t* u : units)
                u->precompute = 1;
            pair_result_table_t table;
            pair_result_table_setup(table, units, nullptr);
            pair_precompute_t pc;
            pc.units = units;
            pc.unit_shape = unit_shape;
            for (size_t i = 0; i < units.size(); ++i) {
                pc.unit_class.push_back(static_cast<int32_t>(i));
                precompute_instance_t e;
                e.unit = static_cast<int32_t>(i);
                e.orientation[1] = i == 1 ? 0u : 1800000u << 3;
                pc.instances.push_back(e);
            }
            pc.pair_results = &table;
            pc.budget_override = budget < 0 ? INT64_MAX : budget;
            pair_builder_t counting;
            pair_builder_init_like(counting, prototype);
            counting.build = [](pair_builder_t& b) {
                g_builds[b.a->table_index][b.b->table_index].fetch_add(1);
                return build_pair_result(b);
            };
            counting.statistics = true;
            precompute_on_threads(pc, processors, counting);
            EXPECT_EQ(pc.failed.load(), 0);
            EXPECT_EQ(pc.all_pairs, 1);
            Outcome out;
            for (const shape_group_t& gi : pc.groups) {
                out.sizes.emplace_back();
                for (const shape_group_t& gj : pc.groups) {
                    const int32_t a = units[static_cast<size_t>(gi.representative())]->table_index;
                    const int32_t b = units[static_cast<size_t>(gj.representative())]->table_index;
                    out.sizes.back().push_back(gi.sizes[static_cast<size_t>(gj.class_index)].load());
                    if (&gi <= &gj) {
                        EXPECT_EQ(g_builds[a][b].load(), 1);
                    }
                }
            }
            out.estimate = pc.estimate;
            for (size_t i = 0; i < units.size(); ++i)
                if (!units[i]->precompute)
                    out.cleared.push_back(static_cast<int32_t>(i));
            // The default chain hook left every loop of every stored result
            // with its chains.
            int32_t loops = 0;
            for (placement_unit_t* ua : units)
                for (placement_unit_t* ub : units)
                    if (const pair_result_t* r = find_pair_result(table, ua->table_index, ub->table_index))
                        pair_result_for_each_record(*r, [&](const nfp_t& rec, bool box) {
                            for (int32_t l = 0; !box && l <= rec.holes_count(); ++l, ++loops)
                                EXPECT_TRUE(published_loop_chains(nullptr, rec, l)) << "loop " << l;
                        });
            EXPECT_GT(loops, 0);
            pair_result_table_clear(table);
            return out;
        };
        const Outcome first = run(1);
        budget = first.estimate / 2;  // thinning and unflagging take part
        const Outcome one = run(1);
        const Outcome eight = run(8);
        EXPECT_EQ(one.sizes, first.sizes);
        EXPECT_EQ(eight.sizes, one.sizes);
        EXPECT_EQ(eight.estimate, one.estimate);
        EXPECT_LT(one.estimate, budget);
        EXPECT_FALSE(one.cleared.empty());
        EXPECT_EQ(eight.cleared, one.cleared);
    }
}
