#include "engine/model/engine_array.h"

namespace qlk {

namespace {

int32_t power_block(int64_t n, int shift) {
    if (n < 2)
        return 2;
    if (n < 4)
        return 4;
    if (n < 64)
        return 8;
    if (n >= (int64_t{1} << 30))
        return int32_t{1} << 29;
    int i = 7;
    while (i < 30 && (int64_t{1} << i) <= n)
        ++i;
    return int32_t{1} << (i - shift);
}

}  // namespace

int32_t next_power_block(int64_t n) {
    return power_block(n, 2);
}

int32_t array_growth_step(int64_t n, int quarter) {
    return power_block(n, quarter ? 4 : 2);
}

int64_t block_target(int64_t x) {
    const int64_t b = next_power_block(x);
    const int64_t base = x < 0 ? 0 : x;
    return base - (base % b) + b;
}

int64_t growth_target(int64_t x, int mode) {
    if (mode == 0 || mode == 1 || mode == 2)
        return block_target(x);
    if (mode == array_mode_exact)
        return x < 0 ? 0 : x;
    int64_t p = 1;
    while (p < x)
        p <<= 1;
    return p;
}

int64_t engine_growth_capacity(int32_t capacity) {
    if (capacity <= 0)
        return 2;
    const int64_t s = array_growth_step(capacity, 0);
    return capacity - (capacity % s) + s;
}

int sorted_set_insert(engine_array<uint32_t>& set, uint32_t value, int32_t* index) {
    int32_t at = set.count;
    const uint32_t* v = set.items;
    if (set.count <= 4) {
        for (int32_t i = 0; i < set.count; ++i) {
            if (v[i] == value) {
                *index = i;
                return 0;
            }
            if (v[i] > value) {
                at = i;
                break;
            }
        }
    } else if (v[0] == value) {
        *index = 0;
        return 0;
    } else if (v[0] > value) {
        at = 0;
    } else if (v[set.count - 1] == value) {
        *index = set.count - 1;
        return 0;
    } else if (v[set.count - 1] < value) {
        at = set.count;
    } else {
        int32_t lo = 0;
        int32_t hi = set.count - 1;
        while (hi - lo > 1) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (v[mid] == value) {
                *index = mid;
                return 0;
            }
            if (v[mid] > value)
                hi = mid;
            else
                lo = mid;
        }
        at = hi;
    }
    if (set.count + 1 != set.capacity && !array_reserve_by_mode(set, int64_t{set.count} + 1, 1))
        return 2;
    std::memmove(set.items + at + 1, set.items + at, sizeof(uint32_t) * static_cast<size_t>(set.count - at));
    set.items[at] = value;
    ++set.count;
    *index = at;
    return 1;
}

int int_compare(const void* a, const void* b) {
    const int32_t x = *static_cast<const int32_t*>(a);
    const int32_t y = *static_cast<const int32_t*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int uint_compare(const void* a, const void* b) {
    const uint32_t x = *static_cast<const uint32_t*>(a);
    const uint32_t y = *static_cast<const uint32_t*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int int_array_contains(const engine_array<int32_t>& a, int32_t value) {
    for (int32_t i = 0; i < a.count; ++i)
        if (a.items[i] == value)
            return 1;
    return 0;
}

int32_t string_length_or_zero(const char16_t* text) {
    if (!text)
        return 0;
    int32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

void* realloc_or_free(void* items, int64_t count, size_t element_size) {
    if (count <= 0 || static_cast<uint64_t>(count) > SIZE_MAX / element_size) {
        std::free(items);
        return nullptr;
    }
    void* block = std::realloc(items, element_size * static_cast<size_t>(count));
    if (!block)
        std::free(items);
    return block;
}

namespace {

void* grow_zeroed(void* items, int32_t* capacity, size_t element_size, int64_t target) {
    const int32_t old = *capacity < 0 ? 0 : *capacity;
    *capacity = target > INT32_MAX ? INT32_MAX : static_cast<int32_t>(target);
    void* block = realloc_or_free(items, target > INT32_MAX ? -1 : target, element_size);
    if (block && *capacity > old)
        std::memset(static_cast<char*>(block) + element_size * static_cast<size_t>(old), 0,
                    element_size * static_cast<size_t>(*capacity - old));
    return block;
}

}  // namespace

void* array_grow_step(void* items, int32_t* capacity, size_t element_size, int32_t step) {
    const int64_t c = *capacity < 0 ? 0 : *capacity;
    return grow_zeroed(items, capacity, element_size, c - (c % step) + step);
}

void* array_grow_rounded(void* items, int32_t* capacity, size_t element_size, int32_t n, int32_t step) {
    const int64_t m = n < 0 ? 0 : n;
    return grow_zeroed(items, capacity, element_size, m - (m % step) + step);
}

void* array_resize_zeroed(void* items, int32_t new_count, int32_t old_count, size_t element_size) {
    void* block = realloc_or_free(items, new_count, element_size);
    if (block && new_count > old_count) {
        const int32_t from = old_count < 0 ? 0 : old_count;
        std::memset(static_cast<char*>(block) + element_size * static_cast<size_t>(from), 0,
                    element_size * static_cast<size_t>(new_count - from));
    }
    return block;
}

}  // namespace qlk
