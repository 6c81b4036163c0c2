#include "engine/search/part_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../api/esicup_instance.h"
#include "../api/linked_engine.h"
#include "engine/api/library.h"
#include "part_table_fixture.h"
#include "problem_fixture.h"

namespace {

using problem_test::MarkerBuilder;
using problem_test::rect;

using Table = problem_test::PartTable;

// A stencil of one instance at the given tilt angle placing `shape`.
void tilted_stencil(MarkerBuilder& b, int shape, float angle) {
    const int flags[3] = {0, 0, 0};
    ASSERT_EQ(qlk::import_begin_stencil(b.m, 1), 0);
    ASSERT_EQ(qlk::import_begin_instance(b.m, 1, angle, 0.0f), 0);
    ASSERT_EQ(qlk::import_begin_instance_shape(b.m, 1, flags, flags, 0.0, 0, 0), 0);
    ASSERT_EQ(qlk::import_add_instance_shape_construction(b.m, shape, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, -1),
              0);
}

TEST(PartTable, NoFabricsOfTypesZeroToFiveMakeNoEntries) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    b.stencil(s);
    b.fabric(6, s);  // one construction: no pair either
    Table tb(b.m);
    EXPECT_TRUE(tb.t.pairs.empty());
    EXPECT_TRUE(tb.t.entries.empty());
    EXPECT_TRUE(tb.t.base_list.empty());
    EXPECT_TRUE(tb.t.first_side.empty());
    EXPECT_TRUE(tb.t.second_side.empty());
    ASSERT_EQ(tb.t.rows.size(), 1u);
    EXPECT_EQ(tb.t.rows[0].number, 0);  // numbering starts after the (no) entries
    EXPECT_EQ(tb.t.total, 1);
}

TEST(PartTable, FabricTypesFillTheirLists) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    b.stencil(s);
    for (int type : {0, 1, 2, 3, 4, 5})
        b.fabric(type, s);
    Table tb(b.m);
    ASSERT_EQ(tb.t.entries.size(), 6u);
    EXPECT_EQ(tb.t.base_list, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(tb.t.first_side, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(tb.t.second_side, (std::vector<int32_t>{3, 4}));
    const int32_t active[] = {1, 1, 0, 1, 0, 1};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(tb.t.entries[k].active, active[k]) << k;
        EXPECT_EQ(tb.t.entries[k].block.number, static_cast<int32_t>(k));
        EXPECT_EQ(tb.t.entries[k].record, static_cast<int32_t>(k));
    }
    EXPECT_EQ(tb.t.rows[0].number, 6);
    EXPECT_EQ(tb.t.total, 7);  // one stencil shape and one per fabric entry
}

TEST(PartTable, AnglesCompareInTenThousandthsOfADegree) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    tilted_stencil(b, s, 10.00001f);
    tilted_stencil(b, s, 10.00004f);
    tilted_stencil(b, s, 10.00006f);
    Table tb(b.m);
    ASSERT_EQ(tb.t.rows.size(), 3u);
    EXPECT_TRUE(tb.t.rows[0].primary());
    EXPECT_FALSE(tb.t.rows[1].primary());
    EXPECT_EQ(tb.t.rows[1].representative, tb.t.rows[0].number);
    EXPECT_EQ(tb.t.rows[1].lists, tb.t.rows[0].lists);  // shared, not copied
    EXPECT_TRUE(tb.t.rows[2].primary());
    EXPECT_EQ(qlk::angle_key(10.00001), 100000);
    EXPECT_EQ(qlk::angle_key(10.00006), 100001);
    EXPECT_EQ(qlk::angle_key(-0.00005), -1);  // half away from zero
}

TEST(PartTable, ShapeCountsWithinOneAreComparedFurther) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    const int other = b.shape(rect(0, 0, 700, 500));
    b.stencil(s);
    b.stencil(s);
    b.stencil(other);
    Table tb(b.m);
    EXPECT_EQ(qlk::find_identical_stencil(tb.t, 1), 0);
    EXPECT_EQ(qlk::find_identical_stencil(tb.t, 2), -1);  // other key
    // Give the second row its own lists whose declared shape count differs.
    qlk::stencil_row_t& row = tb.t.rows[1];
    row.lists = std::make_shared<std::vector<qlk::orientation_list_t>>(*row.lists);
    for (int delta : {1, -1, 2}) {
        (*row.lists)[0].shape_count = (*tb.t.rows[0].lists)[0].shape_count + delta;
        EXPECT_EQ(qlk::find_identical_stencil(tb.t, 1), delta == 2 ? -1 : 0) << delta;
    }
    // Compared further: a differing construction still tells them apart.
    (*row.lists)[0].shape_count = (*tb.t.rows[0].lists)[0].shape_count + 1;
    (*row.lists)[0].shapes[0].constructions[0].offset_x += 10;
    EXPECT_EQ(qlk::find_identical_stencil(tb.t, 1), -1);
    row.representative = row.number;  // owns its lists now
}

