#include "engine/search/group_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>

#include "engine/model/marker_import.h"
#include "engine/model/overlap_parameters.h"
#include "engine/search/execute_setup.h"
#include "engine/search/shape_variants.h"
#include "problem_fixture.h"

using namespace qlk;

namespace {

// A marker with groups only, and a part table whose rows hold instance
// shapes with the value-list groups the tests give them.
struct Groups {
    Groups() {
        t.marker = &m;
        t.parts = &parts;
        parts.rows.reserve(16);  // rows stay put while the tests hold them
    }
    ~Groups() { marker_release(m); }

    int32_t group(int type, int a = 0, int linked = 1) {
        group_t* g = nullptr;
        int id = -1;
        EXPECT_EQ(group_container_append(m.groups, &g, &id), 0);
        g->type = type;
        g->a = a;
        g->kind = linked;
        return id;
    }
    // A value list of (fabric a, fabric b, code a, code b) pairs.
    int32_t value_list(std::vector<group_value_entry_t> pairs) {
        const int32_t id = group(4);
        for (const group_value_entry_t& e : pairs)
            EXPECT_TRUE(array_push(m.groups.items[id].entries, e));
        return id;
    }
    void fabric(int type) {
        fabric_t* f = array_push_slot(m.fabrics.fabrics);
        *f = fabric_t{};
        f->type = type;
        fabric_entry_t& e = parts.entries.emplace_back();
        e.record = m.fabrics.fabrics.count - 1;
    }
    // One row with one instance per entry, each instance one shape whose
    // value lists are the given groups.
    stencil_row_t& row(std::vector<std::vector<int32_t>> instances) {
        stencil_row_t& r = parts.rows.emplace_back();
        r.number = r.representative = static_cast<int32_t>(parts.rows.size()) - 1;
        r.lists = std::make_shared<std::vector<orientation_list_t>>();
        for (const auto& lists : instances) {
            orientation_list_t& ol = r.lists->emplace_back();
            ol.shapes.emplace_back().variants.emplace_back();
            ol.links.emplace_back().value_lists = lists;
        }
        return r;
    }
    instance_links_t& links(size_t row, size_t instance) { return (*parts.rows[row].lists)[instance].links[0]; }

    marker_t m;
    part_table_t parts;
    group_constraint_table_t t;
};

}  // namespace

