#pragma once
// Puts files into a new zip archive at the strongest deflate level.
#include <filesystem>
#include <string_view>

struct zip;

namespace qlk {

struct zip_writer_t {
    zip* archive = nullptr;
    int mode = 0;  // 1 writing
    int level = 0;
    zip_writer_t() = default;
    zip_writer_t(const zip_writer_t&) = delete;
    zip_writer_t& operator=(const zip_writer_t&) = delete;
    ~zip_writer_t();
};

// Starts a new archive at path (an old file there is replaced on finalize).
bool zip_writer_open(zip_writer_t& writer, const std::filesystem::path& path);
// The source file is read when the archive is finalized, so it must exist
// until then. Only in writing mode.
bool zip_add_file(zip_writer_t& writer, const std::filesystem::path& source, std::string_view name);
// Writes the archive out; false when that failed.
bool zip_writer_finalize(zip_writer_t& writer);
// Drops an archive that was not finalized.
void zip_writer_end(zip_writer_t& writer);

}  // namespace qlk
