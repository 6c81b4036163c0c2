// The compactor over executed public instances: shapes from the placement
// units, overlap flags of the swept pairs against an exact test of the
// placed outlines.
#include "engine/compact/marker_binding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "../search/pair_fixture.h"
#include "engine/compact/state_windows.h"
#include "marker_fixture.h"

using namespace qlk;
using qlk::test::ExecutedMarker;

namespace {

// The unit's primary members' outlines with the unit's box minimum at pos.
std::vector<std::vector<point_t>> placed_outlines(const execute_setup_t& s, const placement_unit_t& u, point_t pos) {
    std::vector<std::vector<point_t>> out;
    for (int32_t k : u.members.primary) {
        const member_record_t* m = unit_member_record(u, k);
        if (!m || m->part < 0)
            continue;
        const auto& pts = s.setup.problem->parts[static_cast<size_t>(m->part)].search_outline.points;
        out.push_back(nfp_test::moved(pts, {pos.x + m->offset_x, pos.y + m->offset_y}));
    }
    return out;
}

bool outlines_overlap(const std::vector<std::vector<point_t>>& a, const std::vector<std::vector<point_t>>& b) {
    for (const auto& pa : a)
        for (const auto& pb : b)
            if (nfp_test::interiors_overlap(pa, pb, {0, 0}))
                return true;
    return false;
}

struct PairCheck {
    const execute_setup_t* setup = nullptr;
    pair_tables_t* tables = nullptr;
    int32_t margin = 0;
    int overlapping = 0, free = 0, near_boundary = 0;
};
PairCheck* g_check = nullptr;

// pair_check_track, then the pair's flag against the exact test.
int checked_pair(pair_tables_t& t, int32_t i, int32_t j) {
    PairCheck& c = *g_check;
    placement_state_t& s = *t.state;
    t.scratch.overlap = -1;
    const int r = pair_check_track(t, i, j);
    const int32_t a = std::min(i, j), b = std::max(i, j);  // all placed: b moves against a
    const auto ua = placed_outlines(*c.setup, *s.shapes[static_cast<size_t>(a)]->unit, s.pos[static_cast<size_t>(a)]);
    const auto ub = placed_outlines(*c.setup, *s.shapes[static_cast<size_t>(b)]->unit, s.pos[static_cast<size_t>(b)]);
    const bool exact = outlines_overlap(ua, ub);
    if (t.scratch.overlap == -1) {
        // Not analysed: the swept boxes miss each other in y.
        EXPECT_FALSE(exact) << a << " " << b;
        return r;
    }
    const pair_result_t* res = find_pair_result(c.setup->pair_results, s.shapes[static_cast<size_t>(b)]->unit->table_index,
                                                s.shapes[static_cast<size_t>(a)]->unit->table_index);
    EXPECT_NE(res, nullptr);
    if (res && res->single && res->primary) {
        const point_t offset{s.pos[static_cast<size_t>(b)].x - s.pos[static_cast<size_t>(a)].x,
                             s.pos[static_cast<size_t>(b)].y - s.pos[static_cast<size_t>(a)].y};
        const point_t extent{s.top_right[static_cast<size_t>(a)].x - s.pos[static_cast<size_t>(a)].x,
                             s.top_right[static_cast<size_t>(a)].y - s.pos[static_cast<size_t>(a)].y};
        if (!pair_test::holds_exactly(*res->primary, pair_frame_point(*res, offset, extent), c.margin)) {
            ++c.near_boundary;  // within the tolerance band: either answer is right
            return r;
        }
    }
    EXPECT_EQ(t.scratch.overlap == 1, exact) << "pair " << a << ", " << b;
    // An overlapping pair is never left unconstrained: it is to be pushed
    // apart, or kept as it stands when its contacts cannot be had.
    if (exact) {
        EXPECT_NE(pair_flag(s, a, b) & (pair_overlap_tracked | pair_rigid), 0) << "pair " << a << ", " << b;
    }
    ++(exact ? c.overlapping : c.free);
    return r;
}

// The loaded main state's first window, its pair tables over the real
// analysis, ready for a sweep after the first iteration.
struct BoundSweep {
    marker_pair_source_t source;
    pair_tables_t tables;

    explicit BoundSweep(ExecutedMarker& m) {
        placement_state_t& st = *m.compactor->main;
        window_step_init(st);
        select_window(st);
        marker_pair_source_init(source, m.binding);
        pair_tables_bind(tables, st, marker_pair_analysis(source));
        st.iteration = 2;
    }
};

void sweep_and_check(ExecutedMarker& m, PairCheck& check) {
    BoundSweep bound(m);
    pair_tables_t& tables = bound.tables;
    ASSERT_TRUE(pair_tables_reserve(tables));
    check.setup = m.setup;
    check.tables = &tables;
    check.margin = m.setup->setup.overlap.v + 2;
    g_check = &check;
    sweep_pairs_prepare(tables, true);
    sweep_pairs(tables, checked_pair);
    g_check = nullptr;
    EXPECT_EQ(bound.source.failed_pairs, 0);
}

}  // namespace