TEST(PartTable, MatchInstanceShapesSkipsSpecialKindsOfTheSecond) {
    qlk::orientation_list_t a, b;
    qlk::shape_variants_t plain;
    plain.constructions.push_back({});
    plain.constructions[0].entry = 3;
    a.shapes = {plain};
    b.shapes = {plain};
    EXPECT_TRUE(qlk::match_instance_shapes(a, b));
    qlk::shape_variants_t mark;
    mark.kind = 6;
    b.shapes.push_back(mark);
    EXPECT_TRUE(qlk::match_instance_shapes(a, b));
    b.shapes[0].constructions[0].entry = 4;
    EXPECT_FALSE(qlk::match_instance_shapes(a, b));
    b.shapes[0] = plain;
    b.shapes.push_back(plain);  // one shape of the second left unmatched
    EXPECT_FALSE(qlk::match_instance_shapes(a, b));
}

TEST(PartTable, ZonesAndExtents) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    const int small = b.shape(rect(0, 0, 200, 100));
    b.stencil(s);
    b.stencil(small);
    b.fabric(0, s);
    Table tb(b.m);
    tb.t.rows[1].zone = tb.t.rows[0].zone;
    EXPECT_EQ(qlk::part_table_zones(tb.t), 0);
    tb.t.rows[1].zone = tb.t.rows[0].zone + 1;
    EXPECT_EQ(qlk::part_table_zones(tb.t), 1);
    EXPECT_EQ(tb.t.rows[1].current_zone, tb.t.rows[1].zone);
    qlk::part_table_extents(tb.t);
    EXPECT_EQ(tb.t.smallest_area, 200 * 100);
    EXPECT_EQ(tb.t.largest_extent, 1000);
    EXPECT_EQ(tb.t.base_extent, 1000);
}

TEST(PartTable, EntryBoundsMoveTheShapeByTheOffset) {
    MarkerBuilder b;
    const int s = b.shape(rect(100, 200, 1000, 500));
    b.stencil(s);
    int index = -1;
    ASSERT_EQ(qlk::import_begin_fabric(b.m, 1, 2, &index), 0);
    ASSERT_EQ(qlk::import_add_fabric_construction(b.m, s, 50, 60, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0, 0), 0);
    ASSERT_EQ(qlk::import_add_fabric_construction(b.m, s, 2000, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0, 0), 0);
    Table tb(b.m);
    ASSERT_EQ(tb.t.entries.size(), 1u);
    qlk::point_t lo, hi;
    qlk::entry_bounds(tb.t.entries[0].block, tb.t, lo, hi);
    EXPECT_EQ(lo.x, 150);
    EXPECT_EQ(lo.y, 200);
    EXPECT_EQ(hi.x, 3100);
    EXPECT_EQ(hi.y, 760);
    qlk::stencil_row_t empty;
    qlk::entry_bounds(empty, tb.t, lo, hi);
    EXPECT_EQ(lo.x, INT32_MAX);
    EXPECT_EQ(hi.y, INT32_MIN);
}

