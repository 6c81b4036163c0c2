#pragma once
// Relation texts say in which ways two parts may stand to each other: a
// boolean formula over their sub-outlines, such as (0o0)+(0i1)+(1c0) ("side
// by side, or the second's outline inside the first's hole 1, or ...").
// The parser turns a text into a tree of relation items; the descriptor
// table holds one tree per ordered pair of relation kinds (the marker's
// layers), with a spare row for a group that a run makes on the fly.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/grid_table.h"

namespace qlk {

enum : uint32_t {
    relation_inside = 1,
    relation_outside = 2,
    relation_contains = 3,
    relation_all_of = 4,
    relation_any_of = 5,
};

struct relation_item_t {
    // Leaf: the first and the second part's sub-outline. Inner node: first
    // and last text position inside its parentheses.
    int32_t a_index = 0;
    int32_t b_index = 0;
    uint32_t kind = 0;
    relation_item_t** children = nullptr;  // into the same descriptor's items
    uint32_t child_count = 0;
};

struct relation_desc_t {
    relation_item_t* items = nullptr;  // item 0 is the root
    uint32_t item_count = 0;
    int32_t inner_count = 0;
    int32_t direct = 0;  // outside leaves; with one item a plain outside relation
    uint32_t item_capacity = 0;
};

struct relation_member_t {
    int32_t kind = 0;
    int32_t outline_count = 0;
    const relation_desc_t* row = nullptr;  // that kind's descriptor row
};

struct relation_parser_t {
    std::string text;
    std::vector<std::pair<int32_t, int32_t>> groups;
    char letters[5] = {'O', 'I', 'C', '*', '+'};
    int32_t codes[5] = {relation_outside, relation_inside, relation_contains, relation_all_of, relation_any_of};
    int32_t letter_count = 5;
    std::vector<relation_member_t> members;
    relation_desc_t** table = nullptr;  // kind_count + 1 rows of kind_count + 1
    int32_t kind_count = 0;
    const grid_table<char*>* source = nullptr;
};

void relation_parser_init(relation_parser_t& parser);
// Frees the descriptor table as well.
void relation_parser_free(relation_parser_t& parser);

// 1 when the text parsed into desc (whose old items are freed first), else 0;
// a failed descriptor keeps what was parsed until it is freed.
int parse_relation_text(relation_parser_t& parser, relation_desc_t& desc, const char* text);
// Fully parenthesised: a leaf as (0o0), a node as ((0o0)+(0i1)).
void write_relation_text(const relation_desc_t& desc, std::string& buffer);
// Builds the descriptor table from parser.source; 0 when a text does not parse.
int parse_relation_table(relation_parser_t& parser);
// Row kind_count against every kind, from parser.members.
void merge_group_relations(relation_parser_t& parser);
void free_relation_list(relation_desc_t& desc);
void free_relation_table(relation_parser_t& parser);

}  // namespace qlk
