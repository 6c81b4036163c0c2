#pragma once
// ZIP archives that never touch the disk: one deflated entry named "-".
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

Result<std::string> zip_buffer_to_memory(std::string_view data);

// The first entry of an archive, which is untrusted: an entry larger than
// max_bytes, or one that does not inflate to the size it claims, is refused.
Result<std::string> unzip_first_entry_from_memory(std::string_view archive,
                                                  std::uint64_t max_bytes = std::uint64_t{1} << 30);

}  // namespace platform
