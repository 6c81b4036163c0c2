#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model/marker_import.h"
#include "linked_engine.h"

namespace {

using linked::call;

using linked::Engine;

const int no_flags[3] = {0, 0, 0};

// One stencil with one instance in the given groups and one square shape.
void add_piece(const std::vector<int>& groups) {
    const int square[] = {0, 0, 0, 1000, 1000, 1000, 1000, 0};
    int shape = -1;
    ASSERT_EQ(call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, square, 4, 0, &shape), 0);
    ASSERT_EQ(call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1), 0);
    ASSERT_EQ(call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(call<qlk_set_instance_groups_fn>(QLK_SET_INSTANCE_GROUPS, groups.data(), static_cast<int>(groups.size())),
              0);
    ASSERT_EQ(call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, no_flags, no_flags, 0.0, 0, 0), 0);
    ASSERT_EQ(call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, shape, 0, 0, 0.0, 0, 0, 0,
                                            0, 0, 1.0, 1.0, 0.0, 0.0, -1),
              0);
}

std::vector<int> instance_groups(qlk::marker_t& m, int stencil) {
    const qlk::instance_t& in = m.stencils.records[stencil].instances[0];
    return {in.groups, in.groups + in.group_count};
}

}  // namespace

TEST(GroupImport, PredefinedGroups) {
    Engine e;
    qlk::marker_t& m = e.marker();
    ASSERT_EQ(m.groups.count, 13);
    const int types[13] = {0, 0, 0, 0, 0, 2, 2, 3, 3, 6, 6, 7, 7};
    const int values[13] = {0, 1, 2, 3, 4, 1, 0, 1, 0, 0, 1, 0, 1};
    for (int id = 0; id < 13; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(m.groups.items[id].type, types[id]);
        EXPECT_EQ(m.groups.items[id].a, values[id]);
        EXPECT_EQ(m.groups.items[id].kind, 0);
    }
    struct Row { const char* name; int slot; int a, b; int status; int id; };
    for (const Row& r : {Row{"add_group kind 0", QLK_ADD_GROUP, 0, 3, 0, 3}, Row{"add_group kind 1", QLK_ADD_GROUP, 1, 0, 0, 13},
                         Row{"flag a on", QLK_ADD_FLAG_GROUP_A, 0, 1, 0, 5}, Row{"flag a off", QLK_ADD_FLAG_GROUP_A, 0, 0, 0, 6},
                         Row{"flag b on", QLK_ADD_FLAG_GROUP_B, 0, 1, 0, 7}, Row{"flag b kind 1", QLK_ADD_FLAG_GROUP_B, 1, 0, 0, 14}}) {
        SCOPED_TRACE(r.name);
        int id = -1;
        EXPECT_EQ(call<qlk_int2_out_fn>(r.slot, r.a, r.b, &id), r.status);
        EXPECT_EQ(id, r.id);
    }
    int id = -1;
    EXPECT_EQ(call<qlk_int_out_id_fn>(QLK_GET_GROUP_ID_B, 1, &id), 0);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(call<qlk_int_out_id_fn>(QLK_GET_GROUP_ID_A, 0, &id), 0);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(m.groups.count, 15);
}

TEST(GroupImport, RefusedArguments) {
    struct Row { const char* name; int (*op)(); int status; };
    const Row rows[] = {
        {"add_group sub-kind 5", [] { int id; return call<qlk_int2_out_fn>(QLK_ADD_GROUP, 0, 5, &id); }, 3},
        {"add_group kind 2", [] { int id; return call<qlk_int2_out_fn>(QLK_ADD_GROUP, 2, 0, &id); }, 3},
        {"add_group sub-kind -1", [] { int id; return call<qlk_int2_out_fn>(QLK_ADD_GROUP, 1, -1, &id); }, 3},
        {"angle from 0", [] { int id; return call<qlk_add_angle_group_fn>(QLK_ADD_ANGLE_GROUP, 0, 0.0, 10.0, &id); }, 3},
        {"angles reversed", [] { int id; return call<qlk_add_angle_group_fn>(QLK_ADD_ANGLE_GROUP, 0, 20.0, 10.0, &id); }, 3},
        {"angle range in full", [] { int id; return call<qlk_add_angle_group_fn>(QLK_ADD_ANGLE_GROUP, 0, 0.0001, 360.0, &id); }, 0},
        {"group id a flag 2", [] { int id; return call<qlk_int_out_id_fn>(QLK_GET_GROUP_ID_A, 2, &id); }, 3},
        {"value after a list", [] {
             int id;
             call<qlk_int_out_id_fn>(QLK_BEGIN_VALUE_LIST_GROUP, 0, &id);
             return call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, 1, &id);
         }, 4},
        {"list after a value", [] {
             int id;
             call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, 1, &id);
             return call<qlk_int_out_id_fn>(QLK_BEGIN_VALUE_LIST_GROUP, 0, &id);
         }, 4},
        {"three values", [] {
             int id;
             const int f[3] = {0, 1, 2}, c[3] = {1, 1, 1};
             call<qlk_int_out_id_fn>(QLK_BEGIN_VALUE_LIST_GROUP, 0, &id);
             return call<qlk_add_group_values_fn>(QLK_ADD_GROUP_VALUES, f, c, 3);
         }, 3},
        {"values without a list", [] {
             const int f[1] = {0}, c[1] = {1};
             return call<qlk_add_group_values_fn>(QLK_ADD_GROUP_VALUES, f, c, 1);
         }, 1},
        {"empty int list", [] { int id; const int v[1] = {0}; return call<qlk_add_list_group_fn>(QLK_ADD_LIST_GROUP, 0, v, 0, &id); }, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Engine e;
        EXPECT_EQ(r.op(), r.status);
        EXPECT_EQ(e.marker().sticky_error, r.status ? 1 : 0);
    }
}

TEST(GroupImport, AngleAndValueGroupsKeepTheirRecords) {
    Engine e;
    qlk::marker_t& m = e.marker();
    int a = -1, b = -1;
    ASSERT_EQ(call<qlk_add_angle_group_fn>(QLK_ADD_ANGLE_GROUP, 0, 10.0, 20.0, &a), 0);
    ASSERT_EQ(call<qlk_add_angle_group_fn>(QLK_ADD_ANGLE_GROUP, 0, 10.0, 20.0, &b), 0);
    EXPECT_EQ(a, b);
    ASSERT_EQ(call<qlk_add_angle_group_fn>(QLK_ADD_ANGLE_GROUP, 1, 10.0, 20.0, &b), 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(m.groups.items[a].a, 200000);
    EXPECT_EQ(m.groups.items[a].b, 100000);

    int list = -1;
    ASSERT_EQ(call<qlk_int_out_id_fn>(QLK_BEGIN_VALUE_LIST_GROUP, 1, &list), 0);
    const int fabrics[2] = {3, 9}, codes[2] = {2, 7};
    ASSERT_EQ(call<qlk_add_group_values_fn>(QLK_ADD_GROUP_VALUES, fabrics, codes, 1), 0);
    ASSERT_EQ(call<qlk_add_group_values_fn>(QLK_ADD_GROUP_VALUES, fabrics, codes, 2), 0);
    const qlk::group_t& g = m.groups.items[list];
    ASSERT_EQ(g.entries.count, 2);
    EXPECT_EQ(g.entries.items[0].fabric_b, -1);
    EXPECT_EQ(g.entries.items[0].code_b, 0);
    EXPECT_EQ(g.entries.items[1].fabric_b, 9);
    EXPECT_EQ(g.entries.items[1].code_b, 7);

    int ints = -1;
    const int values[3] = {4, 5, 6};
    ASSERT_EQ(call<qlk_add_list_group_fn>(QLK_ADD_LIST_GROUP, 1, values, 3, &ints), 0);
    EXPECT_EQ(m.groups.items[ints].type, 5);
    EXPECT_EQ(m.groups.items[ints].values.items[2], 6);
}

TEST(GroupImport, MergeOfSingleValueGroups) {
    Engine e;
    qlk::marker_t& m = e.marker();
    int f_across = -1, f_along = -1, f_along2 = -1, f_y4 = -1;
    ASSERT_EQ(call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, 3, 1, &f_across), 0);
    ASSERT_EQ(call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, 1, 1, &f_along), 0);
    ASSERT_EQ(call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, 1, 1, &f_along2), 0);
    ASSERT_EQ(call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, 4, 1, &f_y4), 0);
    int g1 = -1, g2 = -1, g3 = -1, g4 = -1, lane = -1;
    ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, f_across, &g1), 0);  // code 1
    ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 1, f_along, &g2), 0);   // code 2
    ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, f_along2, &g3), 0);
    ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, f_y4, &g4), 0);
    const int lanes[1] = {0};
    ASSERT_EQ(call<qlk_add_list_group_fn>(QLK_ADD_LIST_GROUP, 1, lanes, 1, &lane), 0);
    ASSERT_EQ(g1, 13);
    ASSERT_EQ(lane, 17);
    add_piece({g2, 2, g1});     // both orders give one combination
    add_piece({g1, g2, lane});
    add_piece({1});
    ASSERT_TRUE(qlk::merge_value_list_groups(m));
    // The four value groups went; the list group moved to 13 and the
    // combination {across, along} became group 14.
    ASSERT_EQ(m.groups.count, 15);
    EXPECT_EQ(m.groups.items[13].type, 5);
    const qlk::group_t& combo = m.groups.items[14];
    ASSERT_EQ(combo.type, 4);
    ASSERT_EQ(combo.entries.count, 1);
    EXPECT_EQ(combo.entries.items[0].fabric_a, f_across);
    EXPECT_EQ(combo.entries.items[0].fabric_b, f_along);
    EXPECT_EQ(combo.entries.items[0].code_a, 1);
    EXPECT_EQ(combo.entries.items[0].code_b, 2);
    EXPECT_EQ(instance_groups(m, 0), (std::vector<int>{2, 14}));
    EXPECT_EQ(instance_groups(m, 1), (std::vector<int>{13, 14}));
    EXPECT_EQ(instance_groups(m, 2), (std::vector<int>{1}));
}

TEST(GroupImport, MergeRefusesBrokenPairs) {
    struct Row { const char* name; int type_a, type_b; };
    for (const Row& r : {Row{"two along the length", 1, 1}, Row{"type 1 with type 4", 1, 4}, Row{"type 0 fabric", 0, 3}}) {
        SCOPED_TRACE(r.name);
        Engine e;
        int fa = -1, fb = -1, ga = -1, gb = -1;
        ASSERT_EQ(call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, r.type_a, 1, &fa), 0);
        ASSERT_EQ(call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, r.type_b, 1, &fb), 0);
        ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, fa, &ga), 0);
        ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, fb, &gb), 0);
        add_piece({ga, gb});
        EXPECT_FALSE(qlk::merge_value_list_groups(e.marker()));
        EXPECT_TRUE(instance_groups(e.marker(), 0).empty());  // the value groups were taken off first
    }
    // A value group naming a fabric that does not exist is refused, not read.
    Engine e;
    int g = -1;
    ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, 40, &g), 0);
    add_piece({g});
    EXPECT_FALSE(qlk::merge_value_list_groups(e.marker()));
}

namespace {

// Value groups that cannot be merged used to vanish and execute answered 0:
// the marker would nest without its fabric rules.
TEST(GroupImport, ExecuteRefusesUnmergeableValueGroups) {
    Engine e;
    int fa = -1, fb = -1, ga = -1, gb = -1;
    ASSERT_EQ(call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, 1, 1, &fa), 0);
    ASSERT_EQ(call<qlk_begin_fabric_fn>(QLK_BEGIN_FABRIC_IMPORT, 1, 1, &fb), 0);
    ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, fa, &ga), 0);
    ASSERT_EQ(call<qlk_int2_out_fn>(QLK_ADD_VALUE_GROUP, 0, fb, &gb), 0);
    add_piece({ga, gb});
    EXPECT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 3);
    EXPECT_EQ(e.marker().error_code, qlk::marker_error_value_groups);
    char text[200] = {};
    int size = sizeof(text);
    ASSERT_EQ(call<qlk_get_last_error_text_fn>(QLK_GET_LAST_ERROR_TEXT, text, &size), 0);
    EXPECT_NE(std::string(text).find("value lists"), std::string::npos) << text;
    EXPECT_EQ(e.marker().executed, 0);
}

}  // namespace
