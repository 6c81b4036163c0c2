#include <gtest/gtest.h>

#include <vector>

#include "engine/geometry/relation_text.h"
#include "engine/model/bind_expansion.h"
#include "linked_engine.h"

namespace {

using linked::call;

struct Engine : linked::Engine {
    Engine() { EXPECT_EQ(call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, 1000000), 0); }
};

const int no_flags[3] = {0, 0, 0};

int square(int size, int x = 0) {
    const int points[] = {x, 0, x, size, x + size, size, x + size, 0};
    int id = -1;
    EXPECT_EQ(call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, points, 4, 0, &id), 0);
    return id;
}

// A stencil of one instance whose one shape holds `constructions` squares.
void add_piece(int constructions, std::vector<int> groups = {}) {
    ASSERT_EQ(call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1), 0);
    ASSERT_EQ(call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(call<qlk_set_instance_groups_fn>(QLK_SET_INSTANCE_GROUPS, groups.data(), static_cast<int>(groups.size())),
              0);
    ASSERT_EQ(call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, constructions, no_flags, no_flags, 0.0,
                                                0, 0),
              0);
    for (int k = 0; k < constructions; ++k) {
        const int shape = square(k == 0 ? 10000 : 1000, k * 2000);
        ASSERT_EQ(call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, shape, 0, 0, 0.0, 0, 0,
                                                0, 0, 0, 1.0, 1.0, 0.0, 0.0, -1),
                  0);
    }
}

void bind(std::vector<std::pair<int, double>> members) {
    ASSERT_EQ(call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, static_cast<int>(members.size())), 0);
    int x = 0;
    for (const auto& [stencil, angle] : members) {
        ASSERT_EQ(call<qlk_add_bind_stencil_fn>(QLK_ADD_BIND_STENCIL, stencil, 0, 0, x, 0, angle, 0.0, 0, 0), 0);
        x += 20000;
    }
}

}  // namespace

TEST(BindExpansion, OrientationSets) {
    using namespace qlk;
    EXPECT_EQ(combine_sets(6, 12), 12);
    EXPECT_EQ(combine_sets(12, 6), 12);
    EXPECT_EQ(combine_sets(set_free, 3), 3);
    EXPECT_EQ(combine_sets(3, set_free), 3);
    EXPECT_EQ(combine_sets(set_none, 24), 24);
    EXPECT_EQ(combine_sets(8, 12), set_none);
    EXPECT_EQ(rotation_class_of(1), 0);
    EXPECT_EQ(rotation_class_of(24), 0);
    EXPECT_EQ(rotation_class_of(3), 3);
    EXPECT_EQ(rotation_class_of(6), 2);
    EXPECT_EQ(rotation_class_of(12), 1);
    EXPECT_EQ(rotation_class_of(set_free), 4);
    struct Row { int rotation_class; int set; };
    for (const Row& r : {Row{0, 24}, Row{1, 12}, Row{2, 6}, Row{3, 3}, Row{4, set_free}, Row{5, set_none}})
        EXPECT_EQ(rotation_set_for_class(r.rotation_class), r.set) << r.rotation_class;
    EXPECT_EQ(mirror_set_x(3), 12);
    EXPECT_EQ(mirror_set_x(2), 24);
    EXPECT_EQ(mirror_set_y(2), 12);
    EXPECT_TRUE(angle_allowed(6, 90.05));
    EXPECT_FALSE(angle_allowed(6, 45.0));
    EXPECT_FALSE(angle_allowed(24, 7.0));
    EXPECT_TRUE(angle_allowed(set_free, 7.0));
}

TEST(BindExpansion, WithoutBindsNothingChanges) {
    Engine e;
    int group = -1;
    ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_GROUP, 1, 2, &group), 0);
    add_piece(1, {group});
    ASSERT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 0);
    EXPECT_EQ(e.marker().stencils.count, 1);
    EXPECT_EQ(e.marker().groups.count, 14);  // the type-0 group stays
}

