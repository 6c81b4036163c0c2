#include "engine/search/class_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace qlk;

namespace {

struct Stats {
    class_pair_stats_t s;
    explicit Stats(int32_t n, double cut = 0.5, double exponent = 1.0, int32_t simple = 0, double share = 1.0) {
        class_stats_config_t c;
        c.mode = 1;
        c.class_count = n;
        c.value_cut = cut;
        c.ratio_exponent = exponent;
        c.simple_ratio = simple;
        c.candidate_share = share;
        EXPECT_TRUE(class_stats_setup(s, c));
    }
    ~Stats() { class_stats_free(s); }
};

// Draws every candidate of the list (sorted best first, all kept).
void draw(class_pair_stats_t& s, const std::vector<scored_candidate_t>& cands, const std::vector<double>& weights,
          double exponent = 1.0) {
    candidate_view_t v;
    v.candidates = cands;
    v.kept = static_cast<int32_t>(weights.size());
    v.usable = static_cast<int32_t>(cands.size()) + 1;
    v.weights = weights;
    v.exponent = exponent;
    ASSERT_TRUE(class_stats_collect_scores(s.sampler, v));
}

class ScriptedEvaluation : public OverlapEvaluation {
public:
    struct Neighbour { int32_t class_index; double amount; };
    struct Record {
        bool placed;
        int32_t class_index;
        double reference;
        double fabric_overlap;
        std::vector<Neighbour> neighbours;
    };
    std::vector<Record> records;
    bool accounting = false;
    int accounting_switches = 0;

    int32_t record_count() const override { return static_cast<int32_t>(records.size()); }
    bool record_placed(int32_t r) const override { return records[r].placed; }
    int32_t record_class(int32_t r) const override { return records[r].class_index; }
    double reference_amount(int32_t r) const override { return records[r].reference; }
    double evaluate_overlaps(int32_t r, std::span<stat_sum_t> scratch) override {
        EXPECT_TRUE(accounting);
        double total = records[r].fabric_overlap;
        for (const Neighbour& n : records[r].neighbours) {
            total += n.amount;
            if (n.amount > 0) {
                scratch[n.class_index].sum += n.amount;
                scratch[n.class_index].count += 1;
            }
        }
        return total;
    }
    void set_class_accounting(bool on) override {
        accounting = on;
        ++accounting_switches;
    }
};

}  // namespace

TEST(ClassStats, StatisticsOffDoesNothing) {
    class_pair_stats_t s;
    class_stats_config_t c;
    c.mode = 0;
    c.class_count = 5;
    ASSERT_TRUE(class_stats_setup(s, c));
    EXPECT_EQ(s.n, 0);
    ScriptedEvaluation e;
    e.records.push_back({true, 0, 10, 0, {}});
    class_stats_gather_overlaps(s, e);
    EXPECT_EQ(e.accounting_switches, 0);
    class_stats_free(s);
}

TEST(ClassStats, FailedSetupWorksAsStatisticsOff) {
    class_pair_stats_t s;
    class_stats_config_t c;
    c.mode = 1;
    c.class_count = 100000;  // 10^10 ratio samples cannot be had
    EXPECT_FALSE(class_stats_setup(s, c));
    EXPECT_EQ(s.n, 0);
    EXPECT_EQ(s.ratio_samples.items, nullptr);
    const std::vector<scored_candidate_t> cands = {{100, 0}};
    candidate_view_t v;
    v.candidates = cands;
    v.usable = 2;
    EXPECT_TRUE(class_stats_collect_scores(s.sampler, v));
    class_stats_pair_ratios(s.sampler);
    ScriptedEvaluation e;
    e.records.push_back({true, 0, 10, 0, {}});
    class_stats_gather_overlaps(s, e);
    EXPECT_EQ(e.accounting_switches, 0);
    class_stats_free(s);
}

