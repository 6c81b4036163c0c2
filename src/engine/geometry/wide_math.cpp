#include "engine/geometry/wide_math.h"

#include <cstdlib>
#include <cstring>

#include "engine/model/engine_array.h"

namespace qlk {

u128_words mul_u64_full(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    const uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p10 = a1 * b0, p01 = a0 * b1, p11 = a1 * b1;
    // Middle column: three 32-bit terms, so the sum cannot overflow 64 bits.
    const uint64_t mid = (p00 >> 32) + (p10 & 0xffffffffu) + (p01 & 0xffffffffu);
    const uint64_t high = p11 + (p10 >> 32) + (p01 >> 32) + (mid >> 32);
    return {static_cast<uint32_t>(p00), static_cast<uint32_t>(mid), static_cast<uint32_t>(high),
            static_cast<uint32_t>(high >> 32)};
}

int compare_int128(const u128_words& a, const u128_words& b) {
    for (int i = 3; i >= 0; --i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

bool byte_buffer_resize(byte_buffer_t& b, int32_t size) {
    const int64_t target = block_target(size < 0 ? 0 : size);
    if (target == b.capacity)
        return true;
    if (target > INT32_MAX) {
        std::free(b.data);
        b = byte_buffer_t{};
        return false;
    }
    if (b.data && target < b.capacity) {
        std::memset(b.data + target, 0, static_cast<size_t>(b.capacity - target));
        if (b.length > target)
            b.length = static_cast<int32_t>(target);
    }
    void* block = std::realloc(b.data, static_cast<size_t>(target));
    if (!block) {
        std::free(b.data);
        b = byte_buffer_t{};
        return false;
    }
    b.data = static_cast<uint8_t*>(block);
    b.capacity = static_cast<int32_t>(target);
    return true;
}

namespace {

int32_t advance(int32_t& state) {
    state = static_cast<int32_t>(static_cast<uint32_t>(state) * 214013u + 2531011u);
    return (state >> 16) & 0x7fff;
}

}  // namespace

int32_t select_by_roulette(weighted_choice_t& choice) {
    const auto count = static_cast<int32_t>(choice.weights.size());
    if (count < 2)
        return count - 1;
    if (choice.total > 0) {
        const double r = advance(choice.state) / 32768.0;
        double c = 0;
        for (int32_t i = 0; i < count; ++i) {
            const double share = choice.weights[i] / choice.total;
            if (c <= r && r < c + share)
                return i;
            c += share;
        }
    }
    return advance(choice.state) % count;
}

}  // namespace qlk
