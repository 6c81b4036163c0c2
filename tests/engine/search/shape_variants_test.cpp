#include "engine/search/shape_variants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../api/esicup_instance.h"
#include "../api/linked_engine.h"
#include "engine/api/library.h"
#include "problem_fixture.h"

namespace {

using problem_test::Built;
using problem_test::MarkerBuilder;
using problem_test::rect;

struct Group {
    int32_t type, a, b, kind, entries;
};

// Appends the groups to the marker and gives them to its last instance.
void add_groups(qlk::marker_t& m, const std::vector<Group>& groups) {
    std::vector<int> ids;
    for (const Group& g : groups) {
        ids.push_back(m.groups.count);
        qlk::group_t* r = qlk::array_push_slot(m.groups);
        ASSERT_NE(r, nullptr);
        r->type = g.type;
        r->a = g.a;
        r->b = g.b;
        r->kind = g.kind;
        for (int32_t k = 0; k < g.entries; ++k)
            *qlk::array_push_slot(r->entries) = qlk::group_value_entry_t{k, -1, 1, 0};
    }
    if (!ids.empty()) {
        ASSERT_EQ(qlk::import_set_instance_groups(m, ids.data(), static_cast<int>(ids.size())), 0);
    }
}

// One stencil, one instance of `shapes` shapes each placing `shape`.
void stencil_with(MarkerBuilder& b, int shape, float angle_a, float angle_b, const std::vector<Group>& groups,
                  int shapes = 1, int w5 = 0) {
    const int flags[3] = {0, 0, 0};
    ASSERT_EQ(qlk::import_begin_stencil(b.m, 1), 0);
    ASSERT_EQ(qlk::import_begin_instance(b.m, shapes, angle_a, angle_b), 0);
    add_groups(b.m, groups);
    for (int s = 0; s < shapes; ++s) {
        ASSERT_EQ(qlk::import_begin_instance_shape(b.m, 1, flags, flags, 0.0, 0, 0), 0);
        ASSERT_EQ(qlk::import_add_instance_shape_construction(b.m, shape, 0, 0, 0.0, 0, 0, 0, 0, w5, 1.0, 1.0, 0.0,
                                                              0.0, -1),
                  0);
    }
}

struct Builder {
    Builder(const qlk::marker_t& m, int32_t tilt_mode = 0) {
        qlk::variant_builder_init(b, 450000, tilt_mode, 10000, 5);
        b.marker = &m;
    }
    qlk::stencil_row_t& build(const qlk::marker_t& m, int stencil = 0) {
        qlk::build_stencil_variants(b, m.stencils.records[stencil], row);
        return row;
    }
    qlk::variant_row_builder_t b;
    qlk::stencil_row_t row;
};

qlk::packed_orientation packed(int64_t angle, int mx, int my) {
    qlk::packed_orientation v = 0;
    qlk::pack_orientation(v, angle, mx, my);
    return v;
}

}  // namespace