TEST(MarkerBinding, UnitShapeCarriesBoxLimitsZonesPatternsAndEdges) {
    placement_table_t table;
    auto problem_holder = problem_create(0);
    nesting_problem_t& problem = *problem_holder;
    problem_part_t& part = problem.parts.emplace_back();
    part.search_outline.points = {{10, 0}, {10, 40}, {70, 40}, {70, 0}};
    compute_bounds(part.search_outline);
    table.problem = &problem;
    placement_unit_t u;
    // A real member inside a box widened by a complement on both sides.
    member_record_t real;
    real.part = 0;
    real.offset_x = 5;
    real.marked = 1;
    member_record_t wide = real;
    wide.marked = 0;
    wide.offset_x = -10;
    u.members.members = {real, wide};
    u.members.primary = {0};
    u.width = 100;
    u.height = 40;
    u.margin_x_max = 7;
    u.origin_min_x = -3;
    u.origin_min_y = -4;
    u.origin_max_y = 900;
    u.positions = {{0, 10, 20, 12, 18}};
    u.component = 6;
    u.pair_index = 0;
    u.pairs = {{{2, 3}, {1, 2}}};
    u.x_patterns.push_back({2, 1, 15, 60, {}});
    u.y_patterns.push_back({3, 0, 0, 0, {}});
    const part_shape_t s = marker_unit_shape(u, table);
    EXPECT_EQ(s.width, 100);
    EXPECT_EQ(s.height, 40);
    EXPECT_EQ(s.trailing, 7);
    EXPECT_EQ(s.outline_left, 15);   // 5 + 10
    EXPECT_EQ(s.outline_right, 25);  // 100 - (5 + 70)
    EXPECT_EQ(s.min_x, -3);
    EXPECT_EQ(s.min_y, -4);
    EXPECT_EQ(s.max_y, 900);
    ASSERT_EQ(s.zones.size(), 1u);
    EXPECT_EQ(s.zones[0].lower, 10);
    EXPECT_EQ(s.zones[0].upper, 20);
    EXPECT_EQ(s.zones[0].alt[0], 12);
    EXPECT_EQ(s.zones[0].alt[1], 18);
    EXPECT_EQ(s.repeat_x.origin, 15);
    EXPECT_EQ(s.repeat_x.length, 60);
    EXPECT_EQ(s.repeat_y.length, 0);  // line patterns carry no period
    EXPECT_TRUE(s.has_matching_x);
    EXPECT_TRUE(s.has_matching_y);
    ASSERT_EQ(s.matching.size(), 2u);
    // Fabric row 2 is tied to the group (flag 1), row 3 matched alone.
    EXPECT_EQ(s.matching[0].kind, matching_x_periodic);
    EXPECT_EQ(s.matching[0].value, 1);
    EXPECT_EQ(s.matching[1].kind, matching_y_lines);
    EXPECT_EQ(s.matching[1].value, 2);
    EXPECT_EQ(s.matching[0].key, 6);
    EXPECT_EQ(s.matching[0].index, 0);
    EXPECT_EQ(s.unit, &u);
}

TEST(MarkerBinding, RecordsNamingNoUnitHaveNoShape) {
    ExecutedMarker m;
    m.execute("jakobs1");
    if (HasFatalFailure())
        return;
    const search_placement_t good = m.records[0];
    search_placement_t r = good;
    EXPECT_NE(marker_shape_lookup(&m.binding, r), nullptr);
    struct Row {
        const char* name;
        const search_stencil_row_t* row;
        int32_t ref;
    };
    const auto* rows = m.setup->setup.search_state.stencil_rows.data();
    const size_t n = m.setup->setup.search_state.stencil_rows.size();
    const auto* misaligned = reinterpret_cast<const search_stencil_row_t*>(reinterpret_cast<const char*>(rows) + 1);
    for (const Row& c : {Row{"no row", nullptr, good.packed_ref}, Row{"past the rows", rows + n, good.packed_ref},
                         Row{"inside a row", misaligned, good.packed_ref},
                         Row{"no such instance", good.stencil_row, make_packed_ref(0, 0, 200)},
                         Row{"no such variant", good.stencil_row, make_packed_ref(900, 0, 0)}}) {
        SCOPED_TRACE(c.name);
        r.stencil_row = c.row;
        r.packed_ref = c.ref;
        EXPECT_EQ(marker_shape_lookup(&m.binding, r), nullptr);
    }
    // A record naming no shape refuses the load.
    placement_list_t list;
    std::vector<search_placement_t> items = m.shelves();
    items[1].stencil_row = nullptr;
    ExecutedMarker::fill_list(list, items);
    m.compactor->mode = compact_mode_improve;
    EXPECT_EQ(placement_state_load(*m.compactor->main, list), state_no_legal_placement);
    placement_list_free(list);
}

