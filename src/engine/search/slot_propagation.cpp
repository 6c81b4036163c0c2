#include "engine/search/slot_propagation.h"

#include <algorithm>

namespace qlk {

namespace {

const slot_record_t* record_at(const slot_holder_t* h, int32_t s) {
    if (!h || s < 0 || s >= static_cast<int32_t>(h->size()))
        return nullptr;
    return &(*h)[static_cast<size_t>(s)];
}

int32_t state_at(const slot_holder_t* h, int32_t s, int32_t p) {
    const slot_record_t* r = record_at(h, s);
    return r ? r->state[p] : 0;
}

const slot_holder_t* group_holder(const slot_propagation_t& c, int32_t id) {
    if (!c.groups || id < 0 || id >= static_cast<int32_t>(c.groups->size()))
        return nullptr;
    return &(*c.groups)[static_cast<size_t>(id)];
}

}  // namespace

void collect_entries(slot_propagation_t& c) {
    c.entries.clear();
    c.group_set.clear();
    if (!c.items)
        return;
    for (size_t i = 0; i < c.items->size(); ++i) {
        const slot_item_t& item = (*c.items)[i];
        if (item.owner != c.element)
            continue;
        c.entries.push_back(static_cast<int32_t>(i));
        for (int32_t g : item.groups)
            if (std::find(c.group_set.begin(), c.group_set.end(), g) == c.group_set.end())
                c.group_set.push_back(g);
    }
}

void propagate_slot(slot_propagation_t& c) {
    const int32_t s = c.slot, p = c.position;
    bool seen[3] = {false, false, false};
    for (int32_t g : c.group_set) {
        const int32_t st = state_at(group_holder(c, g), s, p);
        if (st >= 0 && st <= 2)
            seen[st] = true;
    }
    if (!seen[1] || !seen[2])
        return;
    auto item = [&](int32_t e) -> slot_item_t& { return (*c.items)[static_cast<size_t>(c.entries[static_cast<size_t>(e)])]; };
    auto confirm = [&](int32_t e) {
        slot_item_t& it = item(e);
        if (it.holder && s < static_cast<int32_t>(it.holder->size()))
            slot_confirm((*it.holder)[static_cast<size_t>(s)], p);
    };
    const int32_t n = static_cast<int32_t>(c.entries.size());
    if (!seen[0]) {
        for (int32_t e = 0; e < n; ++e)
            confirm(e);
        return;
    }
    // Link entries through groups whose state here is set.
    c.links.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t g : item(i).groups) {
            if (state_at(group_holder(c, g), s, p) == 0)
                continue;
            for (int32_t j = i + 1; j < n; ++j) {
                const std::vector<int32_t>& other = item(j).groups;
                if (std::find(other.begin(), other.end(), g) != other.end()) {
                    c.links[static_cast<size_t>(i) * n + j] = 1;
                    c.links[static_cast<size_t>(j) * n + i] = 1;
                }
            }
        }
    c.adjacency.neighbours.assign(static_cast<size_t>(n), {});
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            if (c.links[static_cast<size_t>(i) * n + j])
                c.adjacency.neighbours[static_cast<size_t>(i)].push_back(j);
    graph_init(c.walker, c.adjacency);
    while (graph_walk(c.walker)) {
        bool confirmed = false;
        for (int32_t e : c.walker.order)
            confirmed = confirmed || state_at(item(e).holder, s, p) == 2;
        if (confirmed)
            for (int32_t e : c.walker.order)
                confirm(e);
    }
}

void propagate_all(slot_propagation_t& c) {
    if (!c.items)
        return;
    for (int32_t e = 0; e < c.element_count; ++e) {
        c.element = e;
        collect_entries(c);
        if (c.entries.empty())
            continue;
        const slot_holder_t* first = (*c.items)[static_cast<size_t>(c.entries.front())].holder;
        if (!first)
            continue;
        for (int32_t s = 0; s < static_cast<int32_t>(first->size()); ++s) {
            const slot_record_t& r = (*first)[static_cast<size_t>(s)];
            const int32_t active = pair_sign_state(r.value[0], r.value[1]);
            for (int32_t p = 0; p < active; ++p) {
                c.slot = s;
                c.position = p;
                propagate_slot(c);
            }
        }
    }
}

void slot_add_values(const slot_record_t& r, std::vector<int32_t>& set) {
    const int32_t active = pair_sign_state(r.value[0], r.value[1]);
    for (int32_t p = 0; p < active; ++p)
        if (r.state[p] != 0 && std::find(set.begin(), set.end(), r.value[p]) == set.end())
            set.push_back(r.value[p]);
}

void slot_confirm(slot_record_t& r, int32_t p) {
    if (p >= 0 && p < 2 && r.state[p] == 1)
        r.state[p] = 2;
}

void slot_set(slot_record_t& r, int32_t p, int32_t value, int32_t state) {
    if (p < 0 || p > 1)
        return;
    r.value[p] = value;
    r.state[p] = state;
}

int slot_merge(slot_record_t& a, const slot_record_t& b) {
    if (a.value[0] != b.value[0] || a.value[1] != b.value[1])
        return 0;
    a.state[0] = std::max(a.state[0], b.state[0]);
    a.state[1] = std::max(a.state[1], b.state[1]);
    return 1;
}

int slot_any_active(const std::vector<slot_record_t>& list) {
    for (const slot_record_t& r : list)
        if (r.value[0] >= 0 && (r.state[0] == 1 || (r.value[1] >= 0 && r.state[1] == 1)))
            return 1;
    return 0;
}

int range_list_merge(range_list_t& a, const range_list_t& b) {
    if (a.key != b.key || a.ranges.size() != b.ranges.size())
        return 0;
    for (size_t i = 0; i < a.ranges.size(); ++i)
        if (a.ranges[i][0] != b.ranges[i][0] || a.ranges[i][1] != b.ranges[i][1])
            return 0;
    for (size_t i = 0; i < a.ranges.size(); ++i) {
        a.ranges[i][2] = std::max(a.ranges[i][2], b.ranges[i][2]);
        a.ranges[i][3] = std::max(a.ranges[i][3], b.ranges[i][3]);
    }
    a.maximum = std::max(a.maximum, b.maximum);
    return 1;
}

}  // namespace qlk
