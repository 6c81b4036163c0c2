#pragma once
// The engine's growable array and its growth rules. Storage comes from the C
// heap so that any part of the engine may free any array; elements are plain
// values copied as bytes. Every failed allocation leaves the array empty
// (items null, count 0, capacity 0) and the operation answers false.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace qlk {

template <class T>
struct engine_array {
    T* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

// Per-type steps run on the slots gained when a block grows and on those
// dropped when it shrinks or is freed. Plain elements need neither; a type
// that does specialises this template.
template <class T>
struct array_slot_traits {
    static void init_slots(T*, int32_t /*from*/, int32_t /*to*/) {}
    static void release_slots(T*, int32_t /*from*/, int32_t /*to*/) {}
};

// Growth modes of array_reserve_by_mode.
inline constexpr int array_mode_block = 1;   // 0 reads as 1; 2 is block too
inline constexpr int array_mode_exact = 3;
inline constexpr int array_mode_power = 4;   // any other value

// Block size for an array of n elements: 2, 4, 8 below 64, then half the
// largest power of two not above n (64..127 -> 32, 1000 -> 256), 2^29 from 2^30.
int32_t next_power_block(int64_t n);
// As next_power_block; with quarter set the last case gives a quarter of the
// power of two instead of a half (64..127 -> 8, 1000 -> 64).
int32_t array_growth_step(int64_t n, int quarter);
// First multiple of next_power_block(x) strictly above x: 2, 4, 8, 16, 24, ...
int64_t block_target(int64_t x);
// Capacity target for x elements under a growth mode (mode 0 reads as 1).
int64_t growth_target(int64_t x, int mode);
// Engine growth step applied to a full array of this capacity (first 2).
int64_t engine_growth_capacity(int32_t capacity);

template <class T>
void array_make_empty(engine_array<T>& a) {
    if (a.items && a.capacity > 0)
        array_slot_traits<T>::release_slots(a.items, 0, a.capacity);
    std::free(a.items);
    a.items = nullptr;
    a.count = 0;
    a.capacity = 0;
}

template <class T>
bool array_set_capacity(engine_array<T>& a, int64_t t) {
    static_assert(std::is_trivially_copyable_v<T>, "engine arrays hold plain values");
    const int32_t old = a.capacity < 0 ? 0 : a.capacity;
    if (t == a.capacity && (a.items || t == 0))
        return true;
    if (t <= 0) {
        array_make_empty(a);
        return true;
    }
    if (t > INT32_MAX / 2 || static_cast<uint64_t>(t) > SIZE_MAX / sizeof(T)) {
        array_make_empty(a);
        return false;
    }
    if (a.items && t < old)
        array_slot_traits<T>::release_slots(a.items, static_cast<int32_t>(t), old);
    const int32_t had = a.items ? old : 0;
    void* block = std::realloc(a.items, sizeof(T) * static_cast<size_t>(t));
    if (!block) {
        if (a.items) {
            const int32_t kept = t < old ? static_cast<int32_t>(t) : old;
            array_slot_traits<T>::release_slots(a.items, 0, kept);
            std::free(a.items);
        }
        a.items = nullptr;
        a.count = 0;
        a.capacity = 0;
        return false;
    }
    a.items = static_cast<T*>(block);
    a.capacity = static_cast<int32_t>(t);
    if (a.capacity > had)
        array_slot_traits<T>::init_slots(a.items, had, a.capacity);
    if (a.count > a.capacity)
        a.count = a.capacity;
    return true;
}

// Sets the capacity from the count and the minimum n by a growth mode; grows,
// trims or frees. A capacity already at least n but below the target stays.
template <class T>
bool array_reserve_by_mode(engine_array<T>& a, int64_t n, int mode) {
    int64_t t = growth_target(a.count, mode);
    if (t < n)
        t = growth_target(n, mode);
    if (t > a.capacity && a.capacity >= n)
        return true;
    return array_set_capacity(a, t);
}

template <class T>
bool array_reserve_block(engine_array<T>& a, int64_t n) {
    return array_reserve_by_mode(a, n, array_mode_block);
}

// Capacity becomes max(count, n).
template <class T>
bool array_reserve_exact(engine_array<T>& a, int64_t n) {
    const int64_t t = n > a.count ? n : a.count;
    if (t > a.capacity && a.capacity >= n)
        return true;
    return array_set_capacity(a, t);
}

// Count becomes 0; modes 0 and 1 trim the block to 2 elements, mode 3 frees
// it, any other mode keeps it.
template <class T>
bool array_clear(engine_array<T>& a, int mode) {
    a.count = 0;
    if (a.capacity < 0)
        return array_reserve_by_mode(a, 0, mode);
    if (a.capacity == 0)
        return true;
    if (mode == 0 || mode == 1 || mode == 3)
        return array_reserve_by_mode(a, 0, mode);
    return true;
}

// Target becomes a byte copy of source with capacity exactly source.count.
template <class T>
bool array_assign(engine_array<T>& target, const engine_array<T>& source) {
    if (source.count <= 0 || !source.items)
        return array_clear(target, array_mode_exact);
    target.count = 0;
    if (target.capacity < 0 && !array_reserve_by_mode(target, 0, array_mode_power))
        return false;
    if (target.capacity != source.count && !array_set_capacity(target, source.count))
        return false;
    std::memcpy(target.items, source.items, sizeof(T) * static_cast<size_t>(source.count));
    target.count = source.count;
    return true;
}

// Pointer to a new last slot, growing by the engine growth step; null after
// a failed allocation (the array is then empty). The caller fills the slot.
template <class T>
T* array_push_slot(engine_array<T>& a) {
    if (a.count >= a.capacity || !a.items) {
        const int64_t t = a.items ? engine_growth_capacity(a.capacity) : 2;
        if (!array_set_capacity(a, t < a.count + 1 ? a.count + 1 : t))
            return nullptr;
    }
    return &a.items[a.count++];
}

template <class T>
bool array_push(engine_array<T>& a, const T& value) {
    T* slot = array_push_slot(a);
    if (!slot)
        return false;
    *slot = value;
    return true;
}

// Doubling push: first block of 2, then twice the capacity.
template <class T>
bool array_push_doubling(engine_array<T>& a, const T& value) {
    if (a.count >= a.capacity || !a.items) {
        const int64_t t = a.items && a.capacity > 0 ? int64_t{a.capacity} * 2 : 2;
        if (!array_set_capacity(a, t))
            return false;
    }
    a.items[a.count++] = value;
    return true;
}

// When the capacity is below n it becomes (n / m) * m + m; m is 4, 8 or 16
// for the point, triple and double lists.
template <class T>
bool array_reserve_multiple(engine_array<T>& a, int64_t n, int32_t m) {
    if (a.capacity >= n && (a.items || n <= 0))
        return true;
    return array_set_capacity(a, (n / m) * m + m);
}

// Full list grows to (capacity / step + 1) * step.
template <class T>
bool array_grow_fixed(engine_array<T>& a, int32_t step) {
    if (a.count < a.capacity && a.items)
        return true;
    return array_set_capacity(a, (int64_t{a.capacity} / step + 1) * step);
}

// Frees the block of every inner array, then the outer block.
template <class T>
void array_free(engine_array<T>& a) {
    array_make_empty(a);
}

// Arrays of arrays: gained slots start empty, dropped slots free their block.
template <class U>
struct array_slot_traits<engine_array<U>> {
    static void init_slots(engine_array<U>* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            items[i] = engine_array<U>{};
    }
    static void release_slots(engine_array<U>* items, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            array_make_empty(items[i]);
    }
};

// Sorted set of unsigned values. Answers 0 when present, 1 when inserted,
// 2 when memory ran out (the set is then empty); index gets the position.
int sorted_set_insert(engine_array<uint32_t>& set, uint32_t value, int32_t* index);

int int_compare(const void* a, const void* b);
int uint_compare(const void* a, const void* b);
int int_array_contains(const engine_array<int32_t>& a, int32_t value);
int32_t string_length_or_zero(const char16_t* text);

// Caller-stepped routines on a bare block and a capacity variable.
// Grows a full block by one step (capacity - capacity % step + step) and
// zero-fills the new slots; a failed reallocation frees the block and
// returns null with the capacity already raised, which callers treat as empty.
void* array_grow_step(void* items, int32_t* capacity, size_t element_size, int32_t step);
// Grows to n - n % step + step elements and zero-fills from the old capacity.
void* array_grow_rounded(void* items, int32_t* capacity, size_t element_size, int32_t n, int32_t step);
// Reallocates to exactly new_count elements and zero-fills the added ones.
void* array_resize_zeroed(void* items, int32_t new_count, int32_t old_count, size_t element_size);
void* realloc_or_free(void* items, int64_t count, size_t element_size);

}  // namespace qlk
