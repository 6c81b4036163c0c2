#include "engine/compact/pair_contacts.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/compact/state_windows.h"
#include "state_fixture.h"

using namespace qlk;
using qlk::test::StateFixture;

namespace {

// Every pair has a (non-empty) result; overlap is the open overlap of the
// parts' boxes; the scripted collector gives one contact at the pair's
// distance and may call the pair rigid.
struct Script {
    pair_result_t result;
    double distance = 500;
    bool rigid = false;
    std::set<std::pair<int32_t, int32_t>> visited;
};

const pair_result_t* script_result(void* owner, placement_state_t&, int32_t, int32_t) {
    auto* s = static_cast<Script*>(owner);
    s->result.entry_count = 1;
    return &s->result;
}

bool box_overlap(void*, placement_state_t& st, const pair_result_t&, point_t d) {
    // The test point is b relative to a; find a pair with that offset among
    // the loaded parts is not needed: boxes are all 100 x 100 here.
    (void)st;
    return d.x > -100 && d.x < 100 && d.y > -100 && d.y < 100;
}

void script_collect(void* owner, const pair_result_t&, const contact_query_t& q, contact_scratch_t& sc) {
    auto* s = static_cast<Script*>(owner);
    sc.entries.resize(1);
    sc.entries[0].contacts.resize(1);
    sc.entries[0].contacts[0].kind = contact_range;
    sc.entries[0].contacts[0].dx = -q.offset.x;
    sc.entries[0].contacts[0].dy = -q.offset.y;
    sc.entries[0].count = 1;
    sc.entries[0].distance = s->distance;
    sc.entry_count = 1;
    sc.rigid = s->rigid ? 1 : 0;
}

int record_pair(pair_tables_t& t, int32_t i, int32_t j) {
    auto* s = static_cast<Script*>(t.analysis.owner);
    s->visited.insert({std::min(i, j), std::max(i, j)});
    return 1;
}

struct PairSetup {
    StateFixture f{1000000};
    Script script;
    pair_tables_t tables;

    void ready(int32_t mode, int32_t move_range, int32_t threshold = 0) {
        ASSERT_EQ(f.load(mode), 0);
        placement_state_t& s = f.state();
        f.compactor->move_range = move_range;
        f.compactor->params.contact_threshold = threshold;
        window_step_init(s);
        select_window(s);
        pair_analysis_t a;
        a.owner = &script;
        a.result = script_result;
        a.collect = script_collect;
        a.overlaps = box_overlap;
        pair_tables_bind(tables, s, a);
        ASSERT_TRUE(pair_tables_reserve(tables));
        sweep_pairs_prepare(tables, true);
    }
};

}  // namespace

TEST(PairContacts, SweptBoxesTouchingExactlyArePaired) {
    struct Row {
        const char* name;
        int32_t second_x;
        bool paired;
    };
    // Width 100, move range 10: the first box reaches 110, the second starts at x - 10.
    for (const Row& r : {Row{"touching", 120, true}, Row{"one unit apart", 121, false}, Row{"overlapping", 50, true}}) {
        SCOPED_TRACE(r.name);
        PairSetup p;
        const int32_t s = p.f.add_shape(100, 100);
        p.f.add_part(s, 1, 0, 0);
        p.f.add_part(s, 1, r.second_x, 0);
        p.ready(compact_mode_y, 10);
        sweep_pairs(p.tables, record_pair);
        EXPECT_EQ(p.script.visited.count({0, 1}) == 1, r.paired);
    }
}