TEST(PartTable, CurvedLineFabricsOwnTheirStripesInOrder) {
    MarkerBuilder b;
    b.stencil(b.shape(rect(0, 0, 1000, 500)));
    const int bow = b.shape({{0, 0}, {500, 40}, {1000, 0}}, 1);
    const int backwards = b.shape({{1000, 0}, {500, 40}, {0, 0}}, 1);
    int index = -1;
    auto add = [&b](int shape, int x, int y, double angle) {
        ASSERT_EQ(qlk::import_add_fabric_construction(b.m, shape, x, y, angle, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0, 0),
                  0);
    };
    // Stripes fixing y, sent out of order, one drawn backwards, one naming
    // no shape.
    ASSERT_EQ(qlk::import_begin_fabric(b.m, 4, 4, &index), 0);
    add(bow, 0, 300, 0.0);
    add(backwards, 0, 100, 0.0);
    add(99, 0, 700, 0.0);
    add(bow, 10, 500, 0.0);
    // Stripes fixing x: the bow a quarter turn on runs along y.
    ASSERT_EQ(qlk::import_begin_fabric(b.m, 2, 2, &index), 0);
    add(bow, 2000, 0, 90.0);
    add(bow, 1000, 0, 90.0);
    b.fabric(1, bow);  // periodic: no stripes of its own
    Table tb(b.m);
    ASSERT_EQ(tb.t.entries.size(), 3u);

    const qlk::line_family_t& y_lines = tb.t.entries[0].lines;
    ASSERT_EQ(y_lines.lines.size(), 3u);
    const int32_t offsets[3][2] = {{0, 100}, {0, 300}, {10, 500}};
    for (size_t i = 0; i < 3; ++i) {
        const qlk::family_line_t& l = y_lines.lines[i];
        EXPECT_EQ(l.offset_x, offsets[i][0]) << i;
        EXPECT_EQ(l.offset_y, offsets[i][1]) << i;
        const std::vector<qlk::point_t> want = {
            {offsets[i][0], offsets[i][1]}, {offsets[i][0] + 500, offsets[i][1] + 40}, {offsets[i][0] + 1000, offsets[i][1]}};
        EXPECT_EQ(l.points, want) << i;
    }
    EXPECT_TRUE(qlk::line_family_usable(y_lines));
    EXPECT_EQ(qlk::line_family_spacing_y(y_lines), 200);

    const qlk::line_family_t& x_lines = tb.t.entries[1].lines;
    ASSERT_EQ(x_lines.lines.size(), 2u);
    EXPECT_EQ(x_lines.lines[0].offset_x, 1000);  // ordered across x
    EXPECT_EQ(x_lines.lines[1].offset_x, 2000);
    for (const qlk::family_line_t& l : x_lines.lines) {
        ASSERT_EQ(l.points.size(), 3u);
        EXPECT_EQ(l.points[2].y - l.points[0].y, 1000);  // forward along y
        EXPECT_EQ(std::abs(l.points[1].x - l.points[0].x), 40);
    }
    EXPECT_EQ(qlk::line_family_spacing_x(x_lines), 1000);
    EXPECT_TRUE(tb.t.entries[2].lines.lines.empty());
}

TEST(PartTable, BaseFabricsKeepOneConstruction) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    b.stencil(s);
    int index = -1;
    ASSERT_EQ(qlk::import_begin_fabric(b.m, 0, 1, &index), 0);
    ASSERT_EQ(qlk::import_add_fabric_construction(b.m, s, 0, 0, 0.0, 0, 0, 0, 0, 7, 1.0, 1.0, 0.0, 0.0, 0, 0), 0);
    // The import takes one construction for a base fabric; a table handed
    // more (an older import) still keeps only the first.
    auto& cons = b.m.fabrics.fabrics.items[0].constructions;
    ASSERT_TRUE(qlk::array_set_capacity(cons, 2));
    cons.items[1] = cons.items[0];
    cons.items[1].offset_x = 2000;
    cons.count = 2;
    Table tb(b.m);
    ASSERT_EQ(tb.t.entries.size(), 1u);
    const qlk::shape_variants_t& sv = (*tb.t.entries[0].block.lists)[0].shapes[0];
    ASSERT_EQ(sv.constructions.size(), 1u);
    EXPECT_EQ(sv.constructions[0].words[4], 0);
    EXPECT_EQ(b.m.fabrics.fabrics.items[0].constructions.count, 2);  // the marker is not changed
}

TEST(PartTable, PairsFromTypeSixRecords) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    const int t2 = b.shape(rect(0, 0, 300, 300));
    b.stencil(s);
    b.fabric(0, s);
    int index = -1;
    ASSERT_EQ(qlk::import_begin_fabric(b.m, 6, 2, &index), 0);
    ASSERT_EQ(qlk::import_add_fabric_construction(b.m, s, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0, 0), 0);
    ASSERT_EQ(qlk::import_add_fabric_construction(b.m, t2, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0, 0), 0);
    Table tb(b.m);
    ASSERT_EQ(tb.t.pairs.size(), 1u);
    EXPECT_EQ(tb.t.pairs[0].record, index);
    EXPECT_EQ(tb.t.pairs[0].first_shape, s);
    EXPECT_EQ(tb.t.pairs[0].second_shape, t2);
    EXPECT_EQ(tb.t.entry_capacity, 1);
    EXPECT_EQ(tb.t.entries.size(), 1u);
}