TEST(GroupTable, EntriesAndValueListsFromTheGroups) {
    Groups g;
    g.fabric(1);
    g.fabric(6);
    g.fabric(3);
    g.group(0, 2);
    g.group(1);
    g.group(2, 1);
    g.group(2, 0);
    g.group(3, 1, 0);
    const int32_t vl = g.value_list({{0, 2, 1, 2}, {2, 7, 0, 1}});
    const int32_t fl = g.group(5);
    ASSERT_TRUE(array_push(g.m.groups.items[fl].values, 1));
    ASSERT_TRUE(array_push(g.m.groups.items[fl].values, 0));
    g.group(6, 1);
    g.group(7, 0);
    ASSERT_EQ(group_table_build(g.t), 1);
    const int32_t kinds[] = {0, 1, 3, 2, 5, 6, 7, 9, 10};
    ASSERT_EQ(g.t.entries.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(g.t.entries[i].kind, kinds[i]) << i;
    EXPECT_EQ(g.t.entries[0].value, 2);
    EXPECT_EQ(g.t.entries[4].linked, 0);
    EXPECT_EQ(g.t.entries[static_cast<size_t>(vl)].value, 0);
    ASSERT_EQ(g.t.value_lists.size(), 1u);
    const value_list_entry_t& e = g.t.value_lists[0];
    // Fabric indices become fabric-row positions; flags 1 and 2 swap.
    EXPECT_EQ(e.pairs[0].value[0], 0);
    EXPECT_EQ(e.pairs[0].value[1], 2);
    EXPECT_EQ(e.pairs[0].flag[0], 2);
    EXPECT_EQ(e.pairs[0].flag[1], 1);
    EXPECT_EQ(e.pairs[1].value[1], -1);  // no such fabric
    EXPECT_EQ(e.pairs[1].flag[0], 0);
    EXPECT_EQ(e.pairs[1].flag[1], 2);
    ASSERT_EQ(g.t.fabric_lists.size(), 1u);
    EXPECT_EQ(g.t.fabric_lists[0], (std::vector<int32_t>{0, -1}));  // positions among type-6 fabrics
    ASSERT_EQ(g.t.components.size(), 1u);  // a value list alone is a component
    EXPECT_EQ(g.t.value_lists[0].component, 0);
}

TEST(GroupTable, NoValueListsBuildsWithoutComponents) {
    Groups g;
    g.group(0, 1);
    g.row({{}, {}});
    EXPECT_EQ(group_table_build(g.t), 1);
    EXPECT_TRUE(g.t.components.empty());
    EXPECT_TRUE(g.t.value_lists.empty());
}

TEST(GroupTable, SharedShapesJoinComponents) {
    Groups g;
    g.fabric(1);
    const int32_t a = g.value_list({{0, -1, 1, 0}});
    const int32_t b = g.value_list({{0, -1, 2, 0}});
    g.row({{a}, {b}});
    ASSERT_EQ(group_table_build(g.t), 1);
    EXPECT_EQ(g.t.components.size(), 2u);
    g.row({{b, a}});
    ASSERT_EQ(group_table_build(g.t), 1);
    ASSERT_EQ(g.t.components.size(), 1u);
    EXPECT_EQ(g.t.components[0].groups, (std::vector<int32_t>{a, b}));
    // The shape holding both takes the merged flags (the larger per slot).
    const instance_links_t& both = g.links(1, 0);
    EXPECT_EQ(both.component, 0);
    EXPECT_EQ(both.value_entry, 1);
    ASSERT_EQ(both.merged_pairs.size(), 1u);
    EXPECT_EQ(both.merged_pairs[0].flag[0], 2);
}

TEST(GroupTable, ValueListsThatDisagreeRefuseTheBuild) {
    struct Row {
        std::vector<group_value_entry_t> first, second;
        int expect;
    };
    for (const Row& r : {Row{{{0, 1, 1, 1}}, {{0, 1, 2, 0}}, 1}, Row{{{0, 1, 1, 1}}, {{1, 0, 1, 1}}, 0},
                         Row{{{0, 1, 1, 1}}, {{0, 1, 1, 1}, {1, -1, 1, 0}}, 0}}) {
        Groups g;
        g.fabric(1);
        g.fabric(3);
        const int32_t a = g.value_list(r.first);
        const int32_t b = g.value_list(r.second);
        g.row({{a, b}});
        EXPECT_EQ(group_table_build(g.t), r.expect);
    }
}

TEST(GroupTable, ComponentsEqualUnionFindOverTheShapesGroups) {
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        Groups g;
        g.fabric(1);
        const int32_t n = 1 + static_cast<int32_t>(rng() % 12);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < n; ++i)
            ids.push_back(g.value_list({{0, -1, 1, 0}}));
        std::vector<int32_t> parent(static_cast<size_t>(n));
        std::iota(parent.begin(), parent.end(), 0);
        auto find = [&](int32_t x) {
            while (parent[static_cast<size_t>(x)] != x)
                x = parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
            return x;
        };
        std::vector<std::vector<int32_t>> shapes;
        for (int s = 0, count = static_cast<int>(rng() % 10); s < count; ++s) {
            std::vector<int32_t> lists;
            for (int k = 0, m = 1 + static_cast<int>(rng() % 3); k < m; ++k) {
                const int32_t v = static_cast<int32_t>(rng() % static_cast<uint32_t>(n));
                if (std::find(lists.begin(), lists.end(), ids[static_cast<size_t>(v)]) == lists.end())
                    lists.push_back(ids[static_cast<size_t>(v)]);
            }
            for (size_t k = 1; k < lists.size(); ++k)
                parent[static_cast<size_t>(find(lists[k] - ids[0]))] = find(lists[0] - ids[0]);
            shapes.push_back(lists);
        }
        g.row(shapes);
        ASSERT_EQ(group_table_build(g.t), 1);
        std::set<int32_t> roots;
        for (int32_t i = 0; i < n; ++i)
            roots.insert(find(i));
        ASSERT_EQ(g.t.components.size(), roots.size());
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j)
                EXPECT_EQ(find(i) == find(j), g.t.value_lists[static_cast<size_t>(i)].component ==
                                                  g.t.value_lists[static_cast<size_t>(j)].component);
        // Components come in the order of their lowest entry.
        int32_t last = -1;
        for (const group_component_t& c : g.t.components) {
            const int32_t lowest = *std::min_element(c.groups.begin(), c.groups.end());
            EXPECT_GT(lowest, last);
            last = lowest;
        }
    }
}

