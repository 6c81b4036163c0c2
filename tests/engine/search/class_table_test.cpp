#include "engine/search/class_table.h"

#include "engine/search/eval_containers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace qlk;

namespace {

// A class table over statistics filled by hand.
struct Fixture {
    class_pair_stats_t stats;
    class_table_t table;

    Fixture(int32_t n, const std::vector<class_value_t>& placed) {
        class_stats_config_t c;
        c.mode = 1;
        c.class_count = n;
        EXPECT_TRUE(class_stats_setup(stats, c));
        EXPECT_TRUE(class_table_setup(table, 1, n, placed));
        table.stats = &stats;
    }
    ~Fixture() {
        class_table_free(table);
        class_stats_free(stats);
    }
    void ratio(int32_t i, int32_t j, double r) {
        stats.sample(i, j) = {r, 1};
        stats.sample(j, i) = {1 / r, 1};
    }
    std::vector<adjust_candidate_t> merged() const {
        std::vector<adjust_candidate_t> out;
        for (const adjust_candidate_t* c : table.candidates())
            out.push_back(*c);
        return out;
    }
};

}  // namespace

TEST(ClassTable, RatioClass) {
    struct Row { const char* name; int32_t millionths; int expected; };
    const Row rows[] = {
        {"1.05 is balanced", 1050000, 1},
        {"just above 1.05", 1050001, 0},
        {"1 / 1.05 is balanced", 952380, 1},
        {"just below 1 / 1.05", 952379, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ratio_class(r.millionths), r.expected);
    }
    EXPECT_FALSE(ratio_unbalanced(1.05));
    EXPECT_TRUE(ratio_unbalanced(1.0500011));
}