// Shelves load for an improvement with status 0; then, with parts moved
// onto their neighbours, every swept pair's overlap flag is the exact
// overlap of the placed outlines (positions in the tolerance band aside).
TEST(MarkerBinding, EsicupShelvesLoadAndOverlapFlagsAreExact) {
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        ExecutedMarker m;
        m.execute(name);
        if (HasFatalFailure())
            return;
        placement_state_t& st = *m.compactor->main;
        m.compactor->mode = compact_mode_improve;
        std::vector<search_placement_t> items = m.shelves();
        placement_list_t list;
        ExecutedMarker::fill_list(list, items);
        EXPECT_EQ(placement_state_load(st, list), 0);
        EXPECT_EQ(st.count, static_cast<int32_t>(items.size()));
        EXPECT_TRUE(st.to_fit.empty());
        placement_list_free(list);

        // One part still to fit keeps the improvement going into its windows.
        m.unsettled.assign(m.records.size(), false);
        m.unsettled[0] = true;
        ExecutedMarker::fill_list(list, items);
        ASSERT_EQ(placement_state_load(st, list), 0);
        ASSERT_EQ(st.to_fit.size(), 1u);
        {
            PairCheck shelves;
            sweep_and_check(m, shelves);
            EXPECT_GT(shelves.free, 0);
            EXPECT_EQ(shelves.overlapping, 0);
            EXPECT_TRUE(st.overlap_pairs.empty());
            EXPECT_EQ(st.status, 0);
        }
        placement_list_free(list);

        std::mt19937 rng(7);
        for (int round = 0; round < 3; ++round) {
            std::vector<search_placement_t> moved = items;
            std::uniform_int_distribution<size_t> pick(0, moved.size() - 1);
            for (size_t k = 0; k < moved.size() / 3; ++k) {
                const size_t p = pick(rng), q = pick(rng);
                const part_shape_t& s = *m.shapes[q];
                std::uniform_int_distribution<int32_t> dx(-s.width, s.width), dy(-s.height, s.height);
                moved[p].x = moved[q].x + dx(rng);
                moved[p].y = moved[q].y + dy(rng);
            }
            ExecutedMarker::fill_list(list, moved);
            ASSERT_EQ(placement_state_load(st, list), 0);
            PairCheck perturbed;
            sweep_and_check(m, perturbed);
            EXPECT_GT(perturbed.overlapping, 0);
            EXPECT_GT(perturbed.free, 0);
            placement_list_free(list);
        }
    }
}

// Move ranges that reach across the int32 range pair parts two thousand
// million units apart: such a pair lies beyond any result's box and is kept
// as it stands, without sums that overflow.
TEST(MarkerBinding, PairsBeyondAnyResultBoxAreKeptRigid) {
    ExecutedMarker m;
    m.execute("jakobs1");
    if (HasFatalFailure())
        return;
    std::vector<search_placement_t> items = {m.records[0], m.records[1], m.records[2]};
    for (search_placement_t& it : items)
        it.flags = 1;
    items[1].x = 2000000000;
    items[2].x = -2000000000;
    m.unsettled.assign(m.records.size(), false);
    m.unsettled[0] = true;
    m.compactor->mode = compact_mode_improve;
    m.compactor->move_range = INT32_MAX;
    placement_list_t list;
    ExecutedMarker::fill_list(list, items);
    placement_state_t& st = *m.compactor->main;
    ASSERT_EQ(placement_state_load(st, list), 0);
    BoundSweep bound(m);
    pair_tables_t& tables = bound.tables;
    ASSERT_TRUE(pair_tables_reserve(tables));
    sweep_pairs_prepare(tables, true);
    sweep_pairs(tables, pair_check_track);
    for (const auto& [a, b] : {std::pair{0, 1}, {0, 2}, {1, 2}}) {
        SCOPED_TRACE(testing::Message() << a << ", " << b);
        EXPECT_EQ(pair_flag(st, a, b) & pair_rigid, pair_rigid);
    }
    EXPECT_TRUE(st.overlap_pairs.empty());
    EXPECT_EQ(bound.source.failed_pairs, 0);
    placement_list_free(list);
}
