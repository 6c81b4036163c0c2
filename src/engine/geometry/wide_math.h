#pragma once
// Wide products and the engine's reproducible weighted choice.
#include <array>
#include <cstdint>
#include <vector>

namespace qlk {

// Unsigned 128-bit value as four 32-bit words, least significant first.
using u128_words = std::array<uint32_t, 4>;

u128_words mul_u64_full(uint64_t a, uint64_t b);
// Compares from the highest word down, all unsigned: -1, 0, 1.
int compare_int128(const u128_words& a, const u128_words& b);

// The caller loads the generator state before a choice and stores it back
// after; total is the sum of the weights, kept by the caller.
struct weighted_choice_t {
    int32_t state = 0;
    std::vector<double> weights;
    double total = 0;
};

// A byte block on the C heap, as the engine's containers and dump writer
// keep them: any part of the engine may free it with free().
struct byte_buffer_t {
    uint8_t* data = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;
};

// Capacity becomes the first multiple of the block size strictly above
// size (0 gives 2). Shrinking zeroes the dropped bytes and cuts the length;
// a failed allocation frees the buffer, empties it and answers false.
bool byte_buffer_resize(byte_buffer_t& buffer, int32_t size);

// Index chosen with probability proportional to its weight; -1 with no
// candidate, 0 with one (the generator then does not advance).
int32_t select_by_roulette(weighted_choice_t& choice);

}  // namespace qlk