TEST(GroupTable, CandidateOrientationsByRotationModeAndMirrors) {
    struct Row {
        int16_t rotation, mirror;
        int32_t degrees;
        bool first, second;
    };
    Groups g;
    instance_links_t links;
    for (const Row& r : {Row{1, 0, 90, false, false}, Row{2, 0, 90, true, false}, Row{2, 3, 90, true, true},
                         Row{2, 1, 90, true, false}, Row{0, 0, 0, true, false}, Row{3, 3, 45, true, true},
                         Row{4, 0, 17, true, false}, Row{7, 3, 0, false, false}}) {
        SCOPED_TRACE(r.rotation * 1000 + r.degrees);
        shape_variants_t shape;
        shape.rotation_mode = r.rotation;
        shape.mirror_mode = r.mirror;
        packed_orientation q = 0;
        pack_orientation(q, r.degrees * 10000, 0, 0);
        packed_orientation out[2];
        check_candidate_orientations(g.t, q, out, shape, links, {});
        EXPECT_EQ(out[0] != no_orientation, r.first);
        EXPECT_EQ(out[1] != no_orientation, r.second);
    }
}

TEST(GroupTable, LinkedPartnerNarrowsTheFirstConflictOnly) {
    Groups g;
    const int32_t rot = g.group(1);          // same angle
    const int32_t mirror = g.group(2, 1);    // same mirror in x
    ASSERT_EQ(group_table_build(g.t), 1);
    shape_variants_t shape;
    shape.rotation_mode = 4;
    shape.mirror_mode = 3;
    instance_links_t links;
    links.linked = {rot, mirror};
    instance_links_t partner_links;
    partner_links.linked = {rot, mirror};
    packed_orientation partner = 0;
    pack_orientation(partner, 900000, 1, 0);  // 90 degrees, mirrored in x
    packed_orientation q = 0, out[2];
    // The first encoding breaks the angle: it goes, the second is not tested.
    pack_orientation(q, 300000, 0, 0);
    check_candidate_orientations(g.t, q, out, shape, links, {{&partner_links, partner}});
    EXPECT_EQ(out[0], no_orientation);
    EXPECT_NE(out[1], no_orientation);
    // Same angle and mirror: both stand apart from the second, which has
    // the other mirror bit and a different canonical angle.
    pack_orientation(q, 900000, 1, 0);
    check_candidate_orientations(g.t, q, out, shape, links, {{&partner_links, partner}});
    EXPECT_EQ(out[0], q);
    EXPECT_EQ(out[1], no_orientation);
    // A partner without the shared linked groups asks nothing.
    instance_links_t stranger;
    pack_orientation(q, 300000, 0, 0);
    check_candidate_orientations(g.t, q, out, shape, links, {{&stranger, partner}});
    EXPECT_NE(out[0], no_orientation);
    EXPECT_NE(out[1], no_orientation);
}

TEST(GroupTable, PlacedLinksNarrowPartnersButNeverOtherInstancesOfTheRow) {
    Groups g;
    const int32_t rot = g.group(1);
    stencil_row_t& row = g.row({{}, {}});
    stencil_row_t& other = g.row({{}});
    // Row 0: instance 0 placed at 0 degrees; instance 1 at 90. Row 1 at 90.
    pack_orientation((*row.lists)[1].shapes[0].variants[0].orientation, 900000, 0, 0);
    pack_orientation((*other.lists)[0].shapes[0].variants[0].orientation, 900000, 0, 0);
    for (auto* r : {&row, &other})
        for (orientation_list_t& ol : *r->lists)
            ol.links[0].linked = {rot};
    ASSERT_EQ(group_table_build(g.t), 1);
    int32_t ref0 = 0, ref1 = 0, ref_other = 0;
    pack_variant_ref(0, 0, 0, ref0);
    pack_variant_ref(1, 0, 0, ref1);
    pack_variant_ref(0, 0, 0, ref_other);
    g.t.entries[static_cast<size_t>(rot)].members = {{&row, ref0}, {&row, ref1}, {&other, ref_other}};
    group_run_state_t s;
    group_run_state_init(s, g.t);
    EXPECT_EQ(propagate_placed_links(s, row, ref0), 0);
    const variant_key_t same_row{&row, ref1}, partner{&other, ref_other};
    EXPECT_EQ(s.excluded[same_row], 0);  // another instance: an alternative
    EXPECT_EQ(s.excluded[partner], 1);
    EXPECT_EQ(s.encoding_bytes[partner], 0x11);
}

TEST(GroupTable, PatternPhase) {
    struct Row {
        int32_t reference, origin, repeat;
        bool inverted;
        int32_t phase;
    };
    for (const Row& r : {Row{130, 10, 50, false, 20}, Row{130, 10, 50, true, 30}, Row{110, 10, 50, true, 0},
                         Row{5, 10, 50, false, 45}}) {
        int32_t phase = -1;
        ASSERT_TRUE(pattern_phase(r.reference, r.origin, r.repeat, r.inverted, phase));
        EXPECT_EQ(phase, r.phase);
    }
    int32_t phase = 7;
    EXPECT_FALSE(pattern_phase(130, 10, 0, true, phase));  // repeat 0: no constraint
    EXPECT_EQ(phase, 7);
    int32_t y = 0;
    ASSERT_TRUE(raise_y_target(10, 50, 100, y));
    EXPECT_EQ(y, 110);
    ASSERT_TRUE(raise_y_target(120, 50, 100, y));
    EXPECT_EQ(y, 120);
    EXPECT_FALSE(raise_y_target(10, 0, 100, y));
}

