#include "engine/compact/placement_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "state_fixture.h"

using namespace qlk;
using qlk::test::StateFixture;

TEST(PlacementState, CompactorDefaults) {
    StateFixture f(10000, 4);
    const compactor_t& c = *f.compactor;
    EXPECT_EQ(c.move_range, 20000);
    EXPECT_EQ(c.max_iterations, 20);
    EXPECT_EQ(c.min_gain, 100);
    EXPECT_EQ(c.window_threshold, 200);
    EXPECT_EQ(c.cluster_limit, 20);
    EXPECT_EQ(c.improve_parameter, 0.8);
    EXPECT_EQ(c.worker_count, 3);
    ASSERT_EQ(c.workers.size(), 3u);
    for (const auto& w : c.workers) {
        EXPECT_EQ(w->capacity, 512);
        EXPECT_EQ(w->owner_tag, -1);
        EXPECT_EQ(w->lp.stop, &w->stop);  // each state's solves watch its own flag
    }
    EXPECT_EQ(c.main->history.size(), 21u);
    EXPECT_NEAR(c.cos_table[6], 0.0, 1e-12);
    EXPECT_NEAR(c.sin_table[6], 1.0, 1e-12);
    EXPECT_NEAR(c.cos_table[12], -1.0, 1e-12);
    EXPECT_NEAR(c.sin_table[20], -std::sqrt(3.0) / 2, 1e-12);
}

TEST(PlacementState, RecordStatusGivesFlags) {
    struct Row {
        const char* name;
        uint16_t status;
        uint8_t flags;
    };
    for (const Row& r : {Row{"not placed", 0, part_fixed}, Row{"movable", 1, part_placed},
                         Row{"fixed", 2, part_placed | part_fixed}, Row{"any other value", 7, part_placed | part_fixed}}) {
        SCOPED_TRACE(r.name);
        StateFixture f;
        const int32_t s = f.add_shape(100, 100);
        f.add_part(s, 1, 0, 0);  // keeps a free part so the load goes on
        f.add_part(s, r.status, 500, 0);
        EXPECT_EQ(f.load(compact_mode_x), 0);
        EXPECT_EQ(f.state().flags[1], r.flags);
    }
}

TEST(PlacementState, LoadStatuses) {
    struct Row {
        const char* name;
        int32_t mode;
        std::vector<uint16_t> statuses;
        bool settled;
        uint16_t expected;
    };
    for (const Row& r : {Row{"all parts fixed", compact_mode_x, {2, 2, 0}, true, state_nothing_free},
                         Row{"nothing placed", compact_mode_x, {0, 0}, true, state_nothing_free},
                         Row{"unsettled part in mode 1", compact_mode_x, {1, 1}, false, state_must_move_fixed},
                         Row{"unsettled part in mode 2", compact_mode_y, {1, 2}, false, state_must_move_fixed},
                         Row{"unsettled part in mode 4", compact_mode_improve, {1, 1}, false, 0},
                         Row{"settled parts in mode 4", compact_mode_improve, {1, 2}, true, 0},
                         Row{"settled parts in mode 1", compact_mode_x, {1, 2}, true, 0}}) {
        SCOPED_TRACE(r.name);
        StateFixture f;
        const int32_t s = f.add_shape(100, 50, r.settled);
        int32_t x = 0;
        for (uint16_t st : r.statuses) {
            f.add_part(s, st, x, 10);
            x += 200;
        }
        EXPECT_EQ(f.load(r.mode), r.expected);
        for (int32_t i = 0; i < f.list.count; ++i)
            EXPECT_EQ(f.list.items[i].x, 200 * i);  // nothing moves at load
    }
}

TEST(PlacementState, ImproveModeWithEverythingSettledHasNothingToFit) {
    StateFixture f;
    const int32_t s = f.add_shape(100, 50);
    f.add_part(s, 1, 0, 0);
    f.add_part(s, 1, 300, 0);
    EXPECT_EQ(f.load(compact_mode_improve), 0);
    EXPECT_TRUE(f.state().to_fit.empty());
}

TEST(PlacementState, UnsettledPartsGoToFitAndRaiseTheLimitOnlyWhileMoving) {
    struct Row {
        const char* name;
        int32_t moves;
        int32_t right_limit;
    };
    for (const Row& r : {Row{"plain improvement", 0, 100}, Row{"moves operation", 1, 900}}) {
        SCOPED_TRACE(r.name);
        StateFixture f;
        const int32_t settled = f.add_shape(100, 50, true);
        const int32_t loose = f.add_shape(100, 50, false);
        f.add_part(settled, 1, 0, 0);
        f.add_part(loose, 1, 800, 0);
        f.compactor->moves = r.moves;
        EXPECT_EQ(f.load(compact_mode_improve), 0);
        EXPECT_EQ(f.state().to_fit, std::vector<int32_t>{1});
        EXPECT_EQ(f.state().right_limit, r.right_limit);
    }
}

