#include "engine/geometry/relation_text.h"

#include <cctype>
#include <cstring>
#include <new>

#include "engine/search/search_support.h"

namespace qlk {

namespace {

// Deeper nesting than this is no relation anyone writes; refusing it keeps a
// hostile text from exhausting the stack.
constexpr int max_depth = 256;

struct parse_state_t {
    relation_parser_t& parser;
    relation_desc_t& desc;
};

bool parse_item(parse_state_t& st, relation_item_t& item, int32_t s, int32_t e, int depth) {
    const std::string& text = st.parser.text;
    // A group standing alone at its level means its content: unwrap it.
    for (;;) {
        if (depth > max_depth)
            return false;
        if (s > e || text[static_cast<size_t>(s)] != '(')
            break;
        auto& groups = st.parser.groups;
        groups.clear();
        int32_t start = s;
        int depth_in = 1;
        for (int32_t p = s + 1; p <= e; ++p) {
            const char c = text[static_cast<size_t>(p)];
            if (c == '(') {
                if (depth_in == 0)
                    start = p;
                ++depth_in;
            } else if (c == ')') {
                if (depth_in == 1)
                    groups.emplace_back(start, p);
                --depth_in;
            }
        }
        if (groups.empty())
            break;
        if (groups.size() == 1) {
            // A node joins two groups or more; one group with text beside
            // it, such as (0o0)+, is no formula.
            if (groups[0].first != s || groups[0].second != e)
                return false;
            ++s;
            --e;
            ++depth;
            continue;
        }
        const auto count = static_cast<uint32_t>(groups.size());
        if (st.desc.item_count + count > st.desc.item_capacity)
            return false;
        item.children = new (std::nothrow) relation_item_t*[count];
        if (!item.children)
            return false;
        item.child_count = count;
        item.a_index = s + 1;
        item.b_index = e - 1;
        const int32_t after = groups[0].second + 1;
        item.kind = after <= e && text[static_cast<size_t>(after)] == '+' ? relation_any_of : relation_all_of;
        ++st.desc.inner_count;
        // The group list is scratch for the children's own scans: note the
        // spans in the children before parsing any of them.
        for (uint32_t k = 0; k < count; ++k) {
            relation_item_t& child = st.desc.items[st.desc.item_count++];
            child.a_index = groups[k].first + 1;
            child.b_index = groups[k].second - 1;
            item.children[k] = &child;
        }
        for (uint32_t k = 0; k < count; ++k) {
            relation_item_t& child = *item.children[k];
            if (!parse_item(st, child, child.a_index, child.b_index, depth + 1))
                return false;
        }
        return true;
    }
    if (s > e)
        return false;
    const relation_parser_t& parser = st.parser;
    for (int32_t l = 0; l < parser.letter_count; ++l) {
        const void* found = std::memchr(text.data() + s, parser.letters[l], static_cast<size_t>(e - s) + 1);
        if (!found)
            continue;
        const auto j = static_cast<int32_t>(static_cast<const char*>(found) - text.data());
        const auto code = static_cast<uint32_t>(parser.codes[l]);
        // A leaf relates two sub-outlines; an operator here would leave a
        // node without children that no writer could give back.
        if (code != relation_inside && code != relation_outside && code != relation_contains)
            return false;
        item.kind = code;
        if (code == relation_outside)
            ++st.desc.direct;
        int a = 0, b = 0;
        if (!parse_decimal_field(text.c_str(), s, j - 1, &a) || !parse_decimal_field(text.c_str(), j + 1, e, &b))
            return false;
        item.a_index = a;
        item.b_index = b;
        return true;
    }
    return false;
}

void write_item(const relation_item_t& item, std::string& out) {
    if (item.kind == relation_all_of || item.kind == relation_any_of) {
        out += '(';
        for (uint32_t k = 0; k < item.child_count; ++k) {
            if (k > 0)
                out += item.kind == relation_all_of ? '*' : '+';
            write_item(*item.children[k], out);
        }
        out += ')';
        return;
    }
    const char* letter = item.kind == relation_inside ? "i" : item.kind == relation_outside ? "o" : "c";
    out += '(';
    out += std::to_string(item.a_index);
    out += letter;
    out += std::to_string(item.b_index);
    out += ')';
}

}  // namespace

void relation_parser_init(relation_parser_t& parser) {
    parser.text.reserve(65);
    parser.groups.reserve(32);
    parser.members.reserve(16);
    const char letters[5] = {'O', 'I', 'C', '*', '+'};
    const int32_t codes[5] = {relation_outside, relation_inside, relation_contains, relation_all_of, relation_any_of};
    std::memcpy(parser.letters, letters, sizeof letters);
    std::memcpy(parser.codes, codes, sizeof codes);
    parser.letter_count = 5;
}

void relation_parser_free(relation_parser_t& parser) {
    free_relation_table(parser);
    parser.members.clear();
    parser.groups.clear();
    parser.text.clear();
}

void free_relation_list(relation_desc_t& desc) {
    if (desc.items) {
        for (uint32_t i = 0; i < desc.item_capacity; ++i)
            delete[] desc.items[i].children;
        delete[] desc.items;
    }
    desc = relation_desc_t{};
}

int parse_relation_text(relation_parser_t& parser, relation_desc_t& desc, const char* text) {
    free_relation_list(desc);
    parser.text.clear();
    if (text)
        parser.text = text;
    for (char& c : parser.text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (parser.text.empty() || parser.text.size() > static_cast<size_t>(INT32_MAX / 2))
        return 0;
    uint32_t letters = 0, opens = 0;
    for (const char c : parser.text) {
        for (int32_t l = 0; l < parser.letter_count; ++l)
            if (c == parser.letters[l])
                ++letters;
        if (c == '(')
            ++opens;
    }
    if (letters == 0)
        return 0;
    // Every node is a leaf (one letter) or a group (one parenthesis), plus
    // the root: this bound holds for lone groups too, which one slot per
    // letter does not.
    const uint32_t capacity = letters + opens + 1;
    desc.items = new (std::nothrow) relation_item_t[capacity]();
    if (!desc.items)
        return 0;
    desc.item_capacity = capacity;
    desc.item_count = 1;
    parse_state_t st{parser, desc};
    relation_item_t& root = desc.items[0];
    root.a_index = 0;
    root.b_index = static_cast<int32_t>(parser.text.size()) - 1;
    return parse_item(st, root, root.a_index, root.b_index, 0) ? 1 : 0;
}

void write_relation_text(const relation_desc_t& desc, std::string& buffer) {
    buffer.clear();
    if (desc.items && desc.item_count > 0)
        write_item(desc.items[0], buffer);
}

void free_relation_table(relation_parser_t& parser) {
    if (parser.table) {
        for (int32_t i = 0; i <= parser.kind_count; ++i) {
            if (!parser.table[i])
                continue;
            for (int32_t j = 0; j <= parser.kind_count; ++j)
                free_relation_list(parser.table[i][j]);
            delete[] parser.table[i];
        }
        delete[] parser.table;
    }
    parser.table = nullptr;
    parser.kind_count = 0;
}

int parse_relation_table(relation_parser_t& parser) {
    free_relation_table(parser);
    if (!parser.source)
        return 0;
    const grid_table<char*>& source = *parser.source;
    const int32_t n = source.row_count;
    if (n < 0 || n >= INT32_MAX)
        return 0;
    parser.table = new (std::nothrow) relation_desc_t*[static_cast<size_t>(n) + 1]();
    if (!parser.table)
        return 0;
    parser.kind_count = n;
    for (int32_t i = 0; i <= n; ++i) {
        parser.table[i] = new (std::nothrow) relation_desc_t[static_cast<size_t>(n) + 1]();
        if (!parser.table[i])
            return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        const char* const* row = source.rows ? source.rows[i] : nullptr;
        if (!row)
            continue;
        for (int32_t j = 0; j < n && j < source.column_count; ++j)
            if (row[j] && !parse_relation_text(parser, parser.table[i][j], row[j]))
                return 0;
    }
    return 1;
}

void merge_group_relations(relation_parser_t& parser) {
    const int32_t n = parser.kind_count;
    if (!parser.table)
        return;
    for (int32_t i = 0; i < n; ++i) {
        relation_desc_t& out = parser.table[n][i];
        free_relation_list(out);
        uint32_t total = 0, with_items = 0;
        for (const relation_member_t& m : parser.members) {
            if (m.row && m.row[i].item_count > 0) {
                total += m.row[i].item_count;
                ++with_items;
            }
        }
        if (with_items == 0)
            continue;
        out.items = new (std::nothrow) relation_item_t[total + 1]();
        if (!out.items)
            continue;
        out.item_capacity = total + 1;
        relation_item_t& root = out.items[0];
        root.kind = relation_all_of;
        root.children = new (std::nothrow) relation_item_t*[with_items];
        if (!root.children) {
            free_relation_list(out);
            continue;
        }
        out.item_count = 1;
        int32_t offset = 0;
        bool failed = false;
        for (const relation_member_t& m : parser.members) {
            if (m.row && m.row[i].item_count > 0 && !failed) {
                const relation_desc_t& from = m.row[i];
                relation_item_t* base = out.items + out.item_count;
                root.children[root.child_count++] = base;
                for (uint32_t k = 0; k < from.item_count; ++k) {
                    const relation_item_t& src = from.items[k];
                    relation_item_t& dst = base[k];
                    dst.a_index = src.a_index + offset;
                    dst.b_index = src.b_index;
                    dst.kind = src.kind;
                    if (src.child_count > 0) {
                        dst.children = new (std::nothrow) relation_item_t*[src.child_count];
                        if (!dst.children) {
                            failed = true;
                            break;
                        }
                        dst.child_count = src.child_count;
                        for (uint32_t c = 0; c < src.child_count; ++c)
                            dst.children[c] = base + (src.children[c] - from.items);
                    }
                }
                out.item_count += from.item_count;
            }
            offset += m.outline_count;
        }
        if (failed)
            free_relation_list(out);
    }
}

}  // namespace qlk
