#pragma once
// A short sorted list of results kept in a fixed pool of nodes: complete
// results before incomplete ones, then by efficiency (in efficiency mode, when
// 0.001 or more apart) or by length, equal keys in insertion order. Filled
// only on the nesting context's thread.
#include <cstdint>

#include "engine/search/search_result.h"

namespace qlk {

inline constexpr int32_t result_pool_size = 8;
inline constexpr int32_t result_list_max = 5;

struct result_node_t {
    search_result_t result;
    int32_t previous = -1;
    int32_t next = -1;
    int32_t in_use = 0;
};

struct result_list_t {
    int32_t head = -1;
    int32_t tail = -1;
    result_node_t pool[result_pool_size];
    int32_t used = 0;
    int32_t max_size = result_list_max;  // never above the pool
    const int32_t* efficiency_mode = nullptr;  // the problem's flag; null = off

    int32_t size() const { return used; }
    const search_result_t* best() const { return head >= 0 ? &pool[head].result : nullptr; }
};

// 1 when the result was entered, 0 when rejected (or, rarely, when its copy
// ran out of memory; the list then holds one result fewer).
int result_list_insert(result_list_t& list, const search_result_t& result);
// Empties the list (buffers kept) and sets its maximum size.
void result_list_clear(result_list_t& list, int32_t max_size = result_list_max);
// Grows every pool node's placement buffer to part_count. False when memory
// ran out.
bool result_list_reserve(result_list_t& list, int32_t part_count);
void result_list_free(result_list_t& list);

// Visits the results from head to tail.
template <class F>
void result_list_for_each(const result_list_t& list, F&& f) {
    for (int32_t k = list.head; k >= 0; k = list.pool[k].next)
        f(list.pool[k].result);
}

}  // namespace qlk