TEST(ClassStats, SampleCount) {
    struct Row { const char* name; int32_t total; double share; int32_t usable; int32_t expected; };
    const Row rows[] = {
        {"share 0 still samples one", 10, 0.0, 5, 1},
        {"usable count 0 samples none", 10, 0.0, 0, 0},
        {"a request above the usable count gives c - 1", 10, 0.9, 5, 4},
        {"truncated", 10, 0.35, 8, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(sample_count(r.total, r.share, r.usable), r.expected);
    }
}

TEST(ClassStats, CollectScoresCutsAndWeights) {
    Stats st(2, 0.5);
    // Candidates 2 and 3 lie beyond the kept count: weight (score / 100)^2
    // with the search context's selection exponent 2.
    draw(st.s, {{100, 0}, {80, 1}, {60, 0}, {30, 0}}, {4.0, 2.0}, 2.0);
    const class_scores_t& c0 = st.s.sampler.classes.items[0];
    ASSERT_EQ(c0.scores.count, 3);
    EXPECT_DOUBLE_EQ(c0.weights.items[1], 0.36);
    EXPECT_EQ(c0.cut, 2);  // 30 is below trunc(100 x 0.5 + 0.5) = 50
    EXPECT_EQ(c0.last_kept, 1);
    EXPECT_DOUBLE_EQ(c0.cumulative.items[1], 4.36);
    EXPECT_EQ(st.s.sampler.classes.items[1].cut, 1);
    // A later drawing refills only the classes it meets.
    draw(st.s, {{90, 0}}, {1.0});
    EXPECT_EQ(st.s.sampler.classes.items[0].scores.count, 1);
    EXPECT_EQ(st.s.sampler.flags.items[1], 0);
    EXPECT_EQ(st.s.sampler.classes.items[1].scores.count, 1);
}

TEST(ClassStats, SimpleRatioSampleAndReciprocal) {
    Stats st(3, 0.5, 1.0, 1, 1.0);
    draw(st.s, {{80, 0}, {40, 2}}, {1, 1});
    class_stats_pair_ratios(st.s.sampler);
    EXPECT_DOUBLE_EQ(st.s.sample(0, 2).sum, 0.5);
    EXPECT_EQ(st.s.sample(0, 2).count, 1);
    EXPECT_DOUBLE_EQ(st.s.sample(2, 0).sum, 2.0);
    EXPECT_EQ(st.s.sample(0, 1).count, 0);  // class 1 was not drawn
}

TEST(ClassStats, IdenticalListsGiveScaleOne) {
    Stats st(2, 0.9);
    draw(st.s, {{100, 0}, {100, 1}, {95, 0}, {95, 1}, {90, 0}, {90, 1}}, {1, 1, 1, 1, 1, 1});
    EXPECT_DOUBLE_EQ(estimate_class_scale(st.s.sampler, 0, 1), 1.0);
    EXPECT_DOUBLE_EQ(estimate_class_scale(st.s.sampler, 1, 0), 1.0);
}

// Each row was walked through the estimate by hand.
TEST(ClassStats, EstimateClassScaleByHand) {
    struct Row {
        const char* name;
        double cut, exponent;
        std::vector<scored_candidate_t> cands;
        std::vector<double> weights;
        double expected;
    };
    const Row rows[] = {
        // a > b, X leads (4 / 5 > 0.5); along Y with the cut bound 44 / 40,
        // along Y to its end 101 / 60, then along X where t = 2 lies in
        // [101 / 60, 101 / 45]: e = 2, X leads so 1 / e.
        {"x leads, both directions, ends inside an interval", 0.45, 1.0,
         {{100, 0}, {80, 0}, {60, 1}, {40, 1}}, {3, 1, 1, 1}, 0.5},
        // a <= b, Y leads (1 / 3); along X at its last kept score t = 2 lies
        // in [1, 101 / 50].
        {"y leads", 0.5, 1.0, {{100, 1}, {90, 1}, {50, 0}, {20, 0}}, {1, 1, 1, 1}, 2.0},
        // No Y score reaches trunc(100 x 0.5 + 0.5): k starts at -1 with
        // error 1 at base 1; then t = sqrt(2) lies in [49 / 40, 49 / 30].
        {"no y score near the top, exponent 2", 0.5, 2.0, {{100, 0}, {90, 0}, {40, 1}, {30, 1}}, {1, 1, 1, 1},
         1 / std::sqrt(2.0)},
        // Y leads on weight 10 / 12; along Y (the leader) with l = 0 gives
        // base2 = 51 / 50, the better error there, then l runs out.
        {"leader runs out", 0.5, 1.0, {{100, 0}, {99, 0}, {50, 1}}, {1, 1, 10}, 1.02},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Stats st(2, r.cut, r.exponent);
        draw(st.s, r.cands, r.weights);
        EXPECT_NEAR(estimate_class_scale(st.s.sampler, 0, 1), r.expected, 1e-12);
    }
}

TEST(ClassStats, PairRatiosUseTheEstimate) {
    Stats st(2, 0.45);
    draw(st.s, {{100, 0}, {80, 0}, {60, 1}, {40, 1}}, {3, 1, 1, 1});
    class_stats_pair_ratios(st.s.sampler);
    EXPECT_NEAR(st.s.sample(0, 1).sum, 0.5, 1e-12);
    EXPECT_NEAR(st.s.sample(1, 0).sum, 2.0, 1e-12);
}

TEST(ClassStats, GatherOverlapsSharesAndRemainders) {
    Stats st(2);
    ScriptedEvaluation e;
    e.records.push_back({true, 0, 100, 5, {{1, 30}, {0, 10}, {1, 0}}});
    e.records.push_back({true, 1, 70, 0, {}});  // no overlap: no share, full remainder
    e.records.push_back({false, 1, 1000, 0, {{0, 50}}});
    e.records.push_back({true, 1, 20, 0, {{0, 50}}});  // overlap beyond the reference: remainder 0
    class_stats_gather_overlaps(st.s, e);
    EXPECT_FALSE(e.accounting);
    EXPECT_EQ(e.accounting_switches, 2);
    EXPECT_DOUBLE_EQ(st.s.share(0, 1), 0.75);
    EXPECT_DOUBLE_EQ(st.s.share(0, 0), 0.25);
    EXPECT_DOUBLE_EQ(st.s.share(1, 0), 1.0);
    EXPECT_DOUBLE_EQ(st.s.share(1, 1), 0.0);
    EXPECT_EQ(st.s.remainders.items[0].count, 1);
    EXPECT_DOUBLE_EQ(st.s.remainders.items[0].sum, 55);
    EXPECT_EQ(st.s.remainders.items[1].count, 2);
    EXPECT_DOUBLE_EQ(st.s.remainders.items[1].sum, 70);
}

TEST(ClassStats, MergeAddsAndClearEmpties) {
    Stats a(2);
    Stats b(2);
    b.s.sample(0, 1) = {1.5, 2};
    b.s.share(1, 0) = 0.5;
    b.s.remainders.items[1] = {30, 3};
    a.s.sample(0, 1) = {0.5, 1};
    class_stats_merge(a.s, b.s);
    EXPECT_DOUBLE_EQ(a.s.sample(0, 1).sum, 2.0);
    EXPECT_EQ(a.s.sample(0, 1).count, 3);
    EXPECT_DOUBLE_EQ(a.s.share(1, 0), 0.5);
    EXPECT_EQ(a.s.remainders.items[1].count, 3);
    class_stats_clear(a.s);
    EXPECT_EQ(a.s.sample(0, 1).count, 0);
    EXPECT_DOUBLE_EQ(a.s.share(1, 0), 0.0);
    EXPECT_EQ(a.s.remainders.items[1].count, 0);
}