TEST(PartTable, RowStatesResetAndBeginPass) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    b.stencil(s);
    b.stencil(s);
    b.fabric(0, s);
    Table tb(b.m);
    qlk::row_states_t states;
    qlk::row_states_create(states, tb.t);
    ASSERT_EQ(states.states.size(), 2u);
    ASSERT_EQ(states.reference_points.size(), 1u);
    qlk::row_states_reset(states);
    for (const qlk::row_state_t& st : states.states) {
        EXPECT_EQ(st.current_list, 0);
        EXPECT_EQ(st.used, std::vector<uint8_t>(1, 1));
        EXPECT_EQ(st.exhausted, std::vector<uint8_t>(1, 1));
        EXPECT_EQ(st.second, std::vector<uint8_t>(1, 17));
    }
    tb.t.rows[1].use_counts[0] = 1;  // the second row's shape is used up
    tb.t.rows[0].scratch[0].contacts = {{5, 5}};
    std::vector<qlk::stencil_row_t*> active;
    qlk::row_states_begin_pass(states, active);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(states.states[0].current_list, -1);
    EXPECT_EQ(states.states[0].used[0], 0);
    EXPECT_EQ(states.states[0].exhausted[0], 0);
    EXPECT_EQ(states.states[1].exhausted[0], 1);
    EXPECT_EQ(states.states[1].second[0], 0);
    EXPECT_TRUE(tb.t.rows[0].scratch[0].contacts.empty());

    // Snapshot and restore through part requests.
    std::vector<qlk::part_request_t> requests;
    states.states[1].words[0] = 42;
    qlk::row_states_snapshot(requests, states, active);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].row, 1);
    qlk::row_states_reset(states);
    int32_t count = 0;
    qlk::row_states_from_requests(requests, states, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(states.states[1].words[0], 42);
    EXPECT_EQ(states.states[1].row, &tb.t.rows[1]);
    std::vector<qlk::stencil_row_t*> from_requests;
    qlk::active_rows_from_requests({requests[1]}, tb.t, from_requests);
    ASSERT_EQ(from_requests.size(), 1u);
    EXPECT_EQ(from_requests[0], &tb.t.rows[1]);
    // An exhausted state is left out of the snapshot.
    states.states[0].current_list = tb.t.rows[0].list_count();
    qlk::row_states_snapshot(requests, states, active);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].row, 1);
}

TEST(PartTable, ShapeIteratorSkipsUsedShapesAndLists) {
    qlk::stencil_row_t row;
    row.lists = std::make_shared<std::vector<qlk::orientation_list_t>>(3);
    for (size_t l = 0; l < 3; ++l) {
        (*row.lists)[l].shapes.resize(2);
        for (auto& s : (*row.lists)[l].shapes)
            s.variants.resize(2);
    }
    const int32_t n = qlk::row_index_variants(*row.lists);
    ASSERT_EQ(n, 12);
    row.used_flags = {0, 1, 0};
    row.scratch.resize(6);
    row.scratch[5].extra.resize(1);  // list 2, shape 1: one extra variant
    std::vector<uint8_t> flags(12, 0);
    flags[0] = flags[3] = 1;
    qlk::row_shape_iter_t it;
    qlk::row_shape_iter_begin(it, row, flags.data());
    std::vector<std::tuple<int, int, int>> seen;
    for (qlk::row_shape_iter_next(it); it.current; qlk::row_shape_iter_next(it))
        seen.emplace_back(it.list, it.shape, it.position);
    const std::vector<std::tuple<int, int, int>> want = {{0, 0, 1}, {0, 1, 0}, {2, 0, 0}, {2, 0, 1},
                                                         {2, 1, 0}, {2, 1, 1}, {2, 1, 2}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(it.current, nullptr);
}

bool same_rows(const std::vector<qlk::instance_row_t>& a, const std::vector<qlk::instance_row_t>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].orientation != b[i].orientation || a[i].constructions.size() != b[i].constructions.size())
            return false;
        for (size_t k = 0; k < a[i].constructions.size(); ++k) {
            const auto &x = a[i].constructions[k], &y = b[i].constructions[k];
            if (x.entry != y.entry || x.second_copy != y.second_copy || x.spacing != y.spacing)
                return false;
        }
    }
    return true;
}

