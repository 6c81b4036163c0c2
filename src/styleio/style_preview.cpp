#include "styleio/style_preview.h"

#include <fstream>
#include <system_error>

#include "platform/byte_reader.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace styleio {

namespace {

constexpr uint32_t kGradingMagic = 0xAAAAAAAA;
constexpr uint32_t kDesignGradingMagic = 0xB5686E9D;
// The leading fields never run this long; the rest of a large file is not read.
constexpr size_t kLeadingBytes = 4 << 20;

bool skip_string(platform::ByteReader& r) {
    uint32_t n = 0;
    return r.u32(n) && r.skip(n);
}

bool read_string(platform::ByteReader& r, std::string& out) {
    uint32_t n = 0;
    if (!r.u32(n) || n > kMaxStyleInfoText)
        return false;
    const std::string_view bytes = r.take(n);
    if (r.failed())
        return false;
    out = platform::gbk_to_utf8(bytes);
    return true;
}

}  // namespace

StyleInfo ReadStyleInfo(std::string_view bytes, bool grading) {
    StyleInfo info;
    platform::ByteReader r(bytes);
    uint32_t magic = 0;
    int32_t v = 0;
    r.u32(magic);
    if (magic != (grading ? kGradingMagic : kDesignGradingMagic))
        return info;
    r.i32(v);
    if (grading) {
        if (v >= 122 && v <= 149)
            r.skip(4);
        if (v >= 158)
            r.skip(4);
        if (v < 116)
            return info;
        r.skip(8);
        r.skip(70);
        r.skip(4);
    } else {
        r.skip(4);
        if (v < 116)
            return info;
        r.skip(70);
        r.skip(8);
    }
    for (int i = 0; i < 3; ++i)
        skip_string(r);
    if (r.failed() || !read_string(r, info.description))
        return info;
    info.has_description = true;
    if (!read_string(r, info.picture))
        info.picture.clear();
    return info;
}

std::optional<StyleInfo> ReadStyleInfo(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(kLeadingBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    const std::string name = path.string();
    const bool grading = name.size() > 3 && name.compare(name.size() - 3, 3, "ptn") == 0;
    return ReadStyleInfo(bytes, grading);
}

std::optional<fs::path> LocateStylePicture(std::string_view stored, const fs::path& style_path,
                                           std::uintmax_t max_bytes) {
    if (stored.empty())
        return std::nullopt;
    const fs::path folder = style_path.parent_path();
    std::optional<fs::path> found;
    const fs::path local = platform::from_windows_path(stored);
    if (local.is_relative())
        found = platform::resolve_path_ci(folder / local);
    else if (!local.filename().empty())
        found = platform::find_in_folder_ci(folder, local.filename().string());
    if (!found)
        found = platform::locate_stored_file(stored, {});
    if (!found)
        return std::nullopt;
    std::error_code ec;
    // A FIFO would block the dialog on open and a device never ends: only
    // regular files, and none larger than a picture can sensibly be.
    if (!fs::is_regular_file(*found, ec) || ec)
        return std::nullopt;
    const std::uintmax_t size = fs::file_size(*found, ec);
    if (ec || size > max_bytes)
        return std::nullopt;
    return found;
}

}  // namespace styleio
