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

// Index chosen with probability proportional to its weight; -1 with no
// candidate, 0 with one (the generator then does not advance).
int32_t select_by_roulette(weighted_choice_t& choice);

}  // namespace qlk