TEST(ClassTable, PairKindRule) {
    struct Row { const char* name; double t, x, y, base; int32_t kind; double weight; };
    const Row rows[] = {
        {"small difference, unbalanced ratio", 2.0, 1.0, 1.005, 2.0, 2, 0.005 * 2.0 * 2.0},
        {"small difference, balanced ratio", 1.02, 1.0, 1.005, 2.0, 0, 0},
        {"large difference, balanced ratio", 1.02, 1.0, 2.0, 0.5, 2, 1.0 * 0.5 * 1.02},
        {"other larger, ratio below 1", 0.5, 1.0, 3.0, 1.0, 1, 2.0 * 1.0 * 2.0 * 1.5},
        {"other smaller, ratio above 1", 4.0, 3.0, 1.0, 0.25, 1, 2.0 * 0.25 * 4.0 * 1.5},
        {"other larger, ratio above 1", 2.0, 1.0, 3.0, 1.0, 0, 0},
        {"other smaller, ratio below 1", 0.5, 3.0, 1.0, 1.0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const kind_weight_t k = pair_kind_rule(r.t, r.x, r.y, r.base);
        EXPECT_EQ(k.kind, r.kind);
        EXPECT_NEAR(k.weight, r.weight, 1e-12);
    }
}

TEST(ClassTable, ShareStep) {
    EXPECT_DOUBLE_EQ(share_step(3.5), 0.09);
    EXPECT_DOUBLE_EQ(share_step(1.0), 0.03);
    EXPECT_DOUBLE_EQ(share_step(2.0), 0.05);
    EXPECT_DOUBLE_EQ(share_step(3.0), 0.09);
}

TEST(ClassTable, SetupMeansAndShares) {
    Fixture f(3, {{0, 1.0}, {0, 3.0}, {1, 4.0}, {5, 100.0}});  // class 5 is outside the table
    EXPECT_EQ(f.table.rows.items[0].part_count, 2);
    EXPECT_DOUBLE_EQ(f.table.rows.items[0].mean, 2.0);
    EXPECT_DOUBLE_EQ(f.table.rows.items[1].mean, 4.0);
    EXPECT_DOUBLE_EQ(f.table.rows.items[0].share, 4.0 / 20.0);
    EXPECT_DOUBLE_EQ(f.table.rows.items[2].share, 0.0);
    EXPECT_GE(f.table.list_a.capacity, 9);
    EXPECT_GE(f.table.merged.capacity, 36);
    EXPECT_EQ(f.table.rows.items[0].pairs.capacity, 4);  // power of two from 1
}

TEST(ClassTable, RatiosAndEvaluationValues) {
    Fixture f(3, {});
    f.ratio(0, 1, 2.0);
    f.stats.sample(0, 1) = {5.0, 2};  // two samples: mean 2.5
    f.stats.remainders.items[0] = {30, 3};  // mean 10
    f.stats.remainders.items[1] = {40, 2};  // mean 20, the best
    f.stats.share(0, 1) = 0.75;
    f.stats.share(0, 0) = 0.25;
    f.stats.share(1, 0) = 1.0;
    class_table_analyse(f.table);
    EXPECT_DOUBLE_EQ(f.table.ratio(0, 1), 2.5);
    EXPECT_DOUBLE_EQ(f.table.ratio(1, 0), 0.5);
    EXPECT_DOUBLE_EQ(f.table.ratio(2, 0), 1.0);  // no samples
    EXPECT_EQ(f.stats.ratio_rows.items[0].entries.items[1].samples, 2);
    EXPECT_DOUBLE_EQ(f.stats.ratio_rows.items[0].largest, 2.5);
    const int32_t* sorted = f.stats.ratio_rows.items[1].sorted.items;
    EXPECT_EQ(sorted[0], 0);  // 0.5 before the two 1.0
    EXPECT_DOUBLE_EQ(f.table.rows.items[0].level, 0.5);
    EXPECT_DOUBLE_EQ(f.table.rows.items[1].level, 1.0);
    EXPECT_DOUBLE_EQ(f.table.rows.items[2].level, 0.0);  // no samples
    EXPECT_DOUBLE_EQ(f.table.rows.items[0].weight, 0.5);
    EXPECT_DOUBLE_EQ(f.table.rows.items[1].weight, 0.5);
    EXPECT_DOUBLE_EQ(f.table.rows.items[0].extra, 3);
    class_table_reset(f.table);
    EXPECT_DOUBLE_EQ(f.table.rows.items[0].level, 0.0);
    EXPECT_EQ(f.table.merged.count, 0);
}

TEST(ClassTable, UnsampledPairsYieldNoCandidate) {
    // Class 2 has no ratio samples: its pairs stay at 1.0, balanced.
    Fixture f(3, {{0, 1.0}, {1, 2.0}, {2, 5.0}});
    f.ratio(0, 1, 0.5);
    class_table_analyse(f.table);
    const std::vector<adjust_candidate_t> c = f.merged();
    ASSERT_EQ(c.size(), 2u);
    for (const adjust_candidate_t& a : c) {
        EXPECT_NE(a.class_i, 2);
        EXPECT_NE(a.class_j, 2);
        EXPECT_EQ(a.kind, candidate_from_value);
    }
    // Shares 1/30 and 4/30; (0, 1): the larger mean beside a ratio below 1.
    EXPECT_EQ(c[0].class_i, 0);
    EXPECT_DOUBLE_EQ(c[0].factor, 0.5);
    Fixture none(3, {{0, 1.0}, {1, 2.0}});
    class_table_analyse(none.table);
    EXPECT_TRUE(none.merged().empty());
}

TEST(ClassTable, ShareAnalysisFlagsAndScores) {
    Fixture f(3, {{0, 1.0}, {1, 1.0}, {2, 2.0}});
    f.ratio(0, 2, 2.0);
    f.stats.remainders.items[0] = {10, 1};
    f.stats.remainders.items[2] = {20, 1};
    f.stats.share(0, 1) = 0.9;
    f.stats.share(0, 2) = 0.1;
    class_table_analyse(f.table);
    const class_row_t& r0 = f.table.rows.items[0];
    // d / c = 9; weights 1, 0, 0; shares 1/6, 1/6, 4/6.
    EXPECT_DOUBLE_EQ(r0.share_v, 9.0);
    EXPECT_NEAR(r0.share_w, 3.0, 1e-12);
    EXPECT_EQ(r0.shares.items[1].flag, 0);  // 0.9 is the largest itself
    EXPECT_EQ(r0.shares.items[0].flag, 0);  // ratio 1.0: H - 1 is not above 0.05
    EXPECT_EQ(r0.shares.items[2].flag, 1);
    EXPECT_DOUBLE_EQ(f.table.largest_pair_weight, 9.0);
    const std::vector<adjust_candidate_t> c = f.merged();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].kind, candidate_from_share);
    EXPECT_EQ(c[0].class_i, 0);
    EXPECT_EQ(c[0].class_j, 2);
    EXPECT_DOUBLE_EQ(c[0].factor, 2.0);
    EXPECT_NEAR(c[0].score, 0.09, 1e-12);
}

