#pragma once
#include <cstdint>
#include <vector>

#include "geometry/point.h"

// A picture laid on a piece: four corners in style units and a raw pixel
// block (32-bit BGRA, format code 0x26200A, rows of `stride` bytes). The UI
// turns the block into an image; the core only carries it.
class CPttnPicture {
public:
    static constexpr int32_t kPixelFormat = 0x26200A;

    bool HasImage() const { return m_width > 0 && m_height > 0 && !m_pixels.empty(); }

    CPoint m_corners[4];         // A, B, C, D
    int32_t m_value = 0;         // transparency flag
    uint32_t m_colour = 0xFFFFFF;  // key colour, COLORREF layout
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    std::vector<uint8_t> m_pixels;  // |stride| x height bytes

    friend bool operator==(const CPttnPicture&, const CPttnPicture&) = default;
};
