#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/model/conversions.h"
#include "engine/model/marker_import.h"

namespace qlk {

namespace {

bool in01(int v) {
    return static_cast<unsigned>(v) <= 1;
}

}  // namespace

void group_container_free(engine_array<group_t>& c) {
    array_free(c);
}

int group_container_append(engine_array<group_t>& c, group_t** record, int* id) {
    *id = c.count;
    group_t* slot = array_push_slot(c);
    if (!slot) {
        *record = nullptr;
        return 2;
    }
    *slot = group_t{};
    *record = slot;
    return 0;
}

namespace {

int append_group(marker_t& m, int type, int a, int b, int kind, int* id, group_t** out = nullptr) {
    group_t* g = nullptr;
    int new_id = 0;
    if (group_container_append(m.groups, &g, &new_id) != 0)
        return marker_fail(m, 2);
    g->type = type;
    g->a = a;
    g->b = b;
    g->kind = kind;
    if (id)
        *id = new_id;
    if (out)
        *out = g;
    return 0;
}

}  // namespace

int import_reserve_groups(marker_t& m, int n) {
    if (n <= m.groups.capacity)
        return 0;
    if (!array_set_capacity(m.groups, n))
        return marker_fail(m, 2);
    return 0;
}

int import_add_group(marker_t& m, int kind, int sub_kind, int* id) {
    if (!in01(kind) || static_cast<unsigned>(sub_kind) > 4)
        return marker_fail(m, 3);
    if (kind == 0) {
        if (id)
            *id = sub_kind;
        return 0;
    }
    return append_group(m, 0, sub_kind, 0, 1, id);
}

int import_add_angle_group(marker_t& m, int kind, double lower, double upper, int* id) {
    const int32_t lo = angle_units(lower);
    const int32_t hi = angle_units(upper);
    if (!in01(kind) || hi < 1 || hi > 3600000 || lo < 1 || lo > hi)
        return marker_fail(m, 3);
    if (kind == 0) {
        for (int32_t i = 0; i < m.groups.count; ++i) {
            const group_t& g = m.groups.items[i];
            if (g.kind == 0 && g.type == 1 && g.a == hi && g.b == lo) {
                if (id)
                    *id = i;
                return 0;
            }
        }
    }
    return append_group(m, 1, hi, lo, kind, id);
}

int import_add_flag_group(marker_t& m, int type, int kind, int flag, int* id) {
    if (!in01(kind) || !in01(flag))
        return marker_fail(m, 3);
    if (kind == 0) {
        if (id)
            *id = (type == 2 ? 5 : 7) + (flag ? 0 : 1);
        return 0;
    }
    return append_group(m, type, flag ? 1 : 0, 0, 1, id);
}

int import_add_value_group(marker_t& m, int flag, int value, int* id) {
    if (!in01(flag) || value < 0)
        return marker_fail(m, 3);
    if (m.group_import_mode == 2)
        return marker_fail(m, 4);
    if (m.group_import_mode == 0)
        m.group_import_mode = 1;
    group_t* g = nullptr;
    if (const int status = append_group(m, 4, 0, 0, 0, id, &g))
        return status;
    if (!array_push(g->entries, group_value_entry_t{value, -1, flag ? 2 : 1, 0}))
        return marker_fail(m, 2);
    return 0;
}

int import_begin_value_list_group(marker_t& m, int kind, int* id) {
    if (!in01(kind))
        return marker_fail(m, 3);
    m.current_value_group = -1;
    if (m.group_import_mode == 1)
        return marker_fail(m, 4);
    if (m.group_import_mode == 0)
        m.group_import_mode = 2;
    int new_id = 0;
    if (const int status = append_group(m, 4, 0, 0, kind, &new_id))
        return status;
    m.current_value_group = new_id;
    if (id)
        *id = new_id;
    return 0;
}

int import_add_group_values(marker_t& m, const int* fabrics, const int* codes, int n) {
    if (m.current_value_group < 0 || m.current_value_group >= m.groups.count)
        return marker_fail(m, 1);
    if (!fabrics || !codes || (n != 1 && n != 2))
        return marker_fail(m, 3);
    if (m.group_import_mode != 2)
        return marker_fail(m, 4);
    group_t& g = m.groups.items[m.current_value_group];
    const group_value_entry_t entry{fabrics[0], n == 2 ? fabrics[1] : -1, codes[0], n == 2 ? codes[1] : 0};
    if (!array_push(g.entries, entry))
        return marker_fail(m, 2);
    return 0;
}

int import_get_group_id(int type, int flag, int* id) {
    if (!in01(flag))
        return 3;
    if (id)
        *id = (type == 6 ? 9 : 11) + flag;
    return 0;
}

int import_add_list_group(marker_t& m, int kind, const int* values, int n, int* id) {
    if (!in01(kind) || n < 1 || !values)
        return marker_fail(m, 3);
    group_t* g = nullptr;
    if (const int status = append_group(m, 5, 0, 0, kind, id, &g))
        return status;
    if (!array_set_capacity(g->values, n))
        return marker_fail(m, 2);
    std::copy(values, values + n, g->values.items);
    g->values.count = n;
    return 0;
}

bool merge_value_list_groups(marker_t& m) {
    struct Work {
        instance_t* instance;
        std::vector<int32_t> values;
        int32_t cls = -1;
    };
    auto is_value_group = [&](int32_t id) {
        return id >= 0 && id < m.groups.count && m.groups.items[id].type == 4;
    };
    std::vector<Work> work;
    for (int32_t s = 0; s < m.stencils.count; ++s) {
        stencil_t& st = m.stencils.records[s];
        for (int32_t i = 0; i < st.instance_count; ++i) {
            instance_t& in = st.instances[i];
            Work w{&in, {}};
            std::vector<int32_t> rest;
            for (int32_t g = 0; g < in.group_count; ++g) {
                const int32_t id = in.groups[g];
                if (is_value_group(id)) {
                    if (std::find(w.values.begin(), w.values.end(), id) == w.values.end())
                        w.values.push_back(id);
                } else {
                    rest.push_back(id);
                }
            }
            if (!w.values.empty()) {
                std::sort(w.values.begin(), w.values.end());
                std::copy(rest.begin(), rest.end(), in.groups);
                in.group_count = static_cast<int32_t>(rest.size());
                if (rest.empty()) {
                    std::free(in.groups);
                    in.groups = nullptr;
                }
            }
            work.push_back(std::move(w));
        }
    }
    std::vector<Work*> sorted;
    for (Work& w : work)
        if (!w.values.empty())
            sorted.push_back(&w);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Work* a, const Work* b) {
        if (a->values.size() != b->values.size())
            return a->values.size() < b->values.size();
        return a->values < b->values;
    });
    std::vector<const std::vector<int32_t>*> classes;
    for (Work* w : sorted) {
        if (classes.empty() || *classes.back() != w->values)
            classes.push_back(&w->values);
        w->cls = static_cast<int32_t>(classes.size()) - 1;
    }
    std::vector<group_value_entry_t> combos;
    for (const auto* list : classes) {
        group_value_entry_t c{-1, -1, 0, 0};
        int x_kind = 0, y_kind = 0, n = 0;
        for (int32_t id : *list) {
            const group_t& g = m.groups.items[id];
            if (g.entries.count != 1)
                return false;
            const group_value_entry_t& e = g.entries.items[0];
            if (e.fabric_a < 0 || e.fabric_b >= 0 || e.fabric_a >= m.fabrics.fabrics.count)
                return false;
            const int type = m.fabrics.fabrics.items[e.fabric_a].type;
            if (type < 1 || type > 4)
                return false;
            int& slot = type <= 2 ? x_kind : y_kind;
            if (slot != 0 || n == 2)
                return false;
            slot = type;
            if (n == 0) {
                c.fabric_a = e.fabric_a;
                c.code_a = e.code_a;
            } else {
                c.fabric_b = e.fabric_a;
                c.code_b = e.code_a;
            }
            ++n;
        }
        if (x_kind && y_kind && !((x_kind == 1 && y_kind == 3) || (x_kind == 2 && y_kind == 4)))
            return false;
        combos.push_back(c);
    }
    std::vector<int32_t> map(static_cast<size_t>(m.groups.count), -1);
    int32_t next = 0;
    for (int32_t id = 0; id < m.groups.count; ++id)
        if (m.groups.items[id].type != 4)
            map[static_cast<size_t>(id)] = next++;
    for (int32_t id = m.groups.count - 1; id >= 0; --id) {
        if (m.groups.items[id].type != 4)
            continue;
        group_release_lists(m.groups.items[id]);
        std::copy(m.groups.items + id + 1, m.groups.items + m.groups.count, m.groups.items + id);
        --m.groups.count;
        m.groups.items[m.groups.count] = group_t{};
    }
    const int32_t first_new = m.groups.count;
    for (const group_value_entry_t& c : combos) {
        group_t* g = nullptr;
        int id = 0;
        if (group_container_append(m.groups, &g, &id) != 0)
            return false;
        g->type = 4;
        if (!array_push(g->entries, c))
            return false;
    }
    for (Work& w : work) {
        instance_t& in = *w.instance;
        for (int32_t g = 0; g < in.group_count; ++g) {
            const int32_t id = in.groups[g];
            if (id >= 0 && id < static_cast<int32_t>(map.size()))
                in.groups[g] = map[static_cast<size_t>(id)];
        }
        if (w.cls >= 0) {
            auto* list = static_cast<int32_t*>(std::realloc(in.groups, sizeof(int32_t) * static_cast<size_t>(in.group_count + 1)));
            if (!list)
                return false;
            list[in.group_count++] = first_new + w.cls;
            in.groups = list;
        }
    }
    return true;
}

}  // namespace qlk
