#pragma once
// A Windows bitmap as the marker keeps its fabric picture: the information
// block (a 40-byte header and its colour table or bit-field masks) and the
// pixel rows, held in a FabricPicture. Loading checks every size against
// the bytes there are; Decode turns the rows into 32-bit pixels for drawing.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "document/marker.h"

namespace controls {

// 0xAARRGGBB pixels, top row first.
struct DecodedBitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

class CDibBitmap {
public:
    // Largest width or height taken, and largest pixel count.
    static constexpr int32_t kMaxSide = 32768;
    static constexpr int64_t kMaxPixels = int64_t{64} << 20;

    // A ".bmp" file: "BM", the file's length equal to the header's, a 40-byte
    // information header, the pixel data offset inside the file. On failure
    // the bitmap keeps its previous picture.
    bool LoadFile(const std::filesystem::path& path);
    bool LoadBytes(std::string_view file);
    // Takes a copy of the information block and the pixels. Refused: a block
    // that is no 40-byte header of a layout drawn here (1, 4, 8, 16, 24 or 32
    // bits, uncompressed or bit fields, sides within the caps), and pixel
    // data shorter than stride x rows, which would be read past its end.
    bool CreateFromMemory(std::string_view info, std::string_view pixels);

    const FabricPicture& Picture() const { return m_picture; }
    bool IsEmpty() const { return m_picture.info.empty(); }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    DecodedBitmap Decode() const;

private:
    FabricPicture m_picture;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// The drawn size of a picture in a client area: its own size when it fits,
// else scaled down by the smaller ratio, cut to whole pixels.
struct FitSize {
    int32_t width = 0;
    int32_t height = 0;
};
FitSize FitBitmapSize(int32_t picture_width, int32_t picture_height, int32_t client_width, int32_t client_height);

}  // namespace controls
