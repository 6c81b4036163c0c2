#pragma once
// Growth rules, small list operations and comparators of the evaluation code
// (statistics, class table, strategies, propagation, auxiliary passes). All
// of them work on engine_array (engine/model/engine_array.h): a failed
// allocation leaves the array empty and the rule answers false (or 0 / 2
// where a status is named), so no caller goes on with a null buffer.
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/model/engine_array.h"

namespace qlk {

// Buffer sizes of a new slot in a list of lists.
inline constexpr int32_t duplicate_group_slot = 4;
inline constexpr int32_t result_list_slot = 16;

// Statuses of the multiple-of-16 rule and of merge_edge_lists.
inline constexpr int list_ok = 0;
inline constexpr int list_out_of_memory = 2;

using int_list_t = engine_array<int32_t>;
using list_of_lists_t = engine_array<int_list_t>;

// Doubling: a full array doubles; an array with no buffer gets `first`.
template <class T>
bool array_grow_doubling(engine_array<T>& a, int32_t first = 2) {
    if (a.items && a.count < a.capacity)
        return true;
    const int64_t t = a.items && a.capacity > 0 ? int64_t{a.capacity} * 2 : (first > 0 ? first : 2);
    return array_set_capacity(a, t);
}

template <class T>
bool array_push_grow_doubling(engine_array<T>& a, const T& value, int32_t first = 2) {
    if (!array_grow_doubling(a, first))
        return false;
    a.items[a.count++] = value;
    return true;
}

// Step rule for a full array: capacity + step - capacity % step with step =
// array_growth_step(count); no buffer yet gives 2. A negative capacity marks
// a preset size whose magnitude is doubled.
int64_t step_rule_capacity(int32_t capacity, int32_t count);

template <class T>
bool array_grow_step_rule(engine_array<T>& a) {
    if (a.items && a.count < a.capacity)
        return true;
    const int64_t t = a.items || a.capacity < 0 ? step_rule_capacity(a.capacity, a.count) : 2;
    return array_set_capacity(a, t);
}

// Exact or stepped set of the capacity: exactly n, or with `stepped` n + step
// - n % step (step = array_growth_step(n); an exact multiple gains a whole
// step). A target equal to the capacity changes nothing; 0 frees the array;
// shrinking zeroes the dropped elements and cuts the count. New elements are
// zeroed. 1 on success, 0 when memory ran out (the array is then empty).
template <class T>
int array_set_capacity_exact_or_stepped(engine_array<T>& a, int32_t n, bool stepped) {
    int64_t t = n < 0 ? 0 : n;
    if (stepped && t > 0) {
        const int64_t step = array_growth_step(t, 0);
        t = t + step - t % step;
    }
    if (t == a.capacity && (a.items || t == 0))
        return 1;
    if (t == 0) {
        array_make_empty(a);
        return 1;
    }
    const int32_t old = a.items ? a.capacity : 0;
    if (t < old)
        std::memset(static_cast<void*>(a.items + t), 0, sizeof(T) * static_cast<size_t>(old - t));
    if (!array_set_capacity(a, t))
        return 0;
    if (a.capacity > old)
        std::memset(static_cast<void*>(a.items + old), 0, sizeof(T) * static_cast<size_t>(a.capacity - old));
    return 1;
}

inline int index_array_set_capacity(int_list_t& a, int32_t n, bool stepped) {
    return array_set_capacity_exact_or_stepped(a, n, stepped);
}

// Multiple of 16: below the request the capacity becomes (n / 16 + 1) * 16,
// so 16 gets 32 and 40 gets 48; a capacity that holds n is kept. list_ok or
// list_out_of_memory.
template <class T>
int array_reserve_multiple16(engine_array<T>& a, int32_t n) {
    return array_reserve_multiple(a, n, 16) ? list_ok : list_out_of_memory;
}

// Exact: capacity becomes exactly n, new elements zeroed.
template <class T>
bool array_resize_exact_zeroed(engine_array<T>& a, int32_t n) {
    const int32_t old = a.items ? a.capacity : 0;
    if (!array_set_capacity(a, n))
        return false;
    if (a.capacity > old)
        std::memset(static_cast<void*>(a.items + old), 0, sizeof(T) * static_cast<size_t>(a.capacity - old));
    return true;
}

// Power of two: below the request, from max(capacity, 1) double at least
// once until n fits (5 from 0 gives 8, 9 from 4 gives 16, 1 from 0 gives 2).
// New elements are zeroed.
int64_t power_rule_capacity(int32_t capacity, int32_t n);

template <class T>
bool array_reserve_power_of_two(engine_array<T>& a, int32_t n) {
    if (a.items && a.capacity >= n)
        return true;
    if (!a.items && n <= 0)
        return true;
    return array_resize_exact_zeroed(a, static_cast<int32_t>(power_rule_capacity(a.items ? a.capacity : 0, n)));
}

// Steps of 32: capacity + 32 until at least n.
template <class T>
bool array_reserve_steps32(engine_array<T>& a, int32_t n) {
    int64_t c = a.items ? a.capacity : 0;
    if (c >= n)
        return true;
    while (c < n)
        c += 32;
    return array_set_capacity(a, c);
}

// List of lists with at least n slots (header grows by doubling from n);
// every slot gained gets a buffer of slot_size ints and count 0. False when
// memory ran out; the whole list is then freed.
bool alloc_slot_buffers(list_of_lists_t& lists, int32_t n, int32_t slot_size);

// Frees every entry's buffer, then the list.
void free_candidate_lists(list_of_lists_t& lists);
// Lists of the same length: each target entry takes the source entry's
// values and count. False when memory ran out (target entry left empty).
bool copy_list_of_lists(list_of_lists_t& target, const list_of_lists_t& source);
// Every entry's count becomes its capacity, its values 0.
void zero_list_of_lists(list_of_lists_t& lists);

// Index of key, or -1.
int32_t find_int(const int_list_t& a, int32_t key);
// Index of the (key_a, key_b) pair in the parallel arrays, or their count.
int32_t find_int_pair(const int_list_t& a, const int_list_t& b, int32_t key_a, int32_t key_b);
// First record whose leading int32 equals key, or null.
template <class T>
T* find_record_by_key(engine_array<T>& a, int32_t key) {
    static_assert(sizeof(T) >= sizeof(int32_t));
    for (int32_t i = 0; i < a.count; ++i) {
        int32_t first;
        std::memcpy(&first, &a.items[i], sizeof first);
        if (first == key)
            return &a.items[i];
    }
    return nullptr;
}

// Appends value unless present (step rule growth). False when memory ran out.
bool int_set_append(int_list_t& set, int32_t value);

// 1 when some sorted list has last >= a, first < b and (first < a or
// last >= b): it reaches into [a, b) without lying wholly inside it.
int lists_cover_range(const list_of_lists_t& lists, int32_t a, int32_t b);

// Replaces every value v of every list by table[v] and sorts each list.
// Values outside the table are left as they are.
void remap_and_sort_lists(list_of_lists_t& lists, std::span<const int32_t> table);

// Keyed buckets: records of (key, key2, values); the first block holds 16
// records, each new record starts with room for 32 values; both double.
struct bucket_t {
    int32_t key = 0;
    int32_t key2 = 0;
    int_list_t values;
};
using bucket_list_t = engine_array<bucket_t>;

// Bucket records own their value lists.
template <>
struct array_slot_traits<bucket_t> {
    static void init_slots(bucket_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            items[i] = bucket_t{};
    }
    static void release_slots(bucket_t* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            array_make_empty(items[i].values);
    }
};

// Finds or appends the (key, key2) record and appends value to it unless
// present; *created tells whether the record is new. False when memory ran
// out (the buckets are then freed).
bool bucket_add(bucket_list_t& buckets, int32_t key, int32_t key2, int32_t value, bool* created);
void bucket_list_free(bucket_list_t& buckets);

// A FIFO whose read head moves along the buffer; once the head has passed
// the threshold the unread part moves to the front.
template <class T>
struct walk_queue_t {
    engine_array<T> items;
    int32_t head = 0;
    int32_t threshold = 512;
};

template <class T>
void queue_compact(walk_queue_t<T>& q) {
    if (q.head <= q.threshold)
        return;
    const int32_t unread = q.items.count - q.head;
    if (unread > 0)
        std::memmove(static_cast<void*>(q.items.items), q.items.items + q.head, sizeof(T) * static_cast<size_t>(unread));
    q.items.count = unread > 0 ? unread : 0;
    q.head = 0;
}

template <class T>
bool queue_push(walk_queue_t<T>& q, const T& value, int32_t first = 1024) {
    queue_compact(q);
    return array_push_grow_doubling(q.items, value, first);
}

template <class T>
bool queue_pop(walk_queue_t<T>& q, T* out) {
    if (q.head >= q.items.count)
        return false;
    *out = q.items.items[q.head++];
    return true;
}

// One record of an edge list as the auxiliary pass merges them.
inline constexpr uint16_t no_link16 = 0xffff;
inline constexpr uint32_t no_link32 = 0xffffffffu;
inline constexpr uint32_t end_link32 = 0xfffffffeu;

struct merge_edge_t {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t link16 = no_link16;
    uint16_t flags = 0;
    uint32_t link32 = no_link32;
};

// An edge list with its references (indices into records) and header value.
struct merge_edge_list_t {
    engine_array<merge_edge_t> records;
    int_list_t refs;
    int32_t header = 0;
    int32_t origin[4] = {};
};

struct merge_part_t {
    const merge_edge_list_t* edges = nullptr;  // not owned
    int32_t x = 0;
    int32_t y = 0;
};

// Concatenates the parts' edge lists into out (emptied first): links move by
// the records copied before the part unless they are the no-link values,
// coordinates by (part - origin), references re-based. out takes the first
// part's header and the four origin values (origin[0], origin[1] being the
// origin point). list_ok or list_out_of_memory (out is then empty).
int merge_edge_lists(std::span<const merge_part_t> parts, const int32_t origin[4], merge_edge_list_t& out);
void merge_edge_list_free(merge_edge_list_t& list);

// qsort comparators: unsigned ints compared in order, the first difference
// deciding; and a key of four bytes compared as unsigned in storage order.
int compare_uint3(const void* a, const void* b);
int compare_uint4(const void* a, const void* b);
int compare_uint6(const void* a, const void* b);
int compare_byte_key4(const void* a, const void* b);

}  // namespace qlk
