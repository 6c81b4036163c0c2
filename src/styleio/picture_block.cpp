#include "styleio/picture_block.h"

#include <zip.h>

#include <cstdlib>
#include <memory>

namespace styleio::detail {

namespace {

struct ArchiveClose {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The first entry of the archive, when it holds exactly `expected` bytes.
bool unzip_first_entry(std::string_view archive_bytes, size_t expected, std::vector<uint8_t>& out) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive_bytes.data(), archive_bytes.size(), 0, &error);
    if (!source)
        return false;
    std::unique_ptr<zip_t, ArchiveClose> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    zip_stat_t stat;
    if (zip_get_num_entries(archive.get(), 0) < 1 || zip_stat_index(archive.get(), 0, 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size != expected)
        return false;
    std::unique_ptr<zip_file_t, EntryClose> entry(zip_fopen_index(archive.get(), 0, 0));
    if (!entry)
        return false;
    out.resize(expected);
    size_t got = 0;
    while (got < expected) {
        const zip_int64_t n = zip_fread(entry.get(), out.data() + got, expected - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void read_picture_block(ReadContext& ctx, CPttnPicture& picture) {
    ByteCursor& in = ctx.in;
    int32_t header[7];
    for (int32_t& v : header)
        v = in.i32();
    const int32_t width = header[3];
    const int32_t height = header[4];
    const int32_t stride = header[5];
    if (width < 0 || height < 0)
        ctx.damaged("picture of negative size");
    const uint64_t bytes = static_cast<uint64_t>(std::llabs(static_cast<long long>(stride))) * static_cast<uint64_t>(height);
    ctx.charge(static_cast<size_t>(bytes) / 4);
    picture.m_width = width;
    picture.m_height = height;
    picture.m_stride = stride;
    if (ctx.version < 133) {
        const std::string_view raw = in.take(static_cast<size_t>(bytes));
        picture.m_pixels.assign(raw.begin(), raw.end());
        return;
    }
    const int32_t packed = in.count(1);
    if (!unzip_first_entry(in.take(static_cast<size_t>(packed)), static_cast<size_t>(bytes), picture.m_pixels))
        ctx.damaged("picture block that does not unpack");
}

}  // namespace styleio::detail
