#include "engine/compact/placement_repair.h"

#include <gtest/gtest.h>

#include "state_fixture.h"

using namespace qlk;
using qlk::test::StateFixture;

namespace {

// A 100 x 100 shape on an x repeat of n = 100 from `origin`; value 1 joins
// group `key`, value 2 matches the fabric alone.
int32_t matched_shape(StateFixture& f, std::vector<std::pair<int32_t, int32_t>> entries, int32_t origin = 0) {
    const int32_t s = f.add_shape(100, 100);
    part_shape_t& sh = f.shapes.back();
    sh.repeat_x = {origin, 100};
    sh.has_matching_x = true;
    sh.min_y = -1000000;
    sh.max_y = 1000000;
    sh.min_x = -1000000;
    for (auto [value, key] : entries)
        sh.matching.push_back({matching_x_periodic, value, key, 0});
    return s;
}

// An unplaced-orientation part far away keeps an improvement going.
void add_loose_part(StateFixture& f) {
    f.add_part(f.add_shape(10, 10, false), 1, 900000, 0);
}

}  // namespace

TEST(PlacementRepair, GroupMajorityTakesTheFirstMisalignedPhase) {
    StateFixture f(1000000);
    f.compactor->params.repeat_tolerance = 10;
    const int32_t s = matched_shape(f, {{1, 7}});
    f.add_part(s, 1, 1000, 0);  // phase 0, first member
    f.add_part(s, 1, 2050, 0);  // phase 50
    f.add_part(s, 1, 3050, 0);  // phase 50
    add_loose_part(f);
    ASSERT_EQ(f.load(compact_mode_improve), 0);
    EXPECT_EQ(repair_placement(f.state(), true), 0);
    EXPECT_EQ(f.list.items[0].x, 950);  // moved left by the phase ahead of the target
    EXPECT_EQ(f.list.items[1].x, 2050);
    EXPECT_EQ(f.list.items[2].x, 3050);
}

TEST(PlacementRepair, GroupMinorityMovesToTheFirstMembersPhase) {
    StateFixture f(1000000);
    f.compactor->params.repeat_tolerance = 10;
    const int32_t s = matched_shape(f, {{1, 7}});
    f.add_part(s, 1, 1000, 0);
    f.add_part(s, 1, 2030, 0);  // 30 ahead: moved left by 30
    f.add_part(s, 1, 3080, 0);  // 80 ahead, 20 behind: moved left by 80
    f.add_part(s, 1, 4005, 0);  // within the tolerance: stays
    add_loose_part(f);
    ASSERT_EQ(f.load(compact_mode_improve), 0);
    EXPECT_EQ(repair_placement(f.state(), true), 0);
    EXPECT_EQ(f.list.items[1].x, 2000);
    EXPECT_EQ(f.list.items[2].x, 3000);
    EXPECT_EQ(f.list.items[3].x, 4005);
}

TEST(PlacementRepair, SinglePartMovesOntoItsPhase) {
    struct Row {
        const char* name;
        int32_t x, origin;
        int32_t expected_x;
    };
    // t = 10, n = 100.
    for (const Row& r : {Row{"x 5 with phase 30 goes right by n - 30", 5, -25, 75},
                         Row{"x 530 with phase 30 goes left by 30", 530, 0, 500},
                         Row{"phase within the tolerance stays", 508, 0, 508},
                         Row{"negative x", -130, 0, -100}}) {
        SCOPED_TRACE(r.name);
        StateFixture f(1000000);
        f.compactor->params.repeat_tolerance = 10;
        f.add_part(matched_shape(f, {{2, 0}}, r.origin), 1, r.x, 0);
        add_loose_part(f);
        ASSERT_EQ(f.load(compact_mode_improve), 0);
        EXPECT_EQ(repair_placement(f.state(), true), 0);
        EXPECT_EQ(f.list.items[0].x, r.expected_x);
    }
}

TEST(PlacementRepair, LegalPlacementChangesNothing) {
    StateFixture f(1000000);
    f.compactor->params.repeat_tolerance = 10;
    const int32_t g = matched_shape(f, {{1, 3}});
    f.add_part(g, 1, 1000, 0);
    f.add_part(g, 1, 2100, 200);
    f.add_part(matched_shape(f, {{2, 0}}), 1, 5200, 0);
    add_loose_part(f);
    ASSERT_EQ(f.load(compact_mode_improve), 0);
    const std::vector<search_placement_t> before(f.list.items, f.list.items + f.list.count);
    const double score = f.list.score;
    EXPECT_EQ(repair_placement(f.state(), true), 0);
    for (int32_t i = 0; i < f.list.count; ++i) {
        EXPECT_EQ(f.list.items[i].x, before[static_cast<size_t>(i)].x);
        EXPECT_EQ(f.list.items[i].y, before[static_cast<size_t>(i)].y);
    }
    EXPECT_EQ(f.list.score, score);  // not even written back
}

