#pragma once
// Shared by the style-file fuzz targets: puts `magic` in front of the input
// and reads it. A read either refuses or gives a complete, consistent style.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "styleio/style_reader.h"

inline int read_style_behind_magic(uint32_t magic, const uint8_t* data, size_t size) {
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
