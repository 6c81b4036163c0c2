#include "engine/geometry/relation_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

using namespace qlk;

namespace {

struct parsed_t {
    relation_parser_t parser;
    relation_desc_t desc;
    int ok = 0;
    explicit parsed_t(const char* text) {
        relation_parser_init(parser);
        ok = parse_relation_text(parser, desc, text);
    }
    ~parsed_t() {
        free_relation_list(desc);
        relation_parser_free(parser);
    }
    std::string written() const {
        std::string s;
        write_relation_text(desc, s);
        return s;
    }
};

char* copy_text(const char* text) {
    char* c = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(c, text);
    return c;
}

void free_texts(grid_table<char*>& t) {
    grid_table_free(t, [](char* text) { std::free(text); });
}

}  // namespace

TEST(RelationText, ParsesTheShapesTheEngineWrites) {
    {
        parsed_t p("0o0");
        ASSERT_EQ(p.ok, 1);
        EXPECT_EQ(p.desc.item_count, 1u);
        EXPECT_EQ(p.desc.items[0].kind, relation_outside);
        EXPECT_EQ(p.desc.items[0].a_index, 0);
        EXPECT_EQ(p.desc.items[0].b_index, 0);
        EXPECT_EQ(p.desc.direct, 1);
        EXPECT_EQ(p.desc.inner_count, 0);
        EXPECT_EQ(p.written(), "(0o0)");
    }
    {
        parsed_t p("(0o0)+(0i1)+(1c0)");
        ASSERT_EQ(p.ok, 1);
        const relation_item_t& root = p.desc.items[0];
        EXPECT_EQ(root.kind, relation_any_of);
        ASSERT_EQ(root.child_count, 3u);
        EXPECT_EQ(root.children[0]->kind, relation_outside);
        EXPECT_EQ(root.children[1]->kind, relation_inside);
        EXPECT_EQ(root.children[1]->b_index, 1);
        EXPECT_EQ(root.children[2]->kind, relation_contains);
        EXPECT_EQ(root.children[2]->a_index, 1);
        EXPECT_EQ(p.desc.inner_count, 1);
        EXPECT_EQ(p.desc.direct, 1);
        EXPECT_EQ(p.desc.item_count, 4u);
    }
    {
        parsed_t p("((0o0)+(0i1))*((0o0)+(0i2))");
        ASSERT_EQ(p.ok, 1);
        EXPECT_EQ(p.desc.item_count, 7u);
        const relation_item_t& root = p.desc.items[0];
        EXPECT_EQ(root.kind, relation_all_of);
        ASSERT_EQ(root.child_count, 2u);
        EXPECT_EQ(root.children[0]->kind, relation_any_of);
        EXPECT_EQ(root.children[1]->kind, relation_any_of);
        EXPECT_EQ(root.children[1]->children[1]->b_index, 2);
        EXPECT_EQ(p.written(), "(((0o0)+(0i1))*((0o0)+(0i2)))");
    }
}

TEST(RelationText, CaseOperatorsAndFailures) {
    struct row_t {
        const char* text;
        int ok;
        const char* written;
    };
    const row_t rows[] = {
        {"0O0", 1, "(0o0)"},
        {"(12i3)+(4C56)", 1, "((12i3)+(4c56))"},
        {"(0o0)+(0i1)*(0i2)", 1, "((0o0)+(0i1)+(0i2))"},  // the first operator decides
        {"(0o0)*(0i1)+(0i2)", 1, "((0o0)*(0i1)*(0i2))"},
        {"(0o0)", 1, "(0o0)"},                             // a lone group is its content
        {"((0o0)+(0i1))", 1, "((0o0)+(0i1))"},
        {"(((0o0)))", 1, "(0o0)"},
        {"((0o0))*((0i1))", 1, "((0o0)*(0i1))"},
        {"0x0", 0, ""},
        {"a0o0", 0, ""},
        {"0o", 0, ""},
        {"o0", 0, ""},
        {"", 0, ""},
        {nullptr, 0, ""},
        {"()", 0, ""},
        {"(0o0)+()", 0, ""},
        {"0*0", 0, ""},   // an operator is no relation of two outlines
        {"((0o0)", 0, ""},
        {"(0o0)+", 0, ""},
        {"99999999999o0", 0, ""},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.text ? r.text : "(null)");
        parsed_t p(r.text);
        EXPECT_EQ(p.ok, r.ok);
        if (r.ok) {
            EXPECT_EQ(p.written(), r.written);
        }
    }
}

