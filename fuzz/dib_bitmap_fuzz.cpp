// Loads the input as a ".bmp" file and decodes what loaded: a bitmap that
// loads must decode without reading past its pixel data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "controls/core/dib_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    controls::CDibBitmap bitmap;
    if (!bitmap.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    const auto decoded = bitmap.Decode();
    if (decoded.pixels.size() != static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height))
        std::abort();
    (void)controls::FitBitmapSize(decoded.width, decoded.height, 400, 300);
    return 0;
}