namespace {

// One stencil of one instance in the given groups, its one shape placing
// `shape`.
void grouped_stencil(problem_test::MarkerBuilder& b, int shape, const int* groups, int n) {
    const int flags[3] = {0, 0, 0};
    EXPECT_EQ(import_begin_stencil(b.m, 1), 0);
    EXPECT_EQ(import_begin_instance(b.m, 1, 0.0f, 0.0f), 0);
    EXPECT_EQ(import_set_instance_groups(b.m, groups, n), 0);
    EXPECT_EQ(import_begin_instance_shape(b.m, 1, flags, flags, 0.0, 0, 0), 0);
    EXPECT_EQ(import_add_instance_shape_construction(b.m, shape, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, -1), 0);
}

// Execute with the search's variant builder; `built` is its answer.
struct Executed {
    explicit Executed(marker_t& m) {
        execute_setup_init(s, 1);
        variant_builder_init(vb, 450000, 0, 10000, 5);
        vb.problem = s.setup.problem.get();
        s.setup.row_builder = &vb;
        built = execute_setup_run(s, m);
    }
    execute_setup_t s;
    variant_row_builder_t vb;
    int built = 0;
};

// Execute of a marker whose one instance shape has two value lists over the
// same two fabrics, the second in the given order.
int execute_with_value_lists(bool swapped, int& error_code) {
    problem_test::MarkerBuilder b;
    const int shape = b.shape(problem_test::rect(0, 0, 1000, 800));
    b.fabric(1, b.shape(problem_test::rect(0, 0, 5000, 100)));
    b.fabric(3, b.shape(problem_test::rect(0, 0, 100, 5000)));
    b.m.fabrics.width = 100000;
    int first = -1, second = -1;
    const int fabrics[2] = {0, 1}, reversed[2] = {1, 0}, codes[2] = {1, 1};
    EXPECT_EQ(import_begin_value_list_group(b.m, 1, &first), 0);
    EXPECT_EQ(import_add_group_values(b.m, fabrics, codes, 2), 0);
    EXPECT_EQ(import_begin_value_list_group(b.m, 1, &second), 0);
    EXPECT_EQ(import_add_group_values(b.m, swapped ? reversed : fabrics, codes, 2), 0);
    const int groups[2] = {first, second};
    grouped_stencil(b, shape, groups, 2);
    Executed e(b.m);
    error_code = b.m.error_code;
    return e.built;
}

}  // namespace

