#pragma once
// A bound group becomes a relation kind of its own. It stands to any other
// kind as every member stands to every member of the other side, so its
// text is the all-of join of the members' texts, with sub-outline indices
// moved to the group's numbering.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry/relation_text.h"
#include "engine/model/grid_table.h"

namespace qlk {

struct group_kind_record_t {
    std::vector<int32_t> members;  // relation kinds
    std::vector<int32_t> shifts;   // per member: its sub-outline count
    int32_t kind = 0;
};

struct group_text_builder_t {
    std::vector<group_kind_record_t> records;
    relation_parser_t parser;
    relation_desc_t desc;
    std::string joined;
    std::string scratch;
    grid_table<char*>* table = nullptr;  // malloc'd texts, null where a pair has none
    group_kind_record_t first;
    group_kind_record_t second;
};

void group_text_builder_init(group_text_builder_t& builder, grid_table<char*>& table);
// 0; 3 when there are no group records; 2 when the table cannot grow or a
// text cannot be copied. Texts between kinds the table held are untouched.
int extend_relation_texts(group_text_builder_t& builder);
// Joins the texts of builder.first against builder.second into
// builder.joined (empty when no member pair has a text that parses).
void join_group_relation_text(group_text_builder_t& builder);
void free_group_records(std::vector<group_kind_record_t>& records);
void group_text_builder_free(group_text_builder_t& builder);

}  // namespace qlk