TEST(PartTable, SearchStateViewEqualsTheIdentityState) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 1000, 500));
    const int o = b.shape(rect(0, 0, 300, 300));
    b.stencil(s);
    b.stencil(o);
    b.stencil(s);
    b.fabric(0, s);
    b.fabric(3, o);
    b.fabric(6, s);
    Table tb(b.m);
    qlk::marker_search_state_t want, got;
    qlk::build_identity_search_state(want, b.m, tb.built.p());
    qlk::search_state_from_part_table(got, tb.t);
    ASSERT_EQ(got.stencil_rows.size(), want.stencil_rows.size());
    for (size_t r = 0; r < want.stencil_rows.size(); ++r) {
        EXPECT_EQ(got.stencil_rows[r].column, want.stencil_rows[r].column);
        EXPECT_TRUE(same_rows(got.stencil_rows[r].instances, want.stencil_rows[r].instances)) << r;
    }
    ASSERT_EQ(got.fabric_rows.size(), want.fabric_rows.size());
    for (size_t r = 0; r < want.fabric_rows.size(); ++r) {
        EXPECT_EQ(got.fabric_rows[r].fabric, want.fabric_rows[r].fabric);
        EXPECT_TRUE(same_rows(got.fabric_rows[r].instances, want.fabric_rows[r].instances)) << r;
    }
    EXPECT_EQ(got.column_count, want.column_count);
    EXPECT_EQ(got.relations.size(), want.relations.size());
}

// ESICUP instances, imported as the program does: one stencil per copy.
const char* const esicup_names[] = {"albano", "jakobs1", "shirts", "trousers"};

std::string esicup_path(const char* name) {
    return std::string(VX_TEST_DATA_DIR) + "/esicup/" + name + ".json";
}

// Distinct outlines up to translation, at the import's scale.
size_t distinct_outlines(const EsicupInstance& inst) {
    std::set<std::vector<std::pair<int32_t, int32_t>>> seen;
    for (const EsicupItem& item : inst.items) {
        std::vector<std::pair<int32_t, int32_t>> pts;
        for (const auto& [x, y] : item.points)
            pts.emplace_back(static_cast<int32_t>(std::lround(x * 100)), static_cast<int32_t>(std::lround(y * 100)));
        int32_t mx = INT32_MAX, my = INT32_MAX;
        for (const auto& [x, y] : pts) {
            mx = std::min(mx, x);
            my = std::min(my, y);
        }
        for (auto& [x, y] : pts) {
            x -= mx;
            y -= my;
        }
        seen.insert(pts);
    }
    return seen.size();
}

TEST(PartTable, EsicupInstancesOneRowPerStencil) {
    const auto call = []<class Fn>(int slot, auto... args) { return linked::call<Fn>(slot, args...); };
    int instances_seen = 0;
    for (const char* name : esicup_names) {
        SCOPED_TRACE(name);
        if (!std::filesystem::exists(esicup_path(name)))
            continue;
        ++instances_seen;
        const EsicupInstance inst = read_esicup(esicup_path(name));
        linked::Engine engine;
        ASSERT_EQ(import_instance(inst, call), 0);
        ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_EXECUTE), 0);
        const qlk::marker_t& m = qlk::library().engine->marker;
        const qlk::nesting_problem_t* p = qlk::library().engine->search->problem();
        ASSERT_NE(p, nullptr);
        qlk::identity_row_builder_t builder;
        qlk::part_table_t t;
        t.marker = &m;
        t.problem = p;
        t.builder = &builder;
        qlk::part_table_build(t);
        int copies = 0;
        for (const EsicupItem& item : inst.items)
            copies += item.demand;
        EXPECT_EQ(t.rows.size(), static_cast<size_t>(copies));
        const auto primary = std::count_if(t.rows.begin(), t.rows.end(), [](const qlk::stencil_row_t& r) { return r.primary(); });
        EXPECT_EQ(static_cast<size_t>(primary), distinct_outlines(inst));
        EXPECT_EQ(t.total, copies);
        EXPECT_EQ(t.most_lists, 1);
        EXPECT_EQ(t.most_shapes, 1);
        EXPECT_EQ(t.most_variants, 1);
        for (size_t r = 0; r < t.rows.size(); ++r)
            EXPECT_EQ(t.rows[r].index, static_cast<int32_t>(r));
        qlk::part_table_clear(t);
        EXPECT_TRUE(t.rows.empty());
    }
    ASSERT_GT(instances_seen, 0) << "no ESICUP instances under " << VX_TEST_DATA_DIR;
}

}  // namespace