TEST(ShapeVariants, InstanceSettingsAndSlotCounts) {
    struct Row {
        const char* name;
        std::vector<Group> groups;
        float angle_a, angle_b;
        int32_t tilt_mode;
        int32_t mode, mask, tilt_a, tilt_b;
        size_t orientations;  // a
        int32_t per_base;     // b
        int32_t slots;        // d
        int32_t pair_index;   // of the first variant
    };
    const std::vector<Row> rows = {
        {"no rotation groups: mode 0, tilts clamped", {}, 359.99f, 0.00004f, 0, 0, 0, 3590000, 0, 1, 1, 2, -1},
        {"quarter turns clamp a 90 degree tilt", {{0, 2, 0, 1, 0}}, 90.0f, 0.0f, 0, 2, 0, 890000, 0, 4, 1, 5, -1},
        {"half turns, both mirrors, two pairs",
         {{0, 1, 0, 1, 0}, {2, 1, 0, 1, 0}, {3, 1, 0, 1, 0}, {4, 0, 0, 0, 2}},
         0.0f,
         0.0f,
         0,
         1,
         3,
         0,
         0,
         4,
         1,
         2 * 4 + 2 * 4 * 1,
         0},
        {"the same with one tilt step each side",
         {{0, 1, 0, 1, 0}, {2, 1, 0, 1, 0}, {3, 1, 0, 1, 0}, {4, 0, 0, 0, 2}},
         1.0f,
         1.0f,
         2,
         1,
         3,
         10000,
         10000,
         12,
         3,
         2 * 12 + 2 * 4 * 3,
         0},
        {"a range group lifts the mode to 4", {{1, 900000, 300000, 1, 0}}, 0.0f, 0.0f, 0, 4, 0, 0, 0, 4, 1, 5, -1},
        {"x mirror only", {{2, 1, 0, 1, 0}, {3, 0, 0, 1, 0}}, 0.0f, 0.0f, 0, 0, 1, 0, 0, 2, 1, 4, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MarkerBuilder mb;
        const int s = mb.shape(rect(0, 0, 1000, 500));
        stencil_with(mb, s, r.angle_a, r.angle_b, r.groups);
        Builder b(mb.m, r.tilt_mode);
        const qlk::stencil_row_t& row = b.build(mb.m);
        ASSERT_EQ(b.b.status, 0);
        const qlk::shape_variants_t& sv = row.lists->at(0).shapes.at(0);
        EXPECT_EQ(sv.rotation_mode, r.mode);
        EXPECT_EQ(sv.mirror_mode, r.mask);
        EXPECT_EQ(sv.tilt_a, r.tilt_a);
        EXPECT_EQ(sv.tilt_b, r.tilt_b);
        EXPECT_EQ(b.b.orientations.size(), r.orientations);
        EXPECT_EQ(static_cast<int32_t>(b.b.orientations.size() / b.b.base_list.size()), r.per_base);
        EXPECT_EQ(sv.slot_count, r.slots);
        const size_t pairs = r.pair_index < 0 ? 1 : 2;
        ASSERT_EQ(sv.variants.size(), r.orientations * pairs);
        EXPECT_EQ(sv.variants[0].pair_index, r.pair_index);
        if (pairs == 2) {
            EXPECT_EQ(sv.variants[1].pair_index, 1);
            EXPECT_EQ(sv.variants[1].orientation, sv.variants[0].orientation);
        }
        EXPECT_EQ(row.refs.size(), static_cast<size_t>(r.slots));
        EXPECT_EQ(row.default_value, 10000000);
    }
}

TEST(ShapeVariants, RangeGroupsMergeWithTheFreeStep) {
    MarkerBuilder mb;
    const int s = mb.shape(rect(0, 0, 1000, 500));
    // Free rotation (45 degree steps), a range of 0..30 in 10 degree steps,
    // and quarter turns as a fixed step.
    stencil_with(mb, s, 0.0f, 0.0f, {{0, 4, 0, 1, 0}, {1, 300000, 100000, 1, 0}, {0, 2, 0, 1, 0}});
    Builder b(mb.m);
    b.build(mb.m);
    std::vector<qlk::packed_orientation> want;
    for (int32_t angle : {0, 450000, 900000, 1350000})
        want.push_back(packed(angle, 0, 0));
    for (int32_t angle : {1800000, 2250000, 2700000, 3150000})
        want.push_back(packed(angle, 0, 0));
    for (int32_t angle : {100000, 200000, 300000})
        want.push_back(packed(angle, 0, 0));
    EXPECT_EQ(b.b.base_list, want);
    // The table's own custom step is back for the next instance.
    EXPECT_EQ(b.b.tables[0].custom_step, 450000);
    EXPECT_EQ(b.b.tables[0].custom_range, qlk::full_turn);
}

TEST(ShapeVariants, FlagsUnderAYMirrorAndQuality) {
    struct Row {
        uint8_t in, out;
    };
    // Block values 5 (1,0,1), 0 and 7 stay; 1 (1,0,0) becomes 4 (0,0,1).
    for (const Row& r : {Row{0x05, 0x05}, Row{0x01, 0x04}, Row{0x04, 0x01}, Row{0x07, 0x07}, Row{0x00, 0x00},
                         Row{0x13, 0x46}, Row{0x70, 0x70}}) {
        SCOPED_TRACE(int(r.in));
        EXPECT_EQ(qlk::flags_mirrored_in_y(r.in), r.out);
    }
    EXPECT_EQ(qlk::construction_quality(12), -2);
    EXPECT_EQ(qlk::construction_quality(-5), -1);
    EXPECT_EQ(qlk::construction_quality(9), 9);
    EXPECT_EQ(qlk::instance_tilt(0.00004, 0, 450000), 0);
    EXPECT_EQ(qlk::instance_tilt(-3.0, 0, 450000), 0);
    EXPECT_EQ(qlk::instance_tilt(50.0, 4, 450000), 440000);
    EXPECT_EQ(qlk::instance_tilt(2.5, 9, 450000), 0);

    // A y-mirrored variant swaps the flags of its shape.
    MarkerBuilder mb;
    const int s = mb.shape(rect(0, 0, 1000, 500));
    const int flags_a[3] = {1, 0, 0}, flags_b[3] = {1, 0, 1};
    ASSERT_EQ(qlk::import_begin_stencil(mb.m, 1), 0);
    ASSERT_EQ(qlk::import_begin_instance(mb.m, 1, 0.0f, 0.0f), 0);
    add_groups(mb.m, {{3, 1, 0, 1, 0}});
    ASSERT_EQ(qlk::import_begin_instance_shape(mb.m, 1, flags_a, flags_b, 0.0, 0, 0), 0);
    ASSERT_EQ(qlk::import_add_instance_shape_construction(mb.m, s, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 12),
              0);
    Builder b(mb.m);
    const qlk::stencil_row_t& row = b.build(mb.m);
    const qlk::shape_variants_t& sv = row.lists->at(0).shapes.at(0);
    ASSERT_EQ(sv.variants.size(), 2u);
    EXPECT_EQ(sv.variants[0].flags, 0x51);
    EXPECT_EQ(sv.variants[1].orientation, packed(0, 0, 1));
    EXPECT_EQ(sv.variants[1].flags, 0x54);
    EXPECT_EQ(sv.constructions.at(0).quality, -2);
}

TEST(ShapeVariants, MarkedConstructionsAndGroupLinks) {
    for (bool options : {false, true}) {
        SCOPED_TRACE(options);
        MarkerBuilder mb;
        const int s = mb.shape(rect(0, 0, 1000, 500));
        stencil_with(mb, s, 0.0f, 0.0f,
                     {{0, 2, 0, 1, 0}, {2, 1, 0, 0, 0}, {4, 0, 0, 0, 3}, {6, 1, 0, 0, 0}, {5, 0, 0, 0, 0},
                      {4, 0, 0, 0, 1}, {6, 0, 0, 0, 0}},
                     1, 250);
        Builder b(mb.m);
        b.b.options_flag = options;
        const qlk::stencil_row_t& row = b.build(mb.m);
        const qlk::shape_variants_t& sv = row.lists->at(0).shapes.at(0);
        EXPECT_TRUE(b.b.marked_construction);
        ASSERT_EQ(sv.constructions.size(), options ? 2u : 1u);
        EXPECT_EQ(sv.constructions[0].words[4], 250);
        if (options) {
            EXPECT_EQ(sv.constructions[1].words[4], 0);
            EXPECT_EQ(sv.constructions[1].second_copy, 1);
            EXPECT_EQ(sv.variants[0].placements.size(), 2u);
        }
        const qlk::instance_links_t& l = row.lists->at(0).links.at(0);
        const int32_t first = mb.m.groups.count - 7;
        EXPECT_EQ(l.linked, (std::vector<int32_t>{first}));
        EXPECT_EQ(l.value_lists, (std::vector<int32_t>{first + 2, first + 5}));
        EXPECT_EQ(l.type6, first + 6);  // the last one wins
        EXPECT_EQ(l.type5, first + 4);
        EXPECT_EQ(l.type7, -1);
        EXPECT_EQ(l.component, -1);
        EXPECT_EQ(sv.value_list_count, 2);
        EXPECT_EQ(sv.linked_count, 1);
        EXPECT_EQ(sv.variants.size(), 4u * 2u * 3u);  // quarter turns, x mirror, three pairs
    }
}

TEST(ShapeVariants, PackedReferencesRoundTripAndOversizeInstancesFail) {
    struct Row {
        int32_t instance, shape, slot;
        bool ok;
    };
    for (const Row& r : {Row{0, 0, 0, true}, Row{254, 255, 65535, true}, Row{3, 256, 0, false},
                         Row{3, 2, 65536, false}, Row{256, 0, 0, false}, Row{-1, 0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << r.instance << " " << r.shape << " " << r.slot);
        int32_t ref = 0;
        ASSERT_EQ(qlk::pack_variant_ref(r.instance, r.shape, r.slot, ref), r.ok);
        if (!r.ok)
            continue;
        int32_t i = -1, s = -1, k = -1;
        qlk::unpack_variant_ref(ref, i, s, k);
        EXPECT_EQ(i, r.instance);
        EXPECT_EQ(s, r.shape);
        EXPECT_EQ(k, r.slot);
    }
    MarkerBuilder mb;
    const int shape = mb.shape(rect(0, 0, 100, 100));
    stencil_with(mb, shape, 0.0f, 0.0f, {}, 300);
    Builder b(mb.m);
    const qlk::stencil_row_t& row = b.build(mb.m);
    EXPECT_EQ(b.b.status, 3);
    EXPECT_FALSE(b.b.status_text.empty());
    EXPECT_TRUE(row.lists->empty());
    EXPECT_TRUE(row.refs.empty());
}

TEST(ShapeVariants, AlbanoGetsEveryVariantAndEveryReferenceDecodes) {
    const std::string path = std::string(VX_TEST_DATA_DIR) + "/esicup/albano.json";
    ASSERT_TRUE(std::filesystem::exists(path));
    const EsicupInstance inst = read_esicup(path);
    linked::Engine engine;
    const auto call = []<class Fn>(int slot, auto... args) { return linked::call<Fn>(slot, args...); };
    ASSERT_EQ(import_instance(inst, call), 0);
    const qlk::marker_t& m = qlk::library().engine->marker;
    Built built(m);
    qlk::variant_row_builder_t builder;
    qlk::variant_builder_init(builder, 450000, 0, 10000, 5);
    builder.problem = &built.p();
    qlk::part_table_t t;
    t.marker = &m;
    t.problem = &built.p();
    t.builder = &builder;
    qlk::part_table_build(t);
    ASSERT_FALSE(t.rows.empty());
    for (size_t r = 0; r < t.rows.size(); ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        const qlk::stencil_row_t& row = t.rows[r];
        ASSERT_TRUE(row.lists);
        if (!row.primary())
            continue;
        size_t slots = 0;
        for (size_t i = 0; i < row.lists->size(); ++i)
            for (size_t j = 0; j < (*row.lists)[i].shapes.size(); ++j) {
                const qlk::shape_variants_t& sv = (*row.lists)[i].shapes[j];
                // Albano allows 0 and 180 degrees.
                ASSERT_EQ(sv.variants.size(), 2u);
                EXPECT_EQ(sv.variants[0].orientation, packed(0, 0, 0));
                EXPECT_EQ(sv.variants[1].orientation, packed(1800000, 0, 0));
                for (const qlk::variant_record_t& v : sv.variants)
                    for (const qlk::variant_placement_t& pl : v.placements) {
                        EXPECT_GE(pl.entry, 0);
                        EXPECT_LT(pl.min_x, pl.max_x);
                    }
                for (int32_t k = 0; k < sv.slot_count; ++k) {
                    int32_t ii = -1, jj = -1, kk = -1;
                    qlk::unpack_variant_ref(row.refs.at(static_cast<size_t>(sv.ref_offset + k)), ii, jj, kk);
                    EXPECT_EQ(ii, static_cast<int32_t>(i));
                    EXPECT_EQ(jj, static_cast<int32_t>(j));
                    EXPECT_EQ(kk, k);
                }
                slots += static_cast<size_t>(sv.slot_count);
            }
        EXPECT_EQ(row.refs.size(), slots);
    }
    qlk::part_table_clear(t);
}

TEST(ShapeVariants, SelectionIteration) {
    MarkerBuilder mb;
    const int s = mb.shape(rect(0, 0, 100, 100));
    for (int k = 0; k < 4; ++k)
        stencil_with(mb, s, 0.0f, 0.0f, {}, 2);
    Builder b(mb.m);
    qlk::part_table_t t;
    t.rows.resize(4);
    for (int k = 0; k < 4; ++k)
        qlk::build_stencil_variants(b.b, mb.m.stencils.records[k], t.rows[static_cast<size_t>(k)]);
    // Row 0 all instances, row 1 skipped, row 2 instance 0 without its
    // unused first shape, row 3 instance 0 without its placed second shape.
    const std::vector<qlk::selection_entry_t> selection = {
        {-1, {}}, {-2, {}}, {0, {{0, 0}, {1, 0}}}, {0, {{1, 0}, {1, 1}}}};
    b.b.selection = &selection;
    b.b.table = &t;
    b.b.selection_row = -1;
    std::vector<std::vector<int32_t>> seen;
    ASSERT_TRUE(qlk::selection_first_row(b.b));
    qlk::selection_begin_row(b.b);
    while (qlk::selection_next_shape(b.b))
        seen.push_back({b.b.selection_row, b.b.instance_index, b.b.shape_index});
    EXPECT_EQ(seen, (std::vector<std::vector<int32_t>>{{0, 0, 0}, {0, 0, 1}, {2, 0, 1}, {3, 0, 0}}));
    EXPECT_FALSE(qlk::selection_next_shape(b.b));
}

TEST(ShapeVariants, RebuildAroundAnAngleKeepsTheShapesMirrorsAndPairs) {
    MarkerBuilder mb;
    const int s = mb.shape(rect(0, 0, 1000, 500));
    stencil_with(mb, s, 0.0f, 0.0f, {{0, 2, 0, 1, 0}, {2, 1, 0, 1, 0}, {3, 1, 0, 1, 0}, {4, 0, 0, 0, 2}});
    Builder b(mb.m);
    qlk::stencil_row_t& row = b.build(mb.m);
    b.b.shape = &row.lists->at(0).shapes.at(0);
    b.b.links = &row.lists->at(0).links.at(0);
    b.b.current = packed(300000, 0, 0);
    ASSERT_EQ(qlk::rebuild_shape_variants(b.b), 1);
    const std::vector<qlk::variant_record_t>& v = b.b.links->search_variants;
    ASSERT_EQ(v.size(), 8u);  // plain, x, y and both mirrors at 30 degrees, two pairs each
    EXPECT_EQ(v[0].orientation, packed(300000, 0, 0));
    EXPECT_EQ(v[1].orientation, packed(300000, 0, 0));
    EXPECT_EQ(v[1].pair_index, 1);
    EXPECT_EQ(v[2].orientation, packed(300000, 1, 0));
    EXPECT_EQ(v[4].orientation, packed(300000, 0, 1));
    EXPECT_EQ(v[6].orientation, packed(300000, 1, 1));
    EXPECT_EQ(v[4].flags, qlk::flags_mirrored_in_y(b.b.shape->flags));
}