TEST(PairContacts, OverlapAtTheFirstIterationBecomesRigidUnlessDirty) {
    struct Row {
        const char* name;
        int32_t iteration;
        bool dirty;
        uint8_t bits;
        size_t tracked;
    };
    for (const Row& r : {Row{"first iteration, clean", 1, false, pair_rigid | pair_has_contacts, 0},
                         Row{"first iteration, dirty part", 1, true, pair_overlap_tracked | pair_has_contacts, 1},
                         Row{"later iteration", 2, false, pair_overlap_tracked | pair_has_contacts, 1}}) {
        SCOPED_TRACE(r.name);
        PairSetup p;
        const int32_t s = p.f.add_shape(100, 100);
        p.f.add_part(s, 1, 0, 0);
        p.f.add_part(s, 1, 60, 30);
        p.ready(compact_mode_y, 10);
        placement_state_t& st = p.f.state();
        st.iteration = r.iteration;
        st.dirty[1] = r.dirty;
        sweep_pairs(p.tables, pair_check_track);
        EXPECT_EQ(pair_flag(st, 0, 1), r.bits);
        EXPECT_EQ(pair_flag(st, 1, 0), r.bits);
        EXPECT_EQ(st.overlap_pairs.size(), r.tracked);
        EXPECT_EQ(st.status, 0);
    }
}

TEST(PairContacts, OverlapAfterTheFirstIterationGives80) {
    struct Row {
        const char* name;
        int32_t iteration;
        uint16_t status;
    };
    for (const Row& r : {Row{"iteration 0", 0, 0}, Row{"iteration 1", 1, 0}, Row{"iteration 2", 2, state_overlap_after_step}}) {
        SCOPED_TRACE(r.name);
        PairSetup p;
        const int32_t s = p.f.add_shape(100, 100);
        p.f.add_part(s, 1, 0, 0);
        p.f.add_part(s, 1, 50, 0);
        p.ready(compact_mode_y, 10);
        p.f.state().iteration = r.iteration;
        sweep_pairs(p.tables, pair_check);
        EXPECT_EQ(p.f.state().status, r.status);
        EXPECT_TRUE(pair_flag(p.f.state(), 0, 1) & pair_rigid);
    }
}

TEST(PairContacts, RepeatMatchedPairsAreExcluded) {
    struct Row {
        const char* name;
        int32_t kinds_a, kinds_b;  // bit 0: x alone, bit 1: y alone
        int32_t second_x, second_y;
        bool paired;
    };
    for (const Row& r : {Row{"both in x and y", 3, 3, 50, 0, false}, Row{"both in x, x extents meet", 1, 1, 50, 0, true},
                         Row{"both in x, apart in x", 1, 1, 105, 0, false},
                         Row{"both in y, apart in y", 2, 2, 50, 150, false}, Row{"only one matched", 3, 0, 50, 0, true}}) {
        SCOPED_TRACE(r.name);
        PairSetup p;
        for (int32_t kinds : {r.kinds_a, r.kinds_b}) {
            p.f.add_shape(100, 100);
            auto& sh = p.f.shapes.back();
            sh.repeat_x = sh.repeat_y = {0, 1000};
            if (kinds & 1)
                sh.matching.push_back({matching_x_periodic, 2, 0, 0});
            if (kinds & 2)
                sh.matching.push_back({matching_y_periodic, 2, 0, 0});
        }
        p.f.add_part(0, 1, 0, 0);
        p.f.add_part(1, 1, r.second_x, r.second_y);
        p.f.add_part(p.f.add_shape(10, 10), 1, 5000, 0);  // a free part keeps the load going
        p.ready(compact_mode_y, 30);
        sweep_pairs(p.tables, record_pair);
        EXPECT_EQ(p.script.visited.count({0, 1}) == 1, r.paired);
        EXPECT_EQ((pair_flag(p.f.state(), 0, 1) & pair_excluded) != 0, !r.paired);
    }
}

