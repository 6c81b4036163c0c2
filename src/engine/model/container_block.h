#pragma once
// The record blocks of the shape and stencil containers: exact reservation
// (shrinking releases the dropped records) and growth by the container step.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/model/engine_array.h"

namespace qlk {

// Growth step of the shape and stencil containers for a container of n.
int32_t container_growth_step(int32_t n);

// Capacity becomes exactly n, new records zeroed: 0, 2 (memory; the block
// and every record are gone, the container empty) or 3 (n <= 0).
template <class T, class Release>
int container_block_reserve(T*& block, int32_t& count, int32_t& capacity, int32_t n, Release release) {
    if (n <= 0)
        return 3;
    if (n == capacity && block)
        return 0;
    const int32_t had = block ? capacity : 0;
    if (block)
        for (int32_t i = n; i < had; ++i)
            release(block[i]);
    auto* grown = static_cast<T*>(std::realloc(block, sizeof(T) * static_cast<size_t>(n)));
    if (!grown) {
        if (block) {
            for (int32_t i = 0; i < had && i < n; ++i)
                release(block[i]);
            std::free(block);
        }
        block = nullptr;
        count = 0;
        capacity = 0;
        return 2;
    }
    if (n > had)
        std::memset(static_cast<void*>(grown + had), 0, sizeof(T) * static_cast<size_t>(n - had));
    block = grown;
    capacity = n;
    if (count > n)
        count = n;
    return 0;
}

// Releases every record up to the capacity, then the block; the container
// is empty afterwards.
template <class T, class Release>
void container_block_free(T*& block, int32_t& count, int32_t& capacity, Release release) {
    if (block)
        for (int32_t i = 0; i < capacity; ++i)
            release(block[i]);
    std::free(block);
    block = nullptr;
    count = 0;
    capacity = 0;
}

// Room for one more record: 0, 1 (capacity below count) or 2 (memory; the
// container is then empty).
template <class T, class Release>
int container_block_grow(T*& block, int32_t& count, int32_t& capacity, Release release) {
    if (capacity < count)
        return 1;
    if (capacity > count)
        return 0;
    const int64_t step = container_growth_step(count);
    const int64_t target = block ? capacity - (capacity % step) + step : step;
    if (target > INT32_MAX)
        return 2;
    return container_block_reserve(block, count, capacity, static_cast<int32_t>(target), release) == 0 ? 0 : 2;
}

}  // namespace qlk