TEST(ClassTable, EqualTopSharesAndEmptyRows) {
    Fixture f(3, {{0, 1.0}, {1, 1.0}, {2, 1.0}});
    f.stats.share(0, 1) = 0.5;
    f.stats.share(0, 2) = 0.5;
    class_table_analyse(f.table);
    const class_row_t& r0 = f.table.rows.items[0];
    // d / c = 1: V = weight of column 1 (the first largest) + weight of 0.
    EXPECT_DOUBLE_EQ(r0.share_v, f.table.rows.items[1].weight + r0.weight);
    EXPECT_DOUBLE_EQ(r0.share_w, f.table.rows.items[1].share + r0.share);
    // Rows 1 and 2 have no overlap shares at all: nothing flagged.
    for (int32_t i = 1; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            EXPECT_EQ(f.table.rows.items[i].shares.items[j].flag, 0);
    EXPECT_DOUBLE_EQ(f.table.largest_pair_weight, -1.0);  // ratios all 1.0
    EXPECT_TRUE(f.merged().empty());
}

TEST(ClassTable, OneShareAloneDoesNotDivideByZero) {
    Fixture f(2, {{0, 1.0}, {1, 1.0}});
    f.ratio(0, 1, 3.0);
    f.stats.share(0, 1) = 1.0;
    class_table_analyse(f.table);
    EXPECT_TRUE(std::isfinite(f.table.rows.items[0].share_v));
    for (const adjust_candidate_t& c : f.merged())
        EXPECT_TRUE(std::isfinite(c.score));
}

TEST(ClassTable, MergePutsBFirstOnEqualScores) {
    class_table_t t;
    ASSERT_EQ(array_reserve_multiple16(t.list_a, 4), list_ok);
    ASSERT_EQ(array_reserve_multiple16(t.list_b, 4), list_ok);
    t.list_a.items[t.list_a.count++] = {0, 1, 2.0, 0.5, candidate_from_value, 0};
    t.list_a.items[t.list_a.count++] = {1, 0, 0.5, 0.2, candidate_from_level, 0};
    t.list_b.items[t.list_b.count++] = {0, 2, 3.0, 0.5, candidate_from_share, 0};
    t.list_b.items[t.list_b.count++] = {2, 1, 3.0, 0.1, candidate_from_share, 0};
    class_table_merge(t);
    ASSERT_EQ(t.merged.count, 4);
    const int32_t want_j[] = {2, 1, 0, 1};
    const int32_t want_kind[] = {candidate_from_share, candidate_from_value, candidate_from_level, candidate_from_share};
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(t.merged.items[k]->class_j, want_j[k]);
        EXPECT_EQ(t.merged.items[k]->kind, want_kind[k]);
    }
    t.list_b.count = 0;
    class_table_merge(t);
    EXPECT_EQ(t.merged.count, 2);  // A alone
    class_table_free(t);
}
