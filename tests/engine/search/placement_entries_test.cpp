#include "engine/search/placement_entries.h"

#include <gtest/gtest.h>

#include "part_table_fixture.h"
#include "problem_fixture.h"

namespace {

using problem_test::MarkerBuilder;
using problem_test::rect;

using Table = problem_test::PartTable;

// One instance shape holding the given shapes at the given x offsets; the
// `inner` mask sets the first word of those constructions.
void multi_stencil(MarkerBuilder& b, const std::vector<int>& shapes, const std::vector<int>& xs, unsigned inner) {
    const int flags[3] = {0, 0, 0};
    ASSERT_EQ(qlk::import_begin_stencil(b.m, 1), 0);
    ASSERT_EQ(qlk::import_begin_instance(b.m, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(qlk::import_begin_instance_shape(b.m, static_cast<int>(shapes.size()), flags, flags, 0.0, 0, 0), 0);
    for (size_t k = 0; k < shapes.size(); ++k)
        ASSERT_EQ(qlk::import_add_instance_shape_construction(b.m, shapes[k], xs[k], 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0,
                                                               0.0, -1),
                  0);
    qlk::instance_shape_t& is = b.m.stencils.records[b.m.stencils.count - 1].instances[0].shapes[0];
    for (size_t k = 0; k < shapes.size(); ++k)
        is.constructions[k].first = (inner >> k) & 1u;
}

TEST(PlacementEntries, MainConstruction) {
    struct Case {
        unsigned inner;
        int32_t want;
    };
    MarkerBuilder b;
    const int small = b.shape(rect(0, 0, 100, 100));
    const int big = b.shape(rect(0, 0, 400, 400));
    const int big2 = b.shape(rect(0, 0, 200, 800));  // equal area, other outline
    multi_stencil(b, {small, big, big2}, {0, 1000, 3000}, 0);
    Table tb(b.m);
    qlk::shape_variants_t& sv = (*tb.t.rows[0].lists)[0].shapes[0];
    for (const Case c : {Case{0, 1}, Case{2, 2}, Case{6, 0}, Case{7, -1}}) {
        for (size_t k = 0; k < 3; ++k)
            sv.constructions[k].inner = static_cast<int16_t>((c.inner >> k) & 1u);
        EXPECT_EQ(qlk::main_construction(tb.t, sv), c.want) << c.inner;
    }
}

TEST(PlacementEntries, AppendRowShapeEntries) {
    MarkerBuilder b;
    const int s = b.shape(rect(0, 0, 400, 300));
    const int hole = b.shape(rect(50, 50, 100, 100));
    multi_stencil(b, {s, hole}, {10, 10}, 2);
    b.stencil(s);
    Table tb(b.m);
    std::vector<qlk::placement_entry_t> list;
    for (qlk::stencil_row_t& row : tb.t.rows)
        qlk::append_row_shape_entries(tb.t, row, list);
    ASSERT_EQ(list.size(), 2u);
    const qlk::placement_entry_t& e = list[0];
    EXPECT_EQ(e.row, &tb.t.rows[0]);
    EXPECT_EQ(e.group->unit, -1);
    EXPECT_EQ(e.main_construction, 0);
    EXPECT_EQ(e.min_x, 10);
    EXPECT_EQ(e.max_x, 410);
    EXPECT_EQ(e.width, 400);
    EXPECT_EQ(e.height, 300);
    EXPECT_GE(list.capacity(), 2u);
}

TEST(PlacementEntries, FabricOutlineCopies) {
    MarkerBuilder b;
    const int s = b.shape(rect(100, 200, 1000, 500));
    b.stencil(s);
    int index = -1;
    ASSERT_EQ(qlk::import_begin_fabric(b.m, 1, 2, &index), 0);
    ASSERT_EQ(qlk::import_add_fabric_construction(b.m, s, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0, 0), 0);
    ASSERT_EQ(qlk::import_add_fabric_construction(b.m, s, 3000, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, 0, 0), 0);
    Table tb(b.m);
    ASSERT_EQ(tb.t.entries.size(), 1u);
    qlk::fabric_entry_t& e = tb.t.entries[0];
    qlk::point_t lo, hi;
    qlk::entry_bounds(e.block, tb.t, lo, hi);
    e.ref_min_x = lo.x;
    e.ref_min_y = lo.y;
    e.ref_max_x = hi.x;

    std::vector<qlk::outline_copy_t> copies(2);
    copies[0].entry = &e;
    e.active = 0;
    qlk::outline_copy_init(copies[0]);
    EXPECT_EQ(copies[0].shared, 0);
    qlk::copy_fabric_outlines(tb.t, copies[0], 0, 0);
    ASSERT_EQ(copies[0].outlines.size(), 2u);
    // At offset (0, 0) nothing moves: the copy lies where the marker has it.
    EXPECT_EQ(copies[0].outlines[0].min_x, 100);
    EXPECT_EQ(copies[0].outlines[0].min_y, 200);
    EXPECT_EQ(copies[0].outlines[1].min_x, 3100);
    EXPECT_EQ(copies[0].outlines[1].points[0].x, copies[0].outlines[1].min_x);
    qlk::copy_fabric_outlines(tb.t, copies[0], -50, 25);
    EXPECT_EQ(copies[0].outlines[1].min_x, 3050);
    EXPECT_EQ(copies[0].outlines[1].max_y, 725);
    EXPECT_EQ(copies[0].outlines[1].points[0].x, 3050);

    copies[1].entry = &e;
    e.active = 1;
    qlk::outline_copy_init(copies[1]);
    EXPECT_EQ(copies[1].shared, 1);
    EXPECT_TRUE(copies[1].outlines.empty());
    qlk::outline_copies_free(copies);
    EXPECT_TRUE(copies.empty());
}

TEST(PlacementEntries, SmallContainers) {
    qlk::edge_pair_scratch_t s;
    qlk::edge_pair_scratch_reset(s);
    EXPECT_EQ(s.records.size(), 128u);
    EXPECT_EQ(s.ints.size(), 128u);
    s.ints.resize(3);
    qlk::edge_pair_scratch_reset(s);
    EXPECT_EQ(s.ints.size(), 128u);
    qlk::edge_pair_scratch_free(s);
    EXPECT_TRUE(s.records.empty());

    std::vector<qlk::partial_list_t> lists = qlk::partial_lists_create();
    ASSERT_EQ(lists.size(), 16u);
    EXPECT_GE(lists[0].members.capacity(), 4u);
    lists[1].members = {1, 2, 3, 4, 5};
    lists[1].values = {10, 20, 30, 40, 50};
    lists[1].second = {7};
    lists[1].word_a = 99;
    qlk::partial_list_copy(lists[0], lists[1]);
    EXPECT_EQ(lists[0].members, lists[1].members);
    EXPECT_EQ(lists[0].values, lists[1].values);
    EXPECT_EQ(lists[0].second, lists[1].second);
    EXPECT_EQ(lists[0].word_a, 99);
    qlk::partial_lists_free(lists);
    EXPECT_TRUE(lists.empty());
}

}  // namespace