TEST(PlacementState, LoadingPast512PartsGrowsTo1024AndKeepsPairFlags) {
    StateFixture f(100000);
    const int32_t s = f.add_shape(10, 10);
    for (int32_t i = 0; i < 513; ++i)
        f.add_part(s, 1, i * 20, 0);
    placement_state_t& st = f.state();
    EXPECT_EQ(st.capacity, 512);
    set_pair_bits(st, 3, 500, 4);
    ASSERT_EQ(f.load(compact_mode_improve), 0);
    EXPECT_EQ(st.capacity, 1024);
    EXPECT_EQ(st.count, 513);
    EXPECT_EQ(pair_flag(st, 3, 500), 4);
    EXPECT_EQ(pair_flag(st, 500, 3), 4);
    EXPECT_EQ(st.pos[512].x, 512 * 20);
}

TEST(PlacementState, ReserveThatCannotGrowKeepsTheState) {
    StateFixture f;
    placement_state_t& st = f.state();
    EXPECT_FALSE(placement_state_reserve(st, INT32_MAX));
    EXPECT_EQ(st.capacity, 512);
    EXPECT_TRUE(placement_state_reserve(st, 1025));
    EXPECT_EQ(st.capacity, 1536);
}

TEST(PlacementState, UnplacedPartFitsWhenLowerThanWidthLess1000) {
    struct Row {
        const char* name;
        int32_t height;
        bool fits;
    };
    for (const Row& r : {Row{"well below", 3000, true}, Row{"one below the margin", 8999, true},
                         Row{"at the margin", 9000, false}, Row{"taller than the fabric", 12000, false}}) {
        SCOPED_TRACE(r.name);
        StateFixture f(10000);
        f.add_part(f.add_shape(100, 100), 1, 0, 0);
        f.add_part(f.add_shape(100, r.height), 0, 0, 0);
        EXPECT_EQ(f.load(compact_mode_x), 0);
        EXPECT_EQ(f.state().unplaced_fits, r.fits);
    }
}

// Positions come from callers: a box that leaves the int32 range must not
// wrap into a small right edge.
TEST(PlacementState, BoxLeavingTheIntRangeIsRefused) {
    struct Row {
        const char* name;
        uint16_t status;
        int32_t x, y;
        uint16_t expected;
    };
    for (const Row& r : {Row{"right end past the top", 1, INT32_MAX - 50, 0, state_no_legal_placement},
                         Row{"top end past the top", 2, 0, INT32_MAX - 5, state_no_legal_placement},
                         Row{"right end exactly at the top", 1, INT32_MAX - 100, 0, 0},
                         Row{"lowest corner", 1, INT32_MIN, INT32_MIN, 0},
                         Row{"unplaced far out", 0, INT32_MAX, INT32_MAX, 0}}) {
        SCOPED_TRACE(r.name);
        StateFixture f;
        const int32_t s = f.add_shape(100, 100);
        f.add_part(s, 1, 0, 0);
        f.add_part(s, r.status, r.x, r.y);
        EXPECT_EQ(f.load(compact_mode_x), r.expected);
        if (r.expected == 0 && r.status != 0) {
            EXPECT_GE(int64_t{f.state().top_right[1].x}, int64_t{r.x});
        }
    }
}

TEST(PlacementState, RecordWithoutShapeIsRefused) {
    StateFixture f;
    f.add_part(f.add_shape(100, 100), 1, 0, 0);
    f.add_part(99, 1, 500, 0);
    EXPECT_EQ(f.load(compact_mode_x), state_no_legal_placement);
}

TEST(PlacementState, UnsupportedMatchingGives96) {
    StateFixture f;
    const int32_t s = f.add_shape(100, 100);
    f.shapes[static_cast<size_t>(s)].matching = {{matching_y_lines, 1, 0, 0}};
    f.add_part(f.add_shape(100, 100), 1, 0, 0);
    f.add_part(s, 1, 500, 0);
    EXPECT_EQ(f.load(compact_mode_improve), 0);  // nothing to fit: stops before the check
    f.shapes[static_cast<size_t>(s)].settled = false;
    EXPECT_EQ(f.load(compact_mode_improve), state_no_legal_placement);
}

