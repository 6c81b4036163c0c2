#pragma once
// Windows bitmap files built byte by byte for the bitmap tests.
#include <cstdint>
#include <string>

namespace bitmap_fixture {

inline void le(std::string& s, uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        s += static_cast<char>(v >> (8 * i));
}

// A 24-bit bottom-up bitmap of w x h, pixel (x, y) = (r x, g y, b 7).
inline std::string bmp24(int32_t w, int32_t h, uint32_t header_size = 40) {
    const uint32_t stride = ((static_cast<uint32_t>(w) * 24 + 31) / 32) * 4;
    std::string info;
    le(info, header_size, 4);
    le(info, static_cast<uint32_t>(w), 4);
    le(info, static_cast<uint32_t>(h), 4);
    le(info, 1, 2);
    le(info, 24, 2);
    for (int i = 0; i < 6; ++i)
        le(info, 0, 4);
    std::string pixels;
    for (int32_t y = h - 1; y >= 0; --y) {
        std::string row;
        for (int32_t x = 0; x < w; ++x) {
            row += static_cast<char>(7);
            row += static_cast<char>(y);
            row += static_cast<char>(x);
        }
        row.resize(stride, '\0');
        pixels += row;
    }
    std::string file = "BM";
    le(file, 14 + info.size() + pixels.size(), 4);
    le(file, 0, 4);
    le(file, 14 + info.size(), 4);
    return file + info + pixels;
}

}  // namespace bitmap_fixture
