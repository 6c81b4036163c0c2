#include "engine/search/placement_table.h"

#include <gtest/gtest.h>

#include "engine/search/pair_result_table.h"
#include "engine/search/prep_stages.h"
#include "problem_fixture.h"

using namespace qlk;
using problem_test::rect;

namespace {

struct Marker : problem_test::MarkerBuilder {
    // One stencil with one instance per spacing value, each instance one
    // shape placing `shape`.
    void stencil_instances(int shape, std::vector<int> spacings) {
        const int flags[3] = {0, 0, 0};
        ASSERT_EQ(import_begin_stencil(m, static_cast<int>(spacings.size())), 0);
        for (int s : spacings) {
            ASSERT_EQ(import_begin_instance(m, 1, 0.0f, 0.0f), 0);
            ASSERT_EQ(import_begin_instance_shape(m, 1, flags, flags, 0.0, 0, 0), 0);
            ASSERT_EQ(import_set_instance_shape_spacing(m, s, s), 0);
            ASSERT_EQ(import_add_instance_shape_construction(m, shape, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, -1),
                      0);
        }
    }
};

struct Table {
    explicit Table(const marker_t& m) : built(m) {
        placement_table_create(t);
        t.problem = &built.p();
        t.parts = &built.setup.part_table;
        t.overlap = &built.setup.overlap;
        t.marker = &m;
        t.pair_results = &pairs;
    }
    bool run() { return placement_table_build(t) && placement_table_finish(t); }
    problem_test::Built built;
    placement_table_t t;
    pair_result_table_t pairs;
};

void set_widths(placement_entry_t& e, int32_t w, int32_t h) {
    e.width = w;
    e.height = h;
    e.max_x = e.min_x + w;
    e.max_y = e.min_y + h;
}

}  // namespace

TEST(PlacementTable, IdenticalInstancesShareAUnitAndSpacingSplitsThem) {
    Marker b;
    const int shape = b.shape(rect(0, 0, 2000, 1000));
    b.stencil_instances(shape, {100, 100, 100 + 31});
    b.stencil(b.shape(rect(0, 0, 500, 500)));
    Table t(b.m);
    ASSERT_TRUE(t.run());
    // Instances 0 and 1 share; the spacing 31 (> v = 30) apart opens a unit.
    EXPECT_EQ(t.t.classed_units, 3);
    EXPECT_EQ(t.t.execute_units, 3);  // no fabric rows: U = C
    const auto& lists = *t.built.setup.part_table.rows[0].lists;
    EXPECT_EQ(lists[0].shapes[0].variants[0].unit, 0);
    EXPECT_EQ(lists[1].shapes[0].variants[0].unit, 0);
    EXPECT_EQ(lists[2].shapes[0].variants[0].unit, 1);
    ASSERT_EQ(t.t.units.size(), 3u);
    EXPECT_EQ(t.t.classes[0]->members.size(), 2u);
    EXPECT_EQ(t.t.classes[0]->unit, t.t.units[0].get());
    EXPECT_EQ(t.t.units[0]->unit_class, t.t.classes[0].get());
    EXPECT_EQ(t.t.spare_units.size(), 16u);
    EXPECT_EQ(t.t.spare_classes.size(), 16u);
    EXPECT_EQ(t.t.spare_classes[0]->id, 3);
    // Weights are fractions of the heaviest.
    double heaviest = 0;
    for (auto& u : t.t.units)
        heaviest = std::max(heaviest, u->weight);
    EXPECT_DOUBLE_EQ(heaviest, 1.0);
    EXPECT_LT(t.t.units[2]->weight, 1.0);
}