TEST(PlacementState, StopOrSpentBudgetUnderCpuCheckGives3) {
    struct Row {
        const char* name;
        int32_t stop_word;
        int64_t used, limit;
        uint16_t expected;
    };
    for (const Row& r : {Row{"within budget", 0, 10, 100, 0}, Row{"budget passed", 0, 101, 100, state_stopped_at_load},
                         Row{"run stop word", 1, 0, 100, state_stopped_at_load}}) {
        SCOPED_TRACE(r.name);
        StateFixture f;
        std::atomic<int32_t> word{r.stop_word};
        f.compactor->run_stop[1] = &word;
        f.compactor->cpu_check = 1;
        f.compactor->cpu_used = r.used;
        f.compactor->cpu_limit = r.limit;
        const int32_t s = f.add_shape(100, 100, false);  // under cpu_check unsettled parts count as settled
        f.add_part(s, 1, 0, 0);
        EXPECT_EQ(f.load(compact_mode_x), r.expected);
    }
}

TEST(PlacementState, WriteBackSetsLengthsAndUtilisation) {
    struct Row {
        const char* name;
        double fixed_area;
        double score;
    };
    // Parts: 100 x 50 at x 0 (trailing 0), 200 x 80 at x 400 moved to 700
    // (trailing 30), an unplaced 500-wide part at 5000.
    // length = 900, length_key = 870; area2 = 60900.
    for (const Row& r : {Row{"over the length and width", 0, 60900.0 / (870 * 100.0)},
                         Row{"over the fixed area", 1000.0, 60.9}, Row{"the context's own measure", -1, 870.5}}) {
        SCOPED_TRACE(r.name);
        StateFixture f(10000);
        f.links.fixed_area = std::max(r.fixed_area, 0.0);
        if (r.fixed_area < 0)
            f.links.own_score = [](const void*, const placement_list_t& l) { return l.length_key + 0.5; };
        const int32_t a = f.add_shape(100, 50);
        const int32_t b = f.add_shape(200, 80);
        f.shapes[static_cast<size_t>(b)].trailing = 30;
        const int32_t c = f.add_shape(500, 10);
        f.add_part(a, 1, 0, 0);
        f.add_part(b, 1, 400, 100);
        f.add_part(c, 0, 5000, 0);
        f.list.area2 = 60900;
        ASSERT_EQ(f.load(compact_mode_x), 0);
        f.state().pos[1] = {700, 120};
        f.state().pos[2] = {9999, 9999};
        collect_placed_positions(f.state());
        EXPECT_EQ(f.list.items[1].x, 700);
        EXPECT_EQ(f.list.items[1].y, 120);
        EXPECT_EQ(f.list.items[2].x, 5000);  // unplaced parts keep their record
        EXPECT_EQ(f.list.length, 900);
        EXPECT_EQ(f.list.length_key, 870);
        EXPECT_NEAR(f.list.score, r.score, 1e-12);
    }
}

TEST(PlacementState, OutlineEdgesFollowThePart) {
    StateFixture f;
    const int32_t s = f.add_shape(100, 100);
    f.shapes[static_cast<size_t>(s)].outline_left = 7;
    f.shapes[static_cast<size_t>(s)].outline_right = 12;
    f.add_part(s, 1, 1000, 0);
    ASSERT_EQ(f.load(compact_mode_x), 0);
    EXPECT_EQ(part_outline_left(f.state(), 0), 1007);
    EXPECT_EQ(part_outline_right(f.state(), 0), 1088);
    EXPECT_EQ(f.state().right_limit, 1088);
}

TEST(PlacementState, FailedMeans64Or96) {
    StateFixture f;
    for (uint16_t s : {0, 3, 32, 48, 64, 80, 96, 256}) {
        f.state().status = s;
        EXPECT_EQ(placement_state_failed(f.state()), s == 64 || s == 96) << s;
    }
}

TEST(PlacementState, FreeThenInitAgain) {
    StateFixture f;
    placement_state_t& st = f.state();
    placement_state_free(st);
    placement_state_free(st);
    EXPECT_EQ(st.capacity, 0);
    ASSERT_TRUE(placement_state_init(st, *f.compactor));
    f.add_part(f.add_shape(10, 10), 1, 0, 0);
    EXPECT_EQ(f.load(compact_mode_x), 0);
}

TEST(PlacementState, ReferenceOffsetsInImproveModes) {
    StateFixture f;
    const int32_t s = f.add_shape(10, 10, false);
    f.add_part(s, 1, 100, 50);
    f.add_part(s, 1, 400, 20);
    f.state().reference_part = 1;
    ASSERT_EQ(f.load(compact_mode_improve), 0);
    EXPECT_EQ(f.state().reference_copy[0], (point_t{100, 50}));
    EXPECT_EQ(f.state().reference_offset[0], (point_t{-300, 30}));
    EXPECT_EQ(f.state().reference_offset[1], (point_t{0, 0}));
}