TEST(GroupTable, ExecuteRefusesValueListsThatDisagree) {
    int code = -1;
    EXPECT_EQ(execute_with_value_lists(false, code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(execute_with_value_lists(true, code), 0);
    EXPECT_EQ(code, marker_error_value_lists);
    EXPECT_STREQ(marker_error_text(code), "value lists of an instance shape disagree");
}

TEST(GroupTable, RotationLinksSharedByFreeAndRangedGroupsOnly) {
    Groups g;
    const int32_t range = g.group(1);
    const int32_t free_mode = g.group(0, 4);
    const int32_t steps = g.group(0, 2);
    const int32_t loose = g.group(1, 0, 0);
    ASSERT_EQ(group_table_build(g.t), 1);
    struct Row {
        int32_t group;
        int expect;
    };
    for (const Row& r : {Row{range, 1}, Row{free_mode, 1}, Row{steps, 0}, Row{loose, 0}}) {
        instance_links_t a, b, c;
        a.linked = {r.group};
        b.linked = {r.group};
        EXPECT_EQ(share_rotation_link(g.t, a, b), r.expect) << r.group;
        EXPECT_EQ(share_rotation_link(g.t, a, c), 0);
    }
}

TEST(GroupTable, CopiedEntriesKeepTheirMembersAndTheRunStateIsSized) {
    Groups g;
    g.group(0, 3);
    const int32_t fl = g.group(5);
    ASSERT_TRUE(array_push(g.m.groups.items[fl].values, 0));
    g.value_list({{0, -1, 1, 0}});
    g.fabric(6);
    ASSERT_EQ(group_table_build(g.t), 1);
    stencil_row_t& row = g.row({{}});
    g.t.entries[1].members = {{&row, 5}, {&row, 7}};
    group_constraint_table_t snapshot;
    group_table_copy_entries(g.t.entries, snapshot);
    ASSERT_EQ(snapshot.entries.size(), 3u);
    EXPECT_EQ(snapshot.entries[0].value, 3);
    ASSERT_EQ(snapshot.entries[1].members.size(), 2u);
    EXPECT_EQ(snapshot.entries[1].members[1].ref, 7);
    group_run_state_t s;
    group_run_state_init(s, g.t);
    EXPECT_EQ(s.processed.size(), 3u);
    EXPECT_EQ(s.component_values, std::vector<int32_t>{-1});
    ASSERT_EQ(s.fabric_list_flags.size(), 1u);
    EXPECT_EQ(s.fabric_list_flags[0].size(), 2u);
    group_table_free_entries(snapshot);
    EXPECT_TRUE(snapshot.entries.empty());
}

namespace {

// Two rows linked by one value list on a pattern fabric: row 0 is placed,
// row 1 is the member whose unit has the fabric's pattern construction,
// aligned for its reference point as the unit build aligns it. A line
// fabric (types 2 and 4) gets `lines` as its stripes; `second_type` adds a
// second fabric to the pair, with the same lines axes swapped.
struct PhaseWorld {
    PhaseWorld(int fabric_type, int32_t repeat, bool member_flag6, point_t member_reference = {},
               const line_family_t& lines = {}, int second_type = 0) {
        add_fabric(fabric_type, repeat, lines);
        if (second_type)
            add_fabric(second_type, repeat, swapped_axes(lines));
        list = g.value_list({{0, second_type ? 1 : -1, 2, second_type ? 2 : 0}});  // code 2: on the repeat
        flag6 = g.group(6, 1);
        placed = &g.row({{list}});
        member = &g.row({{list}});
        if (member_flag6)
            g.links(1, 0).type6 = flag6;
        EXPECT_EQ(group_table_build(g.t), 1);
        pack_variant_ref(0, 0, 0, ref);
        g.t.entries[static_cast<size_t>(list)].members = {{placed, ref}, {member, ref}};
        placement_table_create(p);
        p.parts = &g.parts;
        p.marker = &g.m;
        p.overlap = &overlap;
        overlap.v = 3;
        for (int i = 0; i < 2; ++i) {
            stencil_row_t& r = i == 0 ? *placed : *member;
            (*r.lists)[0].shapes[0].variants[0].unit = i;
            auto& u = units[i];
            u.pairs = g.links(static_cast<size_t>(i), 0).merged_pairs;
            u.pair_index = 0;
            p.unit_pointers.push_back(&u);
        }
        units[0].reference = {5, 5};
        units[1].reference = member_reference;
        for (size_t f = 0; f < g.parts.entries.size(); ++f) {
            const int type = g.m.fabrics.fabrics.items[f].type;
            pattern_ref_t pattern;
            pattern.fabric_row = static_cast<int32_t>(f);
            pattern.periodic = type == 1 || type == 3 ? 1 : 0;
            pattern.period = repeat;
            pattern_align(p, units[1], pattern, type <= 2);
            (type <= 2 ? units[1].x_patterns : units[1].y_patterns).push_back(std::move(pattern));
        }
    }
    ~PhaseWorld() {
        p.unit_pointers.clear();
        placement_table_destroy(p);
    }
    void add_fabric(int type, int32_t repeat, const line_family_t& lines) {
        g.fabric(type);
        fabric_t& f = g.m.fabrics.fabrics.items[g.m.fabrics.fabrics.count - 1];
        geometric_construction_t* c = array_push_slot(f.constructions);
        *c = geometric_construction_t{};
        (type <= 2 ? c->reserved_1 : c->reserved_2) = repeat;
        fabric_entry_t& e = g.parts.entries.back();
        e.ref_min_x = e.ref_min_y = 10;
        e.lines = lines;
    }
    static line_family_t swapped_axes(line_family_t f) {
        for (family_line_t& l : f.lines)
            for (point_t& q : l.points)
                std::swap(q.x, q.y);
        return f;
    }
    Groups g;
    overlap_parameters_t overlap;
    int32_t list = -1, flag6 = -1, ref = 0;
    stencil_row_t* placed = nullptr;
    stencil_row_t* member = nullptr;
    placement_table_t p;
    placement_unit_t units[2];
};

}  // namespace

TEST(GroupTable, PatternPhaseOfAPlacedShapeBindsItsLinkedMembers) {
    struct Case {
        const char* what;
        int fabric_type;
        int32_t repeat;
        bool member_flag6;  // another type-6 kind: the x phase is inverted
        int32_t x, y;       // where the placed unit's box minimum stands
        int32_t y_bound;
        int32_t member_x;   // the member's reference point (x)
        int32_t target;     // -1000: no constraint
    };
    const Case cases[] = {
        // reference 130: phase (130 - 10) mod 50 = 20; x target 10 + 20 - 50.
        {"x phase", 1, 50, false, 125, 0, 0, 0, -20},
        {"x phase inverted", 1, 50, true, 125, 0, 0, 0, -10},
        {"phase 0 inverted", 1, 50, true, 105, 0, 0, 0, -40},
        {"repeat 0", 1, 0, false, 125, 0, 0, 0, -1000},
        // The member's lines hold its box minimum: its reference 20 to the
        // right puts them 20 to the left (start 10 - 20).
        {"x phase, member reference", 1, 50, false, 125, 0, 0, 20, -40},
        // y: 10 + 20 = 30, raised above the bound 100 by whole repeats.
        {"y phase raised", 3, 50, false, 0, 125, 100, 0, 130},
        {"y phase below the bound", 3, 50, false, 0, 125, 0, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhaseWorld w(c.fabric_type, c.repeat, c.member_flag6, {c.member_x, 0});
        group_run_state_t s;
        group_run_state_init(s, w.g.t, &w.p);
        const std::pair<const stencil_row_t*, int32_t> key{w.member, 0};
        s.availability[key].y_bound = c.y_bound;
        propagate_placed_links(s, *w.placed, w.ref, {c.x, c.y});
        const shape_availability_t& a = s.availability[key];
        const auto& list = c.fabric_type <= 2 ? a.x : a.y;
        if (c.target == -1000) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->source.first, c.target);
        EXPECT_EQ(list[0]->source.repeat, c.repeat);
        EXPECT_EQ(list[0]->constraint.source, &list[0]->source);
        EXPECT_EQ(list[0]->constraint.periodic, 1);
        EXPECT_EQ(list[0]->constraint.crossing, 1);  // added by a placement, not by the step
        const auto& patterns = c.fabric_type <= 2 ? w.units[1].x_patterns : w.units[1].y_patterns;
        EXPECT_EQ(list[0]->pattern, &patterns[0]);
        EXPECT_EQ((c.fabric_type <= 2 ? a.y : a.x).size(), 0u);
        // The group is processed: a second placement adds nothing.
        propagate_placed_links(s, *w.placed, w.ref, {c.x + 7, c.y + 7});
        EXPECT_EQ(list.size(), 1u);
    }
}

namespace {

// Three bowed stripes running along x: y = 100 + 200 i at x = 0 and 1000,
// 40 higher at x = 500.
line_family_t bowed_stripes() {
    line_family_t f;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t y = 100 + 200 * i;
        f.lines.push_back({{{0, y}, {500, y + 40}, {1000, y}}, 0, 0});
    }
    return f;
}

// The curves at place t between the stripes moved by minus the member's
// reference (the places of its box minimum); exact for the t used here.
std::vector<std::vector<point_t>> expected_curves(const line_family_t& f, double t, point_t member) {
    std::vector<std::vector<point_t>> out;
    for (size_t i = 0; i + 1 < f.lines.size(); ++i) {
        std::vector<point_t>& c = out.emplace_back();
        for (size_t k = 0; k < f.lines[i].points.size(); ++k) {
            // Moved first, then rounded as the curves are: plus 0.5, toward zero.
            const double ax = f.lines[i].points[k].x - member.x, ay = f.lines[i].points[k].y - member.y;
            const double bx = f.lines[i + 1].points[k].x - member.x, by = f.lines[i + 1].points[k].y - member.y;
            c.push_back({static_cast<int32_t>(std::trunc(ax * (1 - t) + bx * t + 0.5)),
                         static_cast<int32_t>(std::trunc(ay * (1 - t) + by * t + 0.5))});
        }
    }
    return out;
}

std::vector<point_t> absolute_points(const curve_outline_t& c);

// Distance from p to the polyline of a curve outline.
double distance_to_curve(const curve_outline_t& c, point_t p) {
    double best = 1e300;
    const std::vector<point_t> q = absolute_points(c);
    for (size_t k = 0; k + 1 < q.size(); ++k) {
        const double dx = double(q[k + 1].x) - q[k].x, dy = double(q[k + 1].y) - q[k].y;
        const double u = std::clamp(((p.x - q[k].x) * dx + (p.y - q[k].y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(q[k].x + u * dx - p.x, q[k].y + u * dy - p.y));
    }
    return best;
}

std::vector<point_t> absolute_points(const curve_outline_t& c) {
    std::vector<point_t> out;
    for (const point_t& q : c.points)
        out.push_back({q.x + c.offset_x, q.y + c.offset_y});
    return out;
}

}  // namespace

TEST(GroupTable, CurvedPatternsPassThroughThePlacedReferencePoint) {
    line_family_t ragged = bowed_stripes();
    ragged.lines[2].points.pop_back();  // lines of unequal length cannot be read
    struct Case {
        const char* what;
        int fabric_type;    // 4: stripes fix y; 2: the same stripes axes swapped fix x
        bool member_flag6;  // another type-6 kind: the x place is mirrored
        point_t reference;  // the placed reference point (along the stripes, across)
        bool ragged;
        double t;  // -1: no constraint
    };
    const Case cases[] = {
        {"on a stripe", 4, false, {500, 340}, false, 0.0},
        {"between stripes", 4, false, {0, 150}, false, 0.25},
        {"between bowed stripes", 4, false, {500, 190}, false, 0.25},
        {"across x", 2, false, {0, 150}, false, 0.25},
        {"across x mirrored", 2, true, {0, 150}, false, 0.75},
        // The corner is found in the cell below: t = 1, which mirrored stays.
        {"on a stripe mirrored", 2, true, {1000, 300}, false, 1.0},
        {"beside the stripes", 4, false, {-100, 150}, false, -1},
        {"beyond the last stripe", 4, false, {500, 600}, false, -1},
        {"unreadable family", 4, false, {0, 150}, true, -1},
    };
    const point_t member{20, 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool is_x = c.fabric_type == 2;
        const line_family_t stripes = c.ragged ? ragged : bowed_stripes();
        const line_family_t lines = is_x ? PhaseWorld::swapped_axes(stripes) : stripes;
        PhaseWorld w(c.fabric_type, 0, c.member_flag6, member, lines);
        const pattern_ref_t& pattern = is_x ? w.units[1].x_patterns[0] : w.units[1].y_patterns[0];
        ASSERT_EQ(pattern.periodic, 0);
        group_run_state_t s;
        group_run_state_init(s, w.g.t, &w.p);
        const point_t r = is_x ? point_t{c.reference.y, c.reference.x} : c.reference;
        propagate_placed_links(s, *w.placed, w.ref, {r.x - 5, r.y - 5});
        const shape_availability_t& a = s.availability[{w.member, 0}];
        const auto& list = is_x ? a.x : a.y;
        EXPECT_TRUE((is_x ? a.y : a.x).empty());
        if (c.t < 0) {
            EXPECT_TRUE(list.empty());
            EXPECT_EQ(s.unmatched_curves, 1);
            continue;
        }
        EXPECT_EQ(s.unmatched_curves, 0);
        ASSERT_EQ(list.size(), 1u);
        const pattern_constraint_t& pc = *list[0];
        EXPECT_EQ(pc.pattern, &pattern);
        EXPECT_EQ(pc.source.periodic, 0);
        EXPECT_EQ(pc.source.family, &pattern.lines);
        EXPECT_EQ(pc.constraint.periodic, 0);
        EXPECT_EQ(pc.constraint.crossing, 1);
        const std::vector<curve_outline_t>& curves = pc.constraint.state->curves.outlines;
        auto expected = expected_curves(stripes, c.t, is_x ? point_t{member.y, member.x} : member);
        ASSERT_EQ(curves.size(), expected.size());
        for (size_t i = 0; i < curves.size(); ++i) {
            if (is_x)
                expected[i] = PhaseWorld::swapped_axes({{{expected[i], 0, 0}}}).lines[0].points;
            EXPECT_EQ(absolute_points(curves[i]), expected[i]) << "curve " << i;
            EXPECT_EQ(curves[i].margin_low, 3);  // the overlap tolerance
        }
    }
}

TEST(GroupTable, EverySlotReadsThePlacedReferenceAsItStands) {
    // One pair on both curved fabrics: the y curves and the x curves both
    // pass through the placed reference point read for the member's box
    // minimum, whichever slot came first.
    const point_t member{20, 30};
    PhaseWorld w(4, 0, false, member, bowed_stripes(), 2);
    group_run_state_t s;
    group_run_state_init(s, w.g.t, &w.p);
    const point_t reference{150, 200};
    propagate_placed_links(s, *w.placed, w.ref, {reference.x - 5, reference.y - 5});
    const shape_availability_t& a = s.availability[{w.member, 0}];
    const point_t box_min{reference.x - member.x, reference.y - member.y};
    for (const auto* list : {&a.y, &a.x}) {
        ASSERT_EQ(list->size(), 1u);
        double nearest = 1e300;
        for (const curve_outline_t& c : (*list)[0]->constraint.state->curves.outlines)
            nearest = std::min(nearest, distance_to_curve(c, box_min));
        EXPECT_LE(nearest, 1.0);
    }
}

TEST(GroupTable, ExclusivePairsExcludeMembersOfAnotherPair) {
    PhaseWorld w(1, 50, false);
    // Two pairs, the value list linked: the members must take the placed
    // shape's pair.
    for (placement_unit_t& u : w.units) {
        u.pairs.push_back(u.pairs[0]);
        u.pairs[1].flag[0] = 0;
        u.merged_linked = 1;
    }
    w.units[0].pair_index = 1;  // no flag-1 value: only the exclusive rule acts
    group_run_state_t s;
    group_run_state_init(s, w.g.t, &w.p);
    propagate_placed_links(s, *w.placed, w.ref, {125, 0});
    EXPECT_EQ((s.excluded[{w.member, w.ref}]), 1);
    EXPECT_EQ((s.available[{w.member, 0}]), -1);
    EXPECT_EQ((s.excluded[{w.placed, w.ref}]), 0);  // its own pair
    EXPECT_TRUE((s.availability[{w.member, 0}].x.empty()));
}

TEST(GroupTable, ExecutedCurvedFabricBindsTheLinkedStencil) {
    // Two stencils matched on one fabric of bowed stripes fixing y (code 2:
    // on the stripes), through the import and execute.
    problem_test::MarkerBuilder b;
    const int small = b.shape(problem_test::rect(0, 0, 300, 200));
    const int large = b.shape(problem_test::rect(0, 0, 500, 400));
    const int bow = b.shape({{0, 0}, {500, 40}, {1000, 0}}, 1);
    b.m.fabrics.width = 100000;
    int fabric = -1, list = -1;
    ASSERT_EQ(import_begin_fabric(b.m, 4, 3, &fabric), 0);
    for (int y : {100, 300, 500})
        ASSERT_EQ(import_add_fabric_construction(b.m, bow, 0, y, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0, 0), 0);
    const int fabrics[1] = {fabric}, codes[1] = {2};
    ASSERT_EQ(import_begin_value_list_group(b.m, 1, &list), 0);
    ASSERT_EQ(import_add_group_values(b.m, fabrics, codes, 1), 0);
    for (int shape : {small, large})
        grouped_stencil(b, shape, &list, 1);
    Executed e(b.m);
    ASSERT_EQ(e.built, 1);
    execute_setup_t& s = e.s;

    part_table_t& parts = s.setup.part_table;
    ASSERT_EQ(parts.entries.size(), 1u);
    ASSERT_EQ(parts.entries[0].lines.lines.size(), 3u);
    ASSERT_EQ(parts.rows.size(), 2u);
    int32_t ref = 0;
    pack_variant_ref(0, 0, 0, ref);
    const placement_unit_t* units[2] = {};
    for (size_t r = 0; r < 2; ++r) {
        units[r] = resolve_packed_item(s.placements.unit_pointers, ref, parts.rows[r]);
        ASSERT_NE(units[r], nullptr);
        ASSERT_EQ(units[r]->y_patterns.size(), 1u);
        const pattern_ref_t& pattern = units[r]->y_patterns[0];
        EXPECT_EQ(pattern.periodic, 0);
        // The stripes as the unit's box minimum reads them.
        ASSERT_EQ(pattern.lines.lines.size(), 3u);
        EXPECT_EQ(pattern.lines.lines[1].points[1],
                  (point_t{500 - units[r]->reference.x, 340 - units[r]->reference.y}));
        EXPECT_EQ(units[r]->y_step, 200);  // the mean gap of the stripes
        EXPECT_EQ(units[r]->x_step, 0);
    }

    // The search's preparation fills the members; placing the first
    // stencil binds the second to the curves through its reference point.
    const int32_t g = list;
    s.groups.entries[static_cast<size_t>(g)].members = {{&parts.rows[0], ref}, {&parts.rows[1], ref}};
    group_run_state_t state;
    group_run_state_init(state, s.groups, &s.placements);
    const point_t reference{300, 250};
    const point_t position{reference.x - units[0]->reference.x, reference.y - units[0]->reference.y};
    propagate_placed_links(state, parts.rows[0], ref, position);
    const shape_availability_t& a = state.availability[{&parts.rows[1], 0}];
    EXPECT_TRUE(a.x.empty());
    ASSERT_EQ(a.y.size(), 1u);
    EXPECT_EQ(a.y[0]->pattern, &units[1]->y_patterns[0]);
    const point_t box_min{reference.x - units[1]->reference.x, reference.y - units[1]->reference.y};
    double nearest = 1e300;
    for (const curve_outline_t& c : a.y[0]->constraint.state->curves.outlines)
        nearest = std::min(nearest, distance_to_curve(c, box_min));
    EXPECT_LE(nearest, 1.0);
    EXPECT_EQ(state.unmatched_curves, 0);
}