TEST(PlacementTable, FabricEntriesNeverShareWithStencilEntries) {
    Marker b;
    const int shape = b.shape(rect(0, 0, 800, 600));
    b.stencil(shape);
    b.fabric(0, b.shape(rect(0, 0, 800, 600)));
    b.fabric(5, b.shape(rect(0, 0, 800, 600)));
    Table t(b.m);
    ASSERT_TRUE(t.run());
    EXPECT_EQ(t.t.classed_units, 1);
    EXPECT_EQ(t.t.execute_units, 2);  // both fabric entries share one unit of their own
    EXPECT_EQ(t.t.units[1]->unit_class, nullptr);
    EXPECT_EQ(t.t.units[0]->unit_class, t.t.classes[0].get());
}

TEST(PlacementTable, CompatibilityNumbersFollowTheShapesAndSkipFabricUnits) {
    Marker b;
    const int wide = b.shape(rect(0, 0, 2000, 1000));
    b.stencil_instances(wide, {100, 200});               // two units, one shape
    b.stencil(b.shape(rect(0, 0, 1000, 2000)));          // the same outline a quarter turn on
    b.stencil(b.shape({{0, 0}, {0, 3000}, {300, 0}}));  // nothing like them
    b.fabric(0, b.shape(rect(0, 0, 800, 600)));
    Table t(b.m);
    ASSERT_TRUE(t.run());
    ASSERT_EQ(t.t.classed_units, 4);
    ASSERT_EQ(t.t.execute_units, 5);
    const auto& u = t.t.units;
    for (int32_t i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_GE(u[static_cast<size_t>(i)]->compat[k], 0) << "unit " << i << " number " << k;
    EXPECT_EQ(u[0]->compat[0], u[1]->compat[0]);  // alike as they stand
    EXPECT_NE(u[0]->compat[0], u[2]->compat[0]);  // alike only once turned
    EXPECT_EQ(u[0]->compat[1], u[2]->compat[1]);
    EXPECT_NE(u[0]->compat[1], u[3]->compat[1]);
    int32_t largest = -1;
    for (int32_t i = 0; i < 4; ++i)
        largest = std::max(largest, u[static_cast<size_t>(i)]->compat[3]);
    EXPECT_EQ(t.t.compat_group_count, largest + 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(u[4]->compat[k], -1);  // the fabric unit is not classed
}

TEST(PlacementTable, WidthsWithinTwiceTheOverlapMatch) {
    Marker b;
    b.stencil(b.shape(rect(0, 0, 800, 600)));
    Table t(b.m);
    ASSERT_TRUE(placement_table_build(t.t));
    ASSERT_EQ(t.t.stencil_entries.size(), 1u);
    placement_entry_t e = t.t.stencil_entries[0], f = e;
    for (int32_t d : {0, 60, 61, -61}) {
        SCOPED_TRACE(d);
        set_widths(f, e.width + d, e.height);
        EXPECT_EQ(entries_match(t.t, e, f), std::abs(d) <= 60 ? 1 : 0);
        set_widths(f, e.width, e.height + d);
        EXPECT_EQ(entries_match(t.t, e, f), std::abs(d) <= 60 ? 1 : 0);
    }
}

TEST(PlacementTable, WeightsBelowAThousandthStay) {
    placement_table_t t;
    for (double w : {0.0004, -0.0009, 0.0002}) {
        t.units.push_back(std::make_unique<placement_unit_t>());
        t.units.back()->weight = w;
    }
    t.execute_units = 3;
    normalize_unit_weights(t);
    EXPECT_DOUBLE_EQ(t.units[0]->weight, 0.0004);
    EXPECT_DOUBLE_EQ(t.units[1]->weight, -0.0009);
    t.units[2]->weight = 4.0;
    normalize_unit_weights(t);
    EXPECT_DOUBLE_EQ(t.units[0]->weight, 0.0001);
    EXPECT_DOUBLE_EQ(t.units[2]->weight, 1.0);
}

TEST(PlacementTable, ClearShrinksListsFarAboveTheirStart) {
    struct Row {
        size_t stencil, fabric, runtime;
        size_t expect_stencil, expect_fabric, expect_runtime;
    };
    for (const Row& r : {Row{513, 2049, 257, 128, 512, 64}, Row{512, 2048, 256, 512, 2048, 256}}) {
        placement_table_t t;
        placement_table_create(t);
        t.stencil_entries.reserve(r.stencil);
        t.fabric_entries.reserve(r.fabric);
        t.runtime_entries.reserve(r.runtime);
        t.scratch_groups.reserve(300);
        placement_table_clear(t, true);
        EXPECT_EQ(t.stencil_entries.capacity(), r.expect_stencil);
        EXPECT_EQ(t.fabric_entries.capacity(), r.expect_fabric);
        EXPECT_EQ(t.runtime_entries.capacity(), r.expect_runtime);
        EXPECT_EQ(t.scratch_groups.capacity(), 16u);
    }
}

TEST(PlacementTable, SearchModeThreeLeavesThePrecomputationPending) {
    Marker b;
    b.stencil(b.shape(rect(0, 0, 800, 600)));
    for (int mode : {0, 3}) {
        Table t(b.m);
        t.t.search_mode = mode;
        ASSERT_TRUE(t.run());
        EXPECT_EQ(placement_table_ready(t.t), mode == 3 ? 0 : 1);
    }
}

TEST(PlacementTable, RuntimeEntriesTakeStencilUnitsOrSpares) {
    Marker b;
    const int big = b.shape(rect(0, 0, 800, 600));
    const int small = b.shape(rect(0, 0, 300, 200));
    b.stencil(big);
    b.stencil(small);
    Table t(b.m);
    ASSERT_TRUE(t.run());
    pair_result_table_setup(t.pairs, t.t.unit_pointers, &t.t.scratch_unit);
    ASSERT_EQ(t.t.classed_units, 2);
    // Copies of the two shapes' variants, the second moved out of shape by
    // a wider box so it matches no stencil entry.
    part_table_t& parts = t.built.setup.part_table;
    shape_variants_t copy_big = (*parts.rows[0].lists)[0].shapes[0];
    shape_variants_t copy_new = (*parts.rows[1].lists)[0].shapes[0];
    copy_big.variants[0].unit = -1;
    copy_new.variants[0].unit = -1;
    placement_entry_t e0 = t.t.stencil_entries[0];
    e0.group = &copy_big.variants[0];
    e0.shape_list = &copy_big;
    placement_entry_t e1 = t.t.stencil_entries[1];
    e1.group = &copy_new.variants[0];
    e1.shape_list = &copy_new;
    set_widths(e1, e1.width + 500, e1.height);
    t.t.runtime_entries = {e0, e1};
    ASSERT_TRUE(placement_table_add_runtime_groups(t.t));
    EXPECT_EQ(copy_big.variants[0].unit, 0);
    EXPECT_EQ(copy_new.variants[0].unit, 2);  // the first spare
    EXPECT_EQ(t.t.used_spare_units, 1);
    EXPECT_EQ(t.t.total_units, 3);
    EXPECT_TRUE(t.t.spare_units[0]->built);
    EXPECT_EQ(t.t.spare_classes[0]->unit, t.t.spare_units[0].get());
    EXPECT_LE(t.t.spare_units[0]->weight, 1.0);
    // A second pass resets the spares.
    copy_new.variants[0].unit = -1;
    t.t.runtime_entries = {e1};
    ASSERT_TRUE(placement_table_add_runtime_groups(t.t));
    EXPECT_EQ(copy_new.variants[0].unit, 2);
    EXPECT_EQ(t.t.used_spare_units, 1);
}

TEST(PlacementUnit, DerivedDataOfASingleMemberUnit) {
    Marker b;
    b.stencil(b.shape(rect(0, 0, 800, 600)));
    Table t(b.m);
    ASSERT_TRUE(t.run());
    const placement_unit_t& u = *t.t.units[0];
    EXPECT_EQ(u.further_reference[0], (point_t{0, 0}));  // fewer than three parameter pairs
    EXPECT_EQ(u.further_reference[1], (point_t{0, 0}));
    EXPECT_EQ(u.x_step, 0);  // no pattern fabrics
    EXPECT_EQ(u.y_step, 0);
    const point_list_t& o = t.built.p().parts[static_cast<size_t>(u.members.members[0].part)].search_outline;
    EXPECT_EQ(u.width, o.max_x - o.min_x);
    EXPECT_EQ(u.height, o.max_y - o.min_y);
    for (const member_record_t& m : u.members.members) {
        EXPECT_GE(m.offset_x, 0);  // re-based to the box minimum
        EXPECT_GE(m.offset_y, 0);
    }
    placement_unit_t empty;
    placement_entry_t e = t.t.stencil_entries[0];
    shape_variants_t none = *e.shape_list;
    none.variants[0].placements.clear();
    e.shape_list = &none;
    e.group = &none.variants[0];
    build_placement_unit(t.t, empty, e);
    EXPECT_EQ(empty.quality, unit_quality_none);  // no primary members
}

TEST(PlacementUnit, LevelsOfOneRealMemberAndTheWasteShift) {
    Marker b;
    b.stencil(b.shape(rect(0, 0, 800, 600)));
    Table t(b.m);
    ASSERT_TRUE(t.run());
    placement_unit_t& u = *t.t.units[0];
    ASSERT_FALSE(u.members.primary.empty());
    u.members.members[static_cast<size_t>(u.members.primary[0])].marked = 1;
    problem_part_t& part = t.built.p().parts[static_cast<size_t>(u.members.members[0].part)];
    part.plain_area = part.search_metrics.area + (int64_t{1} << 20) + 5;
    part.inflated_area = part.search_metrics.area + 3;
    ASSERT_EQ(fill_member_levels(u, t.t, 0), 1);
    ASSERT_EQ(u.levels.size(), 1u);  // one real member: no further entries
    EXPECT_EQ(u.levels[0].level, 0);
    EXPECT_DOUBLE_EQ(u.levels[0].waste, 1.0);
    EXPECT_DOUBLE_EQ(u.waste_sum, u.levels[0].waste);
    EXPECT_DOUBLE_EQ(u.smallest_ratio, u.levels[0].ratio);
    EXPECT_DOUBLE_EQ(u.level_factor, 1.0);
    // A shift with no relation request is refused: levels stay unset.
    EXPECT_EQ(fill_member_levels(u, t.t, 3), 0);
    EXPECT_EQ(u.levels[0].level, -1);
}

TEST(PlacementUnit, PeriodicAlignmentKeepsTheReferenceWithPeriodZero) {
    placement_table_t t;
    placement_unit_t u;
    u.reference = {-130, 70};
    pattern_ref_t p;
    p.periodic = 1;
    p.period = 0;
    pattern_align(t, u, p, true);
    EXPECT_EQ(p.phase, 130);  // origin 0 + |r|, unreduced
    p.period = 50;
    pattern_align(t, u, p, true);
    EXPECT_EQ(p.phase, 30);
    pattern_align(t, u, p, false);
    EXPECT_EQ(p.phase, -20);
}

TEST(PlacementUnit, MarginsFromSpacingValuesBoxesAndMembers) {
    auto problem = problem_create(0);
    auto add_part = [&](point_list_t search, point_list_t entry) {
        shape_entry_t& e = problem->shape_entries.emplace_back();
        compute_bounds(entry);
        e.outline = entry;
        e.part = static_cast<int32_t>(problem->parts.size());
        problem_part_t& p = problem->parts.emplace_back();
        compute_bounds(search);
        p.search_outline = search;
        p.entry = static_cast<int32_t>(problem->shape_entries.size()) - 1;
        p.search_metrics.width = search.max_x - search.min_x;
        p.search_metrics.height = search.max_y - search.min_y;
        p.search_metrics.area = int64_t{p.search_metrics.width} * p.search_metrics.height;
    };
    auto box = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        point_list_t l;
        l.points = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        return l;
    };
    // The main part's search outline reaches beyond its entry's outline.
    add_part(box(-10, -20, 1000, 500), box(0, 0, 990, 480));
    add_part(box(0, 0, 100, 100), box(0, 0, 100, 100));
    shape_variants_t shape;
    shape.flags = 0x01 | 0x20;  // value 1 plain, value 2 override, value 3 none
    shape.constructions.resize(3);
    shape.constructions[0].box[0] = 7;
    shape.constructions[0].words[1] = 11;
    shape.constructions[0].box[2] = 500;  // not selected
    shape.constructions[1].second_copy = shape.constructions[2].second_copy = 1;
    variant_record_t& v = shape.variants.emplace_back();
    v.placements.resize(3);
    v.placements[0].entry = 0;
    v.placements[1] = {-1, 1, -50, -60};
    v.placements[2] = {-1, 1, 1000, 500};
    placement_table_t t;
    t.problem = problem.get();
    placement_entry_t e;
    e.group = &v;
    e.shape_list = &shape;
    placement_unit_t u;
    ASSERT_EQ(build_placement_unit(t, u, e), 1);
    // All members: (-50, -60) .. (1100, 600); the primary one: (-10, -20) ..
    // (1000, 500); the main part's outline against its entry's box.
    EXPECT_EQ(u.margin_y_min, 7 + 20 + 40);
    EXPECT_EQ(u.margin_x_min, 11 + 10 + 40);
    EXPECT_EQ(u.margin_x_max, 11 + 10 + 100);
    EXPECT_EQ(u.margin_y_max, 0 + 20 + 100);
    EXPECT_EQ(u.width, 1150);
    EXPECT_EQ(u.height, 660);
    EXPECT_EQ(u.origin_min_y, -u.margin_y_min);
    EXPECT_EQ(u.origin_min_x, -u.margin_x_min);
    EXPECT_EQ(u.origin_max_y, u.margin_y_max - u.height);
    EXPECT_EQ(u.x_max_reserve, 1000 + 100 - 990);
    EXPECT_EQ(u.members.members[1].offset_x, 0);  // re-based to the box minimum
    EXPECT_EQ(u.members.members[1].offset_y, 0);
}

TEST(PlacementUnit, AValueNamingNoPatternFabricIsSkippedAndTheBuildFinishes) {
    Marker b;
    b.stencil(b.shape(rect(0, 0, 800, 600)));
    b.fabric(0, b.shape(rect(0, 0, 100, 100)));
    b.fabric(3, b.shape(rect(0, 0, 100, 100)));
    Table t(b.m);
    ASSERT_TRUE(t.run());
    // The shape's pair names the type-0 fabric and the type-3 fabric.
    placement_entry_t e = t.t.stencil_entries[0];
    orientation_list_t& ol = const_cast<orientation_list_t&>(*e.orientation_list);
    ol.links.resize(ol.shapes.size());
    value_pair_t pair;
    pair.value[0] = 0;
    pair.value[1] = 1;
    pair.flag[0] = pair.flag[1] = 1;
    ol.links[0].merged_pairs = {pair};
    variant_record_t& v = *e.group;
    v.pair_index = 0;
    placement_unit_t u;
    EXPECT_EQ(build_placement_unit(t.t, u, e), 0);
    EXPECT_EQ(t.t.skipped_pattern_values, 1);
    EXPECT_TRUE(u.built);
    EXPECT_TRUE(u.x_patterns.empty());
    ASSERT_EQ(u.y_patterns.size(), 1u);  // the value after the skipped one is still taken
    EXPECT_EQ(u.y_patterns[0].fabric_row, 1);
    EXPECT_EQ(u.y_patterns[0].periodic, 1);
    EXPECT_EQ(u.levels.size(), real_members(u).size());
}
