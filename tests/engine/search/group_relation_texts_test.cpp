#include "engine/search/group_relation_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace qlk;

namespace {

struct table_t {
    grid_table<char*> t;
    explicit table_t(int32_t n) {
        grid_table_reserve(t, n, n);
        t.row_count = t.column_count = n;
    }
    ~table_t() {
        grid_table_free(t, [](char* text) { std::free(text); });
    }
    void set(int32_t r, int32_t c, const char* text) {
        char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
        std::strcpy(copy, text);
        t.rows[r][c] = copy;
    }
    const char* at(int32_t r, int32_t c) const { return t.rows[r][c]; }
};

}  // namespace

TEST(GroupRelationTexts, GroupAgainstAPlainKindJoinsItsMembers) {
    table_t table(3);
    table.set(0, 2, "0o0");
    table.set(1, 2, "0o0");
    table.set(2, 0, "(0o0)+(0i1)");
    table.set(0, 0, "0o0");
    group_text_builder_t b;
    group_text_builder_init(b, table.t);
    b.records.push_back({{0, 1}, {1, 1}, 3});
    ASSERT_EQ(extend_relation_texts(b), 0);
    EXPECT_EQ(table.t.row_count, 4);
    EXPECT_EQ(table.t.column_count, 4);
    EXPECT_STREQ(table.at(3, 2), "(0o0)*(1o0)");
    // The plain kind against the group: its members form the second side.
    EXPECT_STREQ(table.at(2, 3), "((0o0)+(0i1))");
    // Between the members themselves only (0, 0) has a text.
    EXPECT_STREQ(table.at(3, 3), "(0o0)");
    // Texts between plain kinds stay as they were, null ones too.
    EXPECT_STREQ(table.at(0, 2), "0o0");
    EXPECT_EQ(table.at(1, 1), nullptr);
    EXPECT_EQ(table.at(1, 0), nullptr);
    group_text_builder_free(b);
}

TEST(GroupRelationTexts, MembersWithoutTextsStillShiftTheRest) {
    table_t table(3);
    table.set(1, 2, "(0o0)+(1i0)");
    table.set(2, 2, "0c1");
    group_text_builder_t b;
    group_text_builder_init(b, table.t);
    // Kind 0 (four outlines) has no text against kind 2.
    b.first = {{0, 1}, {4, 2}, 3};
    b.second = {{2}, {0}, 2};
    join_group_relation_text(b);
    EXPECT_EQ(b.joined, "((4o0)+(5i0))");
    // Both sides shift: the second side's second member starts at 2.
    b.first = {{2}, {0}, 2};
    b.second = {{0, 1, 2}, {1, 2, 3}, 3};
    join_group_relation_text(b);
    EXPECT_EQ(b.joined, "(0c4)");
    // A text that does not parse adds nothing.
    std::free(table.t.rows[2][2]);
    table.t.rows[2][2] = nullptr;
    table.set(2, 2, "0?1");
    join_group_relation_text(b);
    EXPECT_EQ(b.joined, "");
    group_text_builder_free(b);
}

TEST(GroupRelationTexts, WithoutGroupsTheTableStays) {
    table_t table(2);
    table.set(0, 1, "0o0");
    group_text_builder_t b;
    group_text_builder_init(b, table.t);
    EXPECT_EQ(extend_relation_texts(b), 3);
    EXPECT_EQ(table.t.row_count, 2);
    EXPECT_STREQ(table.at(0, 1), "0o0");
    group_text_builder_free(b);
}