TEST(PairContacts, SectionsWithoutGapPairOnlyWithinASection) {
    struct Row {
        const char* name;
        int32_t gap;
        bool cross_paired;
    };
    for (const Row& r : {Row{"no gap", 0, false}, Row{"with a gap", 50, true}}) {
        SCOPED_TRACE(r.name);
        PairSetup p;
        p.f.segments = {1, r.gap, 0};
        for (int32_t k = 0; k < 2; ++k) {
            p.f.add_shape(100, 100);
            p.f.shapes.back().section = k;
        }
        p.f.add_part(0, 1, 0, 0);
        p.f.add_part(0, 1, 120, 0);
        p.f.add_part(1, 1, 240, 0);
        p.ready(compact_mode_improve, 30);
        // The load keeps sections on with a single window in improvement.
        ASSERT_EQ(p.f.state().win_count, 1);
        sweep_pairs(p.tables, record_pair);
        EXPECT_EQ(p.script.visited.count({0, 1}), 1u);
        EXPECT_EQ(p.script.visited.count({1, 2}) == 1, r.cross_paired);
    }
}

TEST(PairContacts, ContactsMatterByOverlapOrDistance) {
    struct Row {
        const char* name;
        int32_t second_x;
        double distance;
        int32_t threshold;
        bool rigid;
        uint8_t bits;
    };
    for (const Row& r : {Row{"apart, distance above threshold", 150, 500, 100, false, pair_has_contacts},
                         Row{"apart, distance below threshold", 150, 50, 100, false, 0},
                         Row{"overlapping, distance below threshold", 50, 50, 100, false, pair_has_contacts | pair_rigid},
                         Row{"collector calls it rigid", 150, 500, 100, true, pair_rigid}}) {
        SCOPED_TRACE(r.name);
        PairSetup p;
        p.script.distance = r.distance;
        p.script.rigid = r.rigid;
        const int32_t s = p.f.add_shape(100, 100);
        p.f.add_part(s, 1, 0, 0);
        p.f.add_part(s, 1, r.second_x, 0);
        p.ready(compact_mode_y, 100, r.threshold);
        sweep_pairs(p.tables, pair_check);
        EXPECT_EQ(pair_flag(p.f.state(), 0, 1), r.bits);
        EXPECT_EQ(pair_table_find(p.tables.table, 0, 1) != nullptr, (r.bits & pair_has_contacts) != 0);
    }
}

TEST(PairContacts, UnplacedHigherIndexTakesTheRow) {
    PairSetup p;
    const int32_t s = p.f.add_shape(100, 100);
    p.f.add_part(s, 1, 0, 0);
    p.f.add_part(s, 0, 150, 0);
    p.ready(compact_mode_y, 100);
    sweep_pairs(p.tables, pair_check);
    EXPECT_NE(pair_table_find(p.tables.table, 1, 0), nullptr);
    EXPECT_EQ(pair_table_find(p.tables.table, 0, 1), nullptr);
}

TEST(PairContacts, SparseTableKeepsEntriesByColumn) {
    contact_table_t table;
    table.rows.resize(4);
    contact_entry_t e;
    e.contacts.resize(3);
    for (int32_t k = 0; k < 3; ++k)
        e.contacts[static_cast<size_t>(k)].dx = k + 1;
    e.count = 3;
    e.distance = 7.5;
    for (int32_t column : {8000, 2, 700, 1})
        ASSERT_TRUE(pair_table_store(table, 3, column, e));
    e.count = 1;
    e.distance = 1.0;
    ASSERT_TRUE(pair_table_store(table, 3, 700, e));
    EXPECT_FALSE(pair_table_store(table, 4, 0, e));
    ASSERT_EQ(table.rows[3].size(), 4u);
    for (size_t k = 1; k < table.rows[3].size(); ++k)
        EXPECT_LT(table.rows[3][k - 1].first, table.rows[3][k].first);
    const contact_entry_t* a = pair_table_find(table, 3, 8000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(a->distance, 7.5);
    const contact_entry_t* b = pair_table_find(table, 3, 700);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->count, 1);
    EXPECT_EQ(b->distance, 1.0);
    EXPECT_EQ(pair_table_find(table, 3, 3), nullptr);
    EXPECT_EQ(pair_table_find(table, 0, 8000), nullptr);
}

