#pragma once
// JPEG-2000 pictures (jp2 files and bare j2k/jpc/j2c code streams) decoded
// with OpenJPEG into 32-bit pixels, from bytes in memory. Pictures larger
// than the caps are refused before their pixels are decoded.
#include <string_view>

#include "controls/core/dib_bitmap.h"

namespace controls {

enum class Jpeg2000Kind { Jp2, CodeStream };

// Empty (0 x 0) when the bytes do not decode.
DecodedBitmap DecodeJpeg2000(std::string_view bytes, Jpeg2000Kind kind);

}  // namespace controls
