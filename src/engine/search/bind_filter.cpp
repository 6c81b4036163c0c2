#include "engine/search/bind_filter.h"

#include <algorithm>

namespace qlk {

int32_t code_effective_angle(int32_t code) { return (code & 4) ? 3600000 - (code >> 3) : code >> 3; }

bool code_is_valid(int32_t code) { return code < -8 || code > -1; }

void bind_table_create(bind_table_t& t, int32_t step, bind_search_view_t* view) {
    free_bind_table(t);
    t.view = view;
    for (int32_t c = 0; c < 4; ++c)
        t.codes.push_back({c, bind_code_absent});
    if (step > 0)
        for (int64_t a = step; a < 3600000; a += step) {
            const int32_t base = static_cast<int32_t>(a) * 8;
            for (int32_t low : {4, 5, 6, 7, 0, 1, 2, 3})
                t.codes.push_back({base | low, bind_code_absent});
        }
    t.present.reserve(t.codes.size());
}

void free_bind_table(bind_table_t& t) {
    t.codes.clear();
    t.present.clear();
    t.members.clear();
    t.groups.clear();
    t.slots.clear();
    t.bind = nullptr;
    t.changed = 0;
}

void bind_collect_members(bind_table_t& t, const bind_def_t& bind) {
    t.bind = &bind;
    for (bind_code_entry_t& e : t.codes)
        e.state = bind_code_absent;
    t.present.clear();
    t.members.clear();
    t.groups.clear();
    const int32_t count = static_cast<int32_t>(t.codes.size());
    for (const bind_ref_t& ref : bind.members) {
        if (!t.view || !t.view->shape_free(ref.row, ref.list, ref.shape))
            continue;
        bind_member_record_t m;
        m.member = ref;
        m.available = 1;
        t.view->shape_variants(ref.row, ref.list, ref.shape, m.index, m.first, m.second, m.flags);
        // A variant whose entry lies outside the table has no code to agree on.
        if (m.index < 0 || m.index >= count)
            m.first = 0;
        if (m.index < 0 || m.index + 1 >= count)
            m.second = 0;
        if (m.first)
            t.codes[static_cast<size_t>(m.index)].state = bind_code_present;
        if (m.second)
            t.codes[static_cast<size_t>(m.index) + 1].state = bind_code_present;
        if (t.groups.empty() || t.groups.back().row != ref.row) {
            bind_row_group_t g;
            g.row = ref.row;
            g.first_member = static_cast<int32_t>(t.members.size());
            t.groups.push_back(g);
        }
        ++t.groups.back().member_count;
        t.members.push_back(m);
    }
    for (int32_t i = 0; i < count; ++i)
        if (t.codes[static_cast<size_t>(i)].state == bind_code_present)
            t.present.push_back(i);
    t.changed = 0;
}

namespace {

bool variant_counts(const bind_member_record_t& m, int which, int32_t code) {
    const int present = which == 0 ? m.first : m.second;
    if (!present || !code_is_valid(code))
        return false;
    if (m.flags) {
        const uint8_t nibble = which == 0 ? (*m.flags & 0x0f) : (*m.flags >> 4);
        if (nibble != 0)
            return false;
    }
    return true;
}

bool compatible(int32_t kind, int32_t a, int32_t b) {
    if (kind <= 1)
        return code_effective_angle(a) == code_effective_angle(b);
    if (kind <= 3)
        return (a & 1) == (b & 1);
    return (a & 2) == (b & 2);
}

}  // namespace

void bind_apply_exclusions(bind_table_t& t, bind_member_record_t& m) {
    if (!m.available)
        return;
    if (m.first && t.codes[static_cast<size_t>(m.index)].state == bind_code_excluded) {
        if (m.flags)
            *m.flags = static_cast<uint8_t>((*m.flags & 0xf0) | 0x01);
        m.first = 0;
    }
    if (m.second && t.codes[static_cast<size_t>(m.index) + 1].state == bind_code_excluded) {
        if (m.flags)
            *m.flags = static_cast<uint8_t>((*m.flags & 0x0f) | 0x10);
        m.second = 0;
    }
    if (!m.first && !m.second) {
        m.available = 0;
        if (t.view)
            t.view->mark_shape_used(m.member.row, m.member.list, m.member.shape);
    }
}

void bind_exclude_orientations(bind_table_t& t) {
    if (!t.bind || !t.view)
        return;
    const int32_t kind = t.bind->kind;
    for (bind_row_group_t& g : t.groups) {
        const int32_t lists = t.view->list_count(g.row);
        t.slots.assign(static_cast<size_t>(lists > 0 ? lists : 0), {});
        for (int32_t l = 0; l < lists; ++l)
            if (!t.view->list_used(g.row, l))
                t.slots[static_cast<size_t>(l)].resize(static_cast<size_t>(std::max(t.view->shape_count(g.row, l), 0)));
        g.list_counts.assign(t.slots.size(), 0);
        for (int32_t k = g.first_member; k < g.first_member + g.member_count; ++k) {
            bind_member_record_t& m = t.members[static_cast<size_t>(k)];
            if (t.changed)
                bind_apply_exclusions(t, m);
            const bind_ref_t& r = m.member;
            if (r.list < 0 || r.list >= lists)
                continue;
            std::vector<std::vector<int32_t>>& list = t.slots[static_cast<size_t>(r.list)];
            if (r.shape < 0 || r.shape >= static_cast<int32_t>(list.size()))
                continue;
            list[static_cast<size_t>(r.shape)].push_back(k);
            ++g.list_counts[static_cast<size_t>(r.list)];
        }
        int32_t non_empty = 0;
        for (int32_t c : g.list_counts)
            non_empty += c > 0 ? 1 : 0;
        if (non_empty == 0)
            continue;
        for (int32_t index : t.present) {
            bind_code_entry_t& e = t.codes[static_cast<size_t>(index)];
            if (e.state != bind_code_present)
                continue;
            bool every = true;
            for (size_t l = 0; l < t.slots.size() && every; ++l) {
                if (g.list_counts[l] == 0)
                    continue;
                bool incompatible_slot = false;
                for (const std::vector<int32_t>& slot : t.slots[l]) {
                    if (slot.empty())
                        continue;
                    bool all_refuse = true;
                    for (int32_t k : slot) {
                        const bind_member_record_t& m = t.members[static_cast<size_t>(k)];
                        if (!m.available) {
                            all_refuse = false;
                            break;
                        }
                        const int32_t first = t.codes[static_cast<size_t>(m.index)].code;
                        const int32_t second = m.index + 1 < static_cast<int32_t>(t.codes.size())
                                                   ? t.codes[static_cast<size_t>(m.index) + 1].code
                                                   : -1;
                        if ((variant_counts(m, 0, first) && compatible(kind, first, e.code)) ||
                            (variant_counts(m, 1, second) && compatible(kind, second, e.code))) {
                            all_refuse = false;
                            break;
                        }
                    }
                    if (all_refuse) {
                        incompatible_slot = true;
                        break;
                    }
                }
                // One list: one refusing slot excludes; several: every
                // non-empty list must refuse.
                every = incompatible_slot;
            }
            if (every) {
                e.state = bind_code_excluded;
                t.changed = 1;
            }
        }
    }
}

void bind_filter_pass(bind_table_t& t, const std::vector<bind_def_t>& binds) {
    for (const bind_def_t& bind : binds) {
        if (bind.members.empty())
            continue;
        bind_collect_members(t, bind);
        bind_exclude_orientations(t);
        if (t.changed)
            for (bind_member_record_t& m : t.members)
                if (m.available)
                    bind_apply_exclusions(t, m);
    }
}

}  // namespace qlk
