#include "engine/search/group_relation_texts.h"

#include <cstdlib>
#include <cstring>

namespace qlk {

namespace {

void shift_leaves(relation_desc_t& desc, int32_t a, int32_t b) {
    for (uint32_t i = 0; i < desc.item_count; ++i) {
        relation_item_t& item = desc.items[i];
        if (item.kind == relation_all_of || item.kind == relation_any_of)
            continue;
        item.a_index += a;
        item.b_index += b;
    }
}

void plain_record(group_kind_record_t& r, int32_t kind) {
    r.members.assign(1, kind);
    r.shifts.assign(1, 0);
    r.kind = kind;
}

}  // namespace

void group_text_builder_init(group_text_builder_t& builder, grid_table<char*>& table) {
    relation_parser_init(builder.parser);
    builder.table = &table;
}

void join_group_relation_text(group_text_builder_t& builder) {
    builder.joined.clear();
    const grid_table<char*>& table = *builder.table;
    const group_kind_record_t& first = builder.first;
    const group_kind_record_t& second = builder.second;
    int32_t a = 0;
    for (size_t i = 0; i < first.members.size(); ++i) {
        int32_t b = 0;
        const int32_t mi = first.members[i];
        for (size_t j = 0; j < second.members.size(); ++j) {
            const int32_t mj = second.members[j];
            const char* text = nullptr;
            if (mi >= 0 && mi < table.row_count && mj >= 0 && mj < table.column_count && table.rows[mi])
                text = table.rows[mi][mj];
            if (text && parse_relation_text(builder.parser, builder.desc, text)) {
                shift_leaves(builder.desc, a, b);
                write_relation_text(builder.desc, builder.scratch);
                if (!builder.joined.empty())
                    builder.joined += '*';
                builder.joined += builder.scratch;
            }
            free_relation_list(builder.desc);
            b += j < second.shifts.size() ? second.shifts[j] : 0;
        }
        a += i < first.shifts.size() ? first.shifts[i] : 0;
    }
}

int extend_relation_texts(group_text_builder_t& builder) {
    grid_table<char*>& table = *builder.table;
    const int32_t k = table.row_count;
    const int64_t wanted = static_cast<int64_t>(k) + static_cast<int64_t>(builder.records.size());
    if (wanted >= INT32_MAX)
        return 2;
    const auto n = static_cast<int32_t>(wanted);
    if (k >= n)
        return 3;
    grid_table_reserve(table, n, n);
    if (!grid_table_is_consistent(table) || table.row_capacity < n || table.column_capacity < n)
        return 2;
    table.row_count = n;
    table.column_count = n;
    for (int32_t i = 0; i < n; ++i) {
        if (i < k)
            plain_record(builder.first, i);
        else
            builder.first = builder.records[static_cast<size_t>(i - k)];
        for (int32_t j = i < k ? k : 0; j < n; ++j) {
            if (j < k)
                plain_record(builder.second, j);
            else
                builder.second = builder.records[static_cast<size_t>(j - k)];
            join_group_relation_text(builder);
            if (builder.joined.empty())
                continue;
            const int32_t row = builder.first.kind, column = builder.second.kind;
            if (row < 0 || row >= n || column < 0 || column >= n)
                continue;
            char* copy = static_cast<char*>(std::malloc(builder.joined.size() + 1));
            if (!copy)
                return 2;
            std::memcpy(copy, builder.joined.c_str(), builder.joined.size() + 1);
            std::free(table.rows[row][column]);
            table.rows[row][column] = copy;
        }
    }
    return 0;
}

void free_group_records(std::vector<group_kind_record_t>& records) {
    records.clear();
    records.shrink_to_fit();
}

void group_text_builder_free(group_text_builder_t& builder) {
    free_group_records(builder.records);
    free_relation_list(builder.desc);
    relation_parser_free(builder.parser);
    builder.joined.clear();
    builder.scratch.clear();
}

}  // namespace qlk