TEST(BindExpansion, BindStencilHoldsEveryMemberOutline) {
    Engine e;
    add_piece(2);
    add_piece(3);
    bind({{0, 0.0}, {1, 0.0}});
    add_piece(2);
    add_piece(3);
    bind({{2, 0.0}, {3, 0.0}});
    ASSERT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 0);
    const qlk::marker_t& m = e.marker();
    ASSERT_EQ(m.stencils.count, 6);
    const qlk::stencil_t& bound = m.stencils.records[4];
    ASSERT_EQ(bound.instance_count, 1);
    const qlk::instance_shape_t& sh = bound.instances[0].shapes[0];
    ASSERT_EQ(sh.construction_count, 5);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const qlk::geometric_construction_t& c = sh.constructions[k];
        EXPECT_EQ(c.offset_x, 0);
        EXPECT_EQ(c.rotation, 0);
        EXPECT_EQ(c.mirror_x, 0);
        EXPECT_GE(c.shape_id, 10);  // new shapes after the ten imported
        EXPECT_EQ(c.first, k == 0 ? 1 : 0);
    }
    EXPECT_EQ(bound.key_a, 0);
    EXPECT_EQ(bound.key_b, 1);
    EXPECT_EQ(m.stencils.records[5].key_b, 2);
    // Same member layers and counts: the same bind class, hence one layer.
    const int32_t layer = sh.layer;
    EXPECT_EQ(m.stencils.records[5].instances[0].shapes[0].layer, layer);
    EXPECT_EQ(layer, 3);  // after the two imported layers
    EXPECT_EQ(m.layer_matrix.row_count, 4);
    ASSERT_NE(m.layer_matrix.rows[3][0], nullptr);
    // The second member lies at its offset: its outline starts at x 20000.
    const qlk::geometric_shape_t& second = m.geometric.entries[sh.constructions[2].shape_id];
    int32_t min_x = INT32_MAX;
    for (int32_t i = 0; i < second.point_count; ++i)
        min_x = std::min(min_x, second.points[i].x);
    EXPECT_EQ(min_x, 20000);
    // Two rows for the bind stencils follow the plain ones.
    int stencils = 0;
    ASSERT_EQ(call<qlk_int_out_fn>(QLK_GET_STENCIL_COUNT, &stencils), 0);
    EXPECT_EQ(stencils, 4);
}

TEST(BindExpansion, MembersThatCannotAgreeFailWith3) {
    struct Row { const char* name; int rotation_class; bool one_group; double angle_b; int status; };
    for (const Row& r : {Row{"class 0 turned by 90", 0, false, 90.0, 3},
                         Row{"one linked class, 0 and 90", 2, true, 90.0, 3},
                         Row{"two class-2 groups, 0 and 90", 2, false, 90.0, 0},
                         Row{"two class-2 groups, 0 and 45", 2, false, 45.0, 3}}) {
        SCOPED_TRACE(r.name);
        Engine e;
        int first = -1, second = -1;
        ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_GROUP, 1, r.rotation_class, &first), 0);
        ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_GROUP, 1, r.rotation_class, &second), 0);
        add_piece(1, {first});
        add_piece(1, {r.one_group ? first : second});
        bind({{0, 0.0}, {1, r.angle_b}});
        EXPECT_EQ(call<qlk_void_fn>(QLK_EXECUTE), r.status);
    }
}

TEST(BindExpansion, GroupListsAreRebuilt) {
    Engine e;
    int id = -1;
    ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_GROUP, 1, 1, &id), 0);  // 13, type 0: dropped
    const int fabric_list[1] = {0};
    int fabric = -1;
    ASSERT_EQ(call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, 6, 1, &fabric), 0);
    ASSERT_EQ(call<qlk_add_fabric_construction_simple_fn>(QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION_SIMPLE, 0, 0, 0, 0, 0),
              0);
    int list = -1;
    ASSERT_EQ(call<qlk_add_list_group_fn>(QLK_ADD_LIST_GROUP, 1, fabric_list, 1, &list), 0);
    ASSERT_EQ(list, 14);
    int last = -1;
    for (int k = 0; k < 6; ++k)
        ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_GROUP, 1, 0, &last), 0);
    ASSERT_EQ(last, 20);
    add_piece(1, {2, 14, 20});
    add_piece(1);
    bind({{0, 0.0}, {1, 0.0}});
    ASSERT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 0);
    const qlk::instance_t& in = e.marker().stencils.records[0].instances[0];
    // The list group moved to 13; mirror flags off; then a rotation group.
    ASSERT_EQ(in.group_count, 4);
    EXPECT_EQ(std::vector<int>(in.groups, in.groups + 3), (std::vector<int>{13, 6, 8}));
    EXPECT_EQ(e.marker().groups.items[13].type, 5);
    EXPECT_EQ(e.marker().groups.items[in.groups[3]].type, 0);
}

TEST(BindExpansion, BindLayerTextsJoinTheMembersTexts) {
    Engine e;
    add_piece(2);
    add_piece(3);
    bind({{0, 0.0}, {1, 0.0}});
    ASSERT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 0);
    const qlk::marker_t& m = e.marker();
    ASSERT_EQ(m.layer_matrix.row_count, 4);
    // Layer 3 is the bind: its members are layers 1 and 2 with two and three
    // outlines, so the second member's own indices start at 2.
    ASSERT_NE(m.layer_matrix.rows[3][1], nullptr);
    EXPECT_STREQ(m.layer_matrix.rows[3][1], "((0o0)+(0i1)+(1c0))*((2o0)+(2i1)+((3c0)+(4c0)))");
    qlk::relation_parser_t parser;
    qlk::relation_parser_init(parser);
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            if (r < 3 && c < 3)
                continue;
            SCOPED_TRACE(testing::Message() << r << "," << c);
            ASSERT_NE(m.layer_matrix.rows[r][c], nullptr);
            qlk::relation_desc_t desc;
            EXPECT_EQ(qlk::parse_relation_text(parser, desc, m.layer_matrix.rows[r][c]), 1);
            qlk::free_relation_list(desc);
        }
    qlk::relation_parser_free(parser);
}
