#include "engine/support/zip_writer.h"

#include <zip.h>

#include <string>

namespace qlk {
namespace {

// The strongest level deflate offers.
constexpr int deflate_level = 9;

}  // namespace

zip_writer_t::~zip_writer_t() { zip_writer_end(*this); }

bool zip_writer_open(zip_writer_t& writer, const std::filesystem::path& path) {
    zip_writer_end(writer);
    int error = 0;
    writer.archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!writer.archive)
        return false;
    writer.mode = 1;
    writer.level = deflate_level;
    return true;
}

bool zip_add_file(zip_writer_t& writer, const std::filesystem::path& source, std::string_view name) {
    if (writer.mode != 1 || !writer.archive)
        return false;
    zip_source_t* src = zip_source_file(writer.archive, source.c_str(), 0, -1);
    if (!src)
        return false;
    const std::string entry(name);
    const zip_int64_t index = zip_file_add(writer.archive, entry.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        return false;
    }
    return zip_set_file_compression(writer.archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                    static_cast<zip_uint32_t>(writer.level)) == 0;
}

bool zip_writer_finalize(zip_writer_t& writer) {
    if (writer.mode != 1 || !writer.archive)
        return false;
    const bool ok = zip_close(writer.archive) == 0;
    if (!ok)
        zip_discard(writer.archive);
    writer.archive = nullptr;
    writer.mode = 0;
    return ok;
}

void zip_writer_end(zip_writer_t& writer) {
    if (writer.archive)
        zip_discard(writer.archive);
    writer.archive = nullptr;
    writer.mode = 0;
}

}  // namespace qlk
