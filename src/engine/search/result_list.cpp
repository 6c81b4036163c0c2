#include "engine/search/result_list.h"

#include <cmath>
#include <cstring>

namespace qlk {

bool search_result_copy(search_result_t& to, const search_result_t& from) {
    engine_array<result_placement_t> keep = to.placements;
    to = from;
    to.placements = keep;
    const int32_t n = from.placements.count > 0 ? from.placements.count : 0;
    if (n > to.placements.capacity || (!to.placements.items && n > 0)) {
        if (!array_set_capacity(to.placements, n))
            return false;
    }
    if (n > 0)
        std::memcpy(to.placements.items, from.placements.items, sizeof(result_placement_t) * static_cast<size_t>(n));
    to.placements.count = n;
    return true;
}

void search_result_free(search_result_t& r) {
    array_free(r.placements);
}

int result_beats(int32_t efficiency_mode, const search_result_t& a, const search_result_t& b) {
    if (efficiency_mode && std::fabs(a.efficiency - b.efficiency) >= efficiency_tolerance)
        return b.efficiency > a.efficiency ? 1 : 0;
    return b.length < a.length ? 1 : 0;
}

namespace {

void unlink(result_list_t& l, int32_t k) {
    result_node_t& n = l.pool[k];
    if (n.previous >= 0)
        l.pool[n.previous].next = n.next;
    else
        l.head = n.next;
    if (n.next >= 0)
        l.pool[n.next].previous = n.previous;
    else
        l.tail = n.previous;
    n.previous = -1;
    n.next = -1;
    n.in_use = 0;
    --l.used;
}

// True when the walk for newcomer r stops before node k.
bool stops_before(const result_list_t& l, const search_result_t& r, const search_result_t& node) {
    if (r.complete != node.complete)
        return r.complete != 0;  // complete newcomer stops at the first incomplete node
    const int32_t mode = l.efficiency_mode ? *l.efficiency_mode : 0;
    if (mode && std::fabs(r.efficiency - node.efficiency) >= efficiency_tolerance)
        return node.efficiency < r.efficiency;
    return node.length > r.length;
}

}  // namespace

int result_list_insert(result_list_t& l, const search_result_t& r) {
    const int32_t mode = l.efficiency_mode ? *l.efficiency_mode : 0;
    const int32_t max = l.max_size < result_pool_size ? l.max_size : result_pool_size;
    if (max <= 0)
        return 0;
    const bool full = l.used >= max;
    if (full && l.tail >= 0) {
        const search_result_t& tail = l.pool[l.tail].result;
        if (!r.complete && (tail.complete || !result_beats(mode, tail, r)))
            return 0;
        if (r.complete && tail.complete && !result_beats(mode, tail, r))
            return 0;
    }
    int32_t k = -1;
    if (full && l.tail >= 0) {
        k = l.tail;
        unlink(l, k);
    } else {
        for (int32_t i = 0; i < result_pool_size; ++i) {
            if (!l.pool[i].in_use) {
                k = i;
                break;
            }
        }
    }
    if (k < 0)
        return 0;
    int32_t at = l.head;
    while (at >= 0 && !stops_before(l, r, l.pool[at].result))
        at = l.pool[at].next;
    result_node_t& node = l.pool[k];
    if (!search_result_copy(node.result, r))
        return 0;
    node.in_use = 1;
    ++l.used;
    if (at >= 0) {
        node.next = at;
        node.previous = l.pool[at].previous;
        if (node.previous >= 0)
            l.pool[node.previous].next = k;
        else
            l.head = k;
        l.pool[at].previous = k;
    } else {
        node.previous = l.tail;
        node.next = -1;
        if (l.tail >= 0)
            l.pool[l.tail].next = k;
        else
            l.head = k;
        l.tail = k;
    }
    return 1;
}

void result_list_clear(result_list_t& l, int32_t max_size) {
    for (result_node_t& n : l.pool) {
        n.previous = -1;
        n.next = -1;
        n.in_use = 0;
        n.result.placements.count = 0;
    }
    l.head = -1;
    l.tail = -1;
    l.used = 0;
    l.max_size = max_size < result_pool_size ? max_size : result_pool_size;
}

bool result_list_reserve(result_list_t& l, int32_t part_count) {
    for (result_node_t& n : l.pool) {
        if (part_count > n.result.placements.capacity && !array_set_capacity(n.result.placements, part_count))
            return false;
    }
    return true;
}

void result_list_free(result_list_t& l) {
    for (result_node_t& n : l.pool)
        search_result_free(n.result);
    result_list_clear(l, l.max_size);
}

}  // namespace qlk