TEST(PairContacts, ContactOffsetsFollowThePositions) {
    PairSetup p;
    const int32_t s = p.f.add_shape(100, 100);
    p.f.add_part(s, 1, 0, 0);
    p.f.add_part(s, 1, 150, 20);
    p.ready(compact_mode_y, 100);
    sweep_pairs(p.tables, pair_check);
    placement_state_t& st = p.f.state();
    st.pos[1] = {170, 25};
    std::vector<point_t> seen;
    for_each_pair_contact(p.tables, 0, 1, [](pair_tables_t& t, const contact_t&, void* arg) {
        static_cast<std::vector<point_t>*>(arg)->push_back(t.current_offset);
    }, &seen);
    // Collected at (150, 20) with dx, dy = -(150, 20): the offset is the move since.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (point_t{20, 5}));
}

// The sweep against every pair whose swept x ranges meet, on random layouts
// with fixed, unplaced and repeat-matched parts.
TEST(PairContacts, SweepFindsExactlyTheBruteForcePairs) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        PairSetup p;
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int32_t> x(-50000, 50000), y(0, 20000), size(10, 800), kind(0, 9);
        for (int32_t i = 0; i < 1000; ++i) {
            p.f.add_shape(size(rng), size(rng));
            auto& sh = p.f.shapes.back();
            sh.repeat_x = sh.repeat_y = {0, 1000};
            const int32_t k = kind(rng);
            if (k == 0)
                sh.matching.push_back({matching_x_periodic, 2, 0, 0});
            if (k == 1)
                sh.matching.push_back({matching_y_periodic, 2, 0, 0});
            if (k == 2) {
                sh.matching.push_back({matching_x_periodic, 2, 0, 0});
                sh.matching.push_back({matching_y_periodic, 2, 0, 0});
            }
            const uint16_t status = k == 3 ? 2 : k == 4 ? 0 : 1;
            p.f.add_part(i, status, x(rng), y(rng));
        }
        p.ready(compact_mode_y, 300);
        placement_state_t& st = p.f.state();
        sweep_pairs(p.tables, record_pair);

        std::set<std::pair<int32_t, int32_t>> expected;
        for (int32_t a = 0; a < st.count; ++a)
            for (int32_t b = a + 1; b < st.count; ++b) {
                const auto sa = static_cast<size_t>(a), sb = static_cast<size_t>(b);
                const int64_t la = int64_t{st.pos[sa].x} - st.move_low[sa].x;
                const int64_t ra = int64_t{st.top_right[sa].x} + st.move_high[sa].x;
                const int64_t lb = int64_t{st.pos[sb].x} - st.move_low[sb].x;
                const int64_t rb = int64_t{st.top_right[sb].x} + st.move_high[sb].x;
                if (lb > ra || la > rb)
                    continue;
                if ((st.flags[sa] & part_fixed) && (st.flags[sb] & part_fixed))
                    continue;
                const bool xa = st.x_matching[sa * 3 + 1], ya = st.y_matching[sa * 3 + 1];
                const bool xb = st.x_matching[sb * 3 + 1], yb = st.y_matching[sb * 3 + 1];
                const bool x_apart = st.pos[sa].x > st.top_right[sb].x || st.pos[sb].x > st.top_right[sa].x;
                const bool y_apart = st.pos[sa].y > st.top_right[sb].y || st.pos[sb].y > st.top_right[sa].y;
                if ((xa && xb && ((ya && yb) || x_apart)) || (ya && yb && y_apart))
                    continue;
                expected.insert({a, b});
            }
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(p.script.visited, expected);

        // Part by part, both directions, gives the same set.
        p.script.visited.clear();
        sweep_pairs_prepare(p.tables, true);
        for (int32_t k = 0; k < st.count; ++k)
            sweep_pairs_of(p.tables, k, false, record_pair);
        EXPECT_EQ(p.script.visited, expected);
    }
}