TEST(PlacementRepair, RefusedMoves) {
    struct Row {
        const char* name;
        uint16_t second_status;
        bool second_in_two_groups;
        uint16_t expected;
    };
    for (const Row& r : {Row{"fixed part must move", 2, false, state_must_move_fixed},
                         Row{"part in two x groups", 1, true, state_no_legal_placement}}) {
        SCOPED_TRACE(r.name);
        StateFixture f(1000000);
        f.compactor->params.repeat_tolerance = 10;
        const int32_t a = matched_shape(f, {{1, 1}});
        const int32_t b = r.second_in_two_groups ? matched_shape(f, {{1, 1}, {1, 2}}) : a;
        f.add_part(a, 1, 1000, 0);
        f.add_part(b, r.second_status, 2040, 0);
        f.add_part(a, 1, 3000, 0);
        add_loose_part(f);
        ASSERT_EQ(f.load(compact_mode_improve), 0);
        EXPECT_EQ(repair_placement(f.state(), true), r.expected);
        EXPECT_EQ(f.list.items[1].x, 2040);  // nothing written back
    }
}

TEST(PlacementRepair, LimitsOfMovedParts) {
    StateFixture f(1000000);
    f.compactor->params.repeat_tolerance = 10;
    const int32_t s = matched_shape(f, {{2, 0}});
    f.shapes.back().min_x = 600;  // the phase move to 500 passes the limit
    f.add_part(s, 1, 530, 0);
    add_loose_part(f);
    ASSERT_EQ(f.load(compact_mode_improve), 0);
    // The first cycle moves onto the phase; the part stays dirty, so the
    // next cycle finds it past its limit, and a part that keeps moving after
    // the first cycle has no legal place.
    EXPECT_EQ(repair_placement(f.state(), true), state_no_legal_placement);
}

TEST(PlacementRepair, SectionsThatNeverSettleStopAtTheCycleBound) {
    StateFixture f(1000000);
    f.segments = {1, 0, 0};
    // A negative spacing makes the overlap test hold again after every move.
    f.compactor->params = {0, 0, -5};
    for (int32_t k = 0; k < 2; ++k) {
        f.add_shape(100, 100);
        f.shapes.back().section = k;
        f.shapes.back().min_y = -1000;
        f.shapes.back().max_y = 1000;
    }
    f.add_part(0, 1, 0, 0);
    f.add_part(1, 1, 100, 0);
    f.add_part(f.add_shape(10, 10, false), 1, 900000, 0);
    f.shapes.back().section = 1;
    ASSERT_EQ(f.load(compact_mode_improve), 0);
    EXPECT_EQ(repair_placement(f.state(), true), state_no_legal_placement);
}

TEST(PlacementRepair, OverlappingSectionsArePushedApart) {
    struct Row {
        const char* name;
        bool first;
        bool two_in_b;
        int32_t a_x, b_x;
    };
    // A ends at 150, B starts at 100; sections may overlap by the gap (20).
    // Either B's outline moves right to start at 130, or, in the first cycle
    // when fewer of A's parts are involved, A's part moves left to end at 120.
    for (const Row& r : {Row{"later cycle, B moves", false, false, 50, 130},
                         Row{"first cycle, lists of one", true, false, 50, 130},
                         Row{"first cycle, A's list shorter", true, true, 20, 100}}) {
        SCOPED_TRACE(r.name);
        StateFixture f(1000000);
        f.segments = {1, 20, 0};
        for (int32_t k = 0; k < 2; ++k) {
            f.add_shape(100, 100);
            f.shapes.back().section = k;
            f.shapes.back().min_y = -1000;
            f.shapes.back().max_y = 1000;
            f.shapes.back().min_x = -1000;
        }
        f.add_part(0, 1, 50, 0);
        f.add_part(1, 1, 100, 200);
        if (r.two_in_b)
            f.add_part(1, 1, 100, 400);
        f.add_part(f.add_shape(10, 10, false), 1, 900000, 0);
        f.shapes.back().section = 1;
        ASSERT_EQ(f.load(compact_mode_improve), 0);
        EXPECT_EQ(repair_placement(f.state(), r.first), 0);
        EXPECT_EQ(f.list.items[0].x, r.a_x);
        EXPECT_EQ(f.list.items[1].x, r.b_x);
    }
}
