#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

// Whole-file read; refuses files larger than max_bytes rather than trying to
// allocate whatever a damaged or hostile file claims.
Result<std::string> read_file(const std::filesystem::path& path,
                              std::uintmax_t max_bytes = std::uintmax_t{1} << 31);

// Writes a temporary file in the target's folder and renames it over the
// target, so a failed save never destroys the old file.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform
