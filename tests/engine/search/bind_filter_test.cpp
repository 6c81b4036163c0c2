#include "engine/search/bind_filter.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace qlk;

namespace {

// Rows of orientation lists of shapes, each shape with its variants.
struct FakeShape {
    int32_t index = 0;
    int first = 1, second = 1;
    uint8_t flags = 0;
    bool free = true;
};

class FakeView final : public bind_search_view_t {
public:
    // rows[row][list][shape]
    std::vector<std::vector<std::vector<FakeShape>>> rows;
    std::vector<std::vector<bool>> used_lists;
    int used_marks = 0;

    int32_t list_count(int32_t row) const override { return static_cast<int32_t>(rows[static_cast<size_t>(row)].size()); }
    int32_t shape_count(int32_t row, int32_t list) const override {
        return static_cast<int32_t>(rows[static_cast<size_t>(row)][static_cast<size_t>(list)].size());
    }
    bool list_used(int32_t row, int32_t list) const override {
        return row < static_cast<int32_t>(used_lists.size()) && used_lists[static_cast<size_t>(row)][static_cast<size_t>(list)];
    }
    bool shape_free(int32_t row, int32_t list, int32_t shape) const override { return at(row, list, shape).free; }
    void shape_variants(int32_t row, int32_t list, int32_t shape, int32_t& index, int& first, int& second,
                        uint8_t*& flags) override {
        FakeShape& s = at(row, list, shape);
        index = s.index;
        first = s.first;
        second = s.second;
        flags = &s.flags;
    }
    void mark_shape_used(int32_t row, int32_t list, int32_t shape) override {
        at(row, list, shape).free = false;
        ++used_marks;
    }
    FakeShape& at(int32_t row, int32_t list, int32_t shape) const {
        return const_cast<FakeShape&>(rows[static_cast<size_t>(row)][static_cast<size_t>(list)][static_cast<size_t>(shape)]);
    }
};

int32_t index_of(const bind_table_t& t, int32_t code) {
    for (size_t i = 0; i < t.codes.size(); ++i)
        if (t.codes[i].code == code)
            return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

TEST(BindFilter, CodeTableEnumeratesEveryStep) {
    bind_table_t t;
    bind_table_create(t, 900000, nullptr);
    ASSERT_EQ(t.codes.size(), 28u);
    EXPECT_EQ(t.codes[3].code, 3);
    EXPECT_EQ(t.codes[4].code, 900000 * 8 | 4);
    EXPECT_EQ(t.codes[8].code, 900000 * 8);
    EXPECT_EQ(t.codes[27].code, 2700000 * 8 | 3);
    // 70000 does not divide the turn: 51 angles below it, all enumerated
    // (the size 8 * turn / step - 4 would hold 404 of the 412).
    bind_table_create(t, 70000, nullptr);
    ASSERT_EQ(t.codes.size(), 4u + 51 * 8);
    EXPECT_EQ(t.codes.back().code, 3570000 * 8 | 3);
    bind_table_create(t, 0, nullptr);
    EXPECT_EQ(t.codes.size(), 4u);
    EXPECT_EQ(code_effective_angle(900000 * 8 | 4), 2700000);
    EXPECT_EQ(code_effective_angle(900000 * 8 | 3), 900000);
    EXPECT_FALSE(code_is_valid(-8));
    EXPECT_FALSE(code_is_valid(-1));
    EXPECT_TRUE(code_is_valid(0));
    free_bind_table(t);
    EXPECT_TRUE(t.codes.empty());
}

TEST(BindFilter, OppositeFirstMirrorFlagsLeaveOneShapeUsed) {
    FakeView view;
    // Two rows of one list with one shape each: the first can only take
    // code 0, the second only code 1 (its second variant).
    view.rows = {{{FakeShape{0, 1, 0}}}, {{FakeShape{0, 0, 1}}}};
    bind_table_t t;
    bind_table_create(t, 900000, &view);
    bind_def_t bind{2, {{0, 0, 0}, {1, 0, 0}}};
    bind_collect_members(t, bind);
    ASSERT_EQ(t.groups.size(), 2u);
    EXPECT_EQ(t.present, (std::vector<int32_t>{0, 1}));
    bind_filter_pass(t, {bind});
    EXPECT_EQ(view.used_marks, 1);
    EXPECT_TRUE(view.at(0, 0, 0).free);
    EXPECT_FALSE(view.at(1, 0, 0).free);
    EXPECT_EQ(view.at(1, 0, 0).flags, 0x10);  // its second variant excluded
    EXPECT_EQ(view.at(0, 0, 0).flags, 0);
    EXPECT_EQ(t.codes[1].state, bind_code_excluded);
    EXPECT_EQ(t.codes[0].state, bind_code_present);
}

TEST(BindFilter, OneRowExcludesCodesSomeSlotCannotTake) {
    FakeView view;
    bind_table_t t;
    bind_table_create(t, 900000, &view);
    const int32_t quarter = index_of(t, 900000 * 8);  // a, a | 1
    // One row, one list, three shapes: two can turn a quarter, one cannot.
    view.rows = {{{FakeShape{0}, FakeShape{quarter}, FakeShape{0}}}};
    bind_def_t bind{0, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}};
    bind_collect_members(t, bind);
    ASSERT_EQ(t.groups.size(), 1u);
    EXPECT_EQ(t.groups[0].member_count, 3);
    bind_exclude_orientations(t);
    EXPECT_EQ(t.changed, 1);
    EXPECT_EQ(t.codes[static_cast<size_t>(quarter)].state, bind_code_excluded);
    EXPECT_EQ(t.codes[0].state, bind_code_excluded);
    bind_filter_pass(t, {bind});
    // Every shape lost both variants: the angles never agree.
    EXPECT_EQ(view.used_marks, 3);

    // Members of the same shape slot: one that can take the code is enough.
    FakeView two;
    two.rows = {{{FakeShape{0}}, {FakeShape{quarter}}}};
    bind_def_t same{0, {{0, 0, 0}, {0, 1, 0}}};
    // Two lists: a code is excluded only when every non-empty list refuses.
    bind_table_create(t, 900000, &two);
    bind_collect_members(t, same);
    bind_exclude_orientations(t);
    EXPECT_EQ(t.changed, 0);
    // With the second list used, the first alone decides.
    two.used_lists = {{false, true}};
    bind_collect_members(t, same);
    bind_exclude_orientations(t);
    EXPECT_EQ(t.codes[static_cast<size_t>(quarter)].state, bind_code_excluded);
    EXPECT_EQ(t.codes[0].state, bind_code_present);
}

TEST(BindFilter, UnavailableAndFlaggedVariantsDoNotCount) {
    FakeView view;
    view.rows = {{{FakeShape{0, 1, 0}, FakeShape{2, 1, 0}}}};
    bind_table_t t;
    bind_table_create(t, 900000, &view);
    bind_def_t bind{4, {{0, 0, 0}, {0, 0, 1}}};  // kind 4: bit 1 must agree
    view.at(0, 0, 1).free = false;              // not collected
    bind_filter_pass(t, {bind});
    EXPECT_EQ(t.members.size(), 1u);
    EXPECT_EQ(view.used_marks, 0);
    // A variant already excluded on the shape agrees with nothing.
    view.at(0, 0, 1).free = true;
    view.at(0, 0, 0).flags = 0x01;
    bind_collect_members(t, bind);
    bind_exclude_orientations(t);
    EXPECT_EQ(t.codes[0].state, bind_code_excluded);
    EXPECT_EQ(t.codes[2].state, bind_code_excluded);
}
