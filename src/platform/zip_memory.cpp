#include "platform/zip_memory.h"

#include <zip.h>

#include <memory>

namespace platform {

namespace {

constexpr size_t kChunk = 2048;

Status zip_failure(std::string_view what, zip_error_t* error) {
    std::string text = std::string(what) + ": " + zip_error_strerror(error);
    zip_error_fini(error);
    return Status::error(std::move(text));
}

struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
struct ArchiveDiscard {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

Result<std::string> zip_buffer_to_memory(std::string_view data) {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFree> target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target)
        return zip_failure("zip", &error);
    // The archive closes the source when it is written; keep it to read the bytes back.
    zip_source_keep(target.get());
    zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    if (!archive)
        return zip_failure("zip", &error);
    zip_source_t* entry = zip_source_buffer(archive, data.data(), data.size(), 0);
    const zip_int64_t index = entry ? zip_file_add(archive, "-", entry, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (entry)
            zip_source_free(entry);
        std::string text = std::string("zip: ") + zip_strerror(archive);
        zip_discard(archive);
        return Status::error(std::move(text));
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    if (zip_close(archive) != 0) {
        std::string text = std::string("zip: ") + zip_strerror(archive);
        zip_discard(archive);
        return Status::error(std::move(text));
    }
    zip_stat_t st;
    if (zip_source_stat(target.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_source_open(target.get()) != 0)
        return Status::error("zip: cannot read the archive back");
    std::string bytes(static_cast<size_t>(st.size), '\0');
    const zip_int64_t n = zip_source_read(target.get(), bytes.data(), bytes.size());
    zip_source_close(target.get());
    if (n != static_cast<zip_int64_t>(bytes.size()))
        return Status::error("zip: cannot read the archive back");
    return bytes;
}

Result<std::string> unzip_first_entry_from_memory(std::string_view archive_bytes, std::uint64_t max_bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive_bytes.data(), archive_bytes.size(), 0, &error);
    if (!source)
        return zip_failure("unzip", &error);
    std::unique_ptr<zip_t, ArchiveDiscard> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_source_free(source);
        return zip_failure("unzip", &error);
    }
    zip_stat_t st;
    if (zip_get_num_entries(archive.get(), 0) < 1 || zip_stat_index(archive.get(), 0, 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        return Status::error("unzip: the archive holds no entry");
    if (st.size > max_bytes)
        return Status::error("unzip: the entry is too large");
    std::unique_ptr<zip_file_t, EntryClose> entry(zip_fopen_index(archive.get(), 0, 0));
    if (!entry)
        return Status::error(std::string("unzip: ") + zip_strerror(archive.get()));
    // Grown as it inflates: the size the archive claims is not trusted for the allocation.
    std::string bytes;
    char chunk[kChunk];
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), chunk, sizeof chunk);
        if (n < 0)
            return Status::error(std::string("unzip: ") + zip_file_strerror(entry.get()));
        bytes.append(chunk, static_cast<size_t>(n));
        if (bytes.size() > st.size)
            return Status::error("unzip: the entry is longer than it claims");
        if (static_cast<size_t>(n) < sizeof chunk)
            break;
    }
    if (bytes.size() != st.size)
        return Status::error("unzip: the entry is shorter than it claims");
    return bytes;
}

}  // namespace platform
