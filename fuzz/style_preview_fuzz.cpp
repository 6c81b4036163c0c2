// Reads the leading fields of a style file as the style open dialog does:
// the first byte picks the layout (odd: grading), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "styleio/style_preview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto info = styleio::ReadStyleInfo(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1),
                                             (data[0] & 1) != 0);
    if (info.description.size() > 4 * styleio::kMaxStyleInfoText || info.picture.size() > 4 * styleio::kMaxStyleInfoText)
        std::abort();
    return 0;
}
