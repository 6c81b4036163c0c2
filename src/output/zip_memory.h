#pragma once
// The plot-file names of the in-memory ZIP helpers of platform/zip_memory.h.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace output {

Result<std::string> ZipBufferToMemory(std::string_view data);

Result<std::string> UnzipFirstEntryFromMemory(std::string_view archive,
                                              std::uint64_t max_bytes = std::uint64_t{1} << 30);

}  // namespace output
