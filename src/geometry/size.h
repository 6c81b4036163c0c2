#pragma once
#include <cstdint>

// An integer extent (width cx, height cy), same layout as the class library's.
struct CSize {
    int32_t cx = 0;
    int32_t cy = 0;

    constexpr CSize() = default;
    constexpr CSize(int32_t w, int32_t h) : cx(w), cy(h) {}

    friend constexpr bool operator==(const CSize&, const CSize&) = default;
};
