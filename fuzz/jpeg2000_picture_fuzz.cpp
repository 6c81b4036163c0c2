// Decodes the input as a JPEG-2000 picture: the first byte picks a jp2 file
// (even) or a bare code stream (odd), the rest is the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "controls/core/jpeg2000_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto kind = (data[0] & 1) ? controls::Jpeg2000Kind::CodeStream : controls::Jpeg2000Kind::Jp2;
    const auto decoded =
        controls::DecodeJpeg2000(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), kind);
    if (decoded.pixels.size() != static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height))
        std::abort();
    return 0;
}
