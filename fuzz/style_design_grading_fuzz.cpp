// Feeds arbitrary bytes, behind the magic, to the reader of design-and-grading
// style files; the first input byte picks the B or E layout.
// A read either refuses or gives a complete, consistent style.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "styleio/style_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool e_layout = size > 0 && (data[0] & 1) != 0;
    if (size > 0) {
        ++data;
        --size;
    }
    const uint32_t magic = static_cast<uint32_t>(e_layout ? styleio::kMagicDesignE : styleio::kMagicDesignB);
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(magic >> (8 * i));
    bytes.append(reinterpret_cast<const char*>(data), size);
    styleio::ReadOptions options;
    options.read_pictures = true;
    options.add_counts_to_description = true;
    auto style = styleio::read_style_bytes(bytes, {}, options);
    if (style && !styleio::is_consistent(**style))
        std::abort();
    return 0;
}