TEST(RelationText, DeepNestingIsRefusedNotOverflowed) {
    std::string deep(5000, '(');
    deep += "0o0";
    deep += std::string(5000, ')');
    parsed_t p(deep.c_str());
    EXPECT_EQ(p.ok, 0);
}

namespace {

void random_tree(std::mt19937& rng, std::string& out, int depth) {
    std::uniform_int_distribution<int> pick(0, 9);
    if (depth >= 4 || pick(rng) < 4) {
        static const char* letters[] = {"i", "o", "c"};
        out += '(';
        out += std::to_string(pick(rng));
        out += letters[pick(rng) % 3];
        out += std::to_string(pick(rng) * 7);
        out += ')';
        return;
    }
    const int children = 2 + pick(rng) % 3;
    const char op = pick(rng) % 2 ? '*' : '+';
    out += '(';
    for (int k = 0; k < children; ++k) {
        if (k > 0)
            out += op;
        random_tree(rng, out, depth + 1);
    }
    out += ')';
}

}  // namespace

TEST(RelationText, WritingAParsedTextGivesItBack) {
    std::mt19937 rng(27);
    for (int n = 0; n < 500; ++n) {
        std::string t;
        random_tree(rng, t, 0);
        SCOPED_TRACE(t);
        parsed_t once(t.c_str());
        ASSERT_EQ(once.ok, 1);
        EXPECT_EQ(once.written(), t);
        const std::string w = once.written();
        parsed_t twice(w.c_str());
        ASSERT_EQ(twice.ok, 1);
        EXPECT_EQ(twice.written(), t);
    }
}

TEST(RelationTable, ParsesTheSourceAndKeepsTheSpareRowFree) {
    grid_table<char*> source;
    grid_table_reserve(source, 2, 2);
    source.row_count = source.column_count = 2;
    source.rows[0][0] = copy_text("0o0");
    source.rows[0][1] = copy_text("(0o0)+(0i1)");
    source.rows[1][0] = copy_text("(0o0)+(1c0)");
    relation_parser_t parser;
    relation_parser_init(parser);
    parser.source = &source;
    ASSERT_EQ(parse_relation_table(parser), 1);
    ASSERT_EQ(parser.kind_count, 2);
    EXPECT_EQ(parser.table[0][0].item_count, 1u);
    EXPECT_EQ(parser.table[0][1].item_count, 3u);
    EXPECT_EQ(parser.table[1][1].item_count, 0u);
    for (int32_t j = 0; j <= 2; ++j)
        EXPECT_EQ(parser.table[2][j].item_count, 0u);
    // A second build frees the first; a bad text fails the build.
    std::free(source.rows[1][1]);
    source.rows[1][1] = copy_text("1q1");
    EXPECT_EQ(parse_relation_table(parser), 0);
    relation_parser_free(parser);
    free_texts(source);
}

TEST(RelationTable, MergeJoinsMembersAndShiftsByTheirOutlines) {
    grid_table<char*> source;
    grid_table_reserve(source, 3, 3);
    source.row_count = source.column_count = 3;
    // Kind 0 has no relation to kind 2; kinds 1 and 2 do.
    source.rows[0][0] = copy_text("0o0");
    source.rows[1][0] = copy_text("(0o0)+(1c0)");
    source.rows[1][2] = copy_text("0o0");
    source.rows[2][2] = copy_text("(0o0)+(0i1)");
    relation_parser_t parser;
    relation_parser_init(parser);
    parser.source = &source;
    ASSERT_EQ(parse_relation_table(parser), 1);
    parser.members = {{0, 3, parser.table[0]}, {1, 2, parser.table[1]}, {2, 1, parser.table[2]}};
    merge_group_relations(parser);
    std::string text;
    write_relation_text(parser.table[3][0], text);
    EXPECT_EQ(text, "((0o0)*((3o0)+(4c0)))");
    // Kind 0 had nothing against kind 2, yet its three outlines still shift.
    write_relation_text(parser.table[3][2], text);
    EXPECT_EQ(text, "((3o0)*((5o0)+(5i1)))");
    EXPECT_EQ(parser.table[3][2].items[0].child_count, 2u);
    EXPECT_EQ(parser.table[3][1].item_count, 0u);  // no member has items there
    // The merged tree's own text parses to the same tree.
    relation_desc_t again;
    write_relation_text(parser.table[3][2], text);
    ASSERT_EQ(parse_relation_text(parser, again, text.c_str()), 1);
    std::string back;
    write_relation_text(again, back);
    EXPECT_EQ(back, "((3o0)*((5o0)+(5i1)))");
    free_relation_list(again);
    relation_parser_free(parser);
    free_texts(source);
}
