#include "controls/core/dib_bitmap.h"

#include <algorithm>
#include <cstdlib>

#include "platform/byte_reader.h"
#include "platform/files.h"

namespace controls {

namespace {

constexpr uint32_t kHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr size_t kFileHeaderSize = 14;
// A file larger than the biggest bitmap we take is refused unread.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{512} << 20;

struct InfoHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bits = 0;
    uint32_t compression = 0;
    uint32_t image_size = 0;
    int32_t x_ppm = 0;
    int32_t y_ppm = 0;
    uint32_t colors_used = 0;
    uint32_t colors_important = 0;
};

bool read_header(std::string_view info, InfoHeader& h) {
    platform::ByteReader r(info);
    r.u32(h.size);
    r.i32(h.width);
    r.i32(h.height);
    r.u16(h.planes);
    r.u16(h.bits);
    r.u32(h.compression);
    r.u32(h.image_size);
    r.i32(h.x_ppm);
    r.i32(h.y_ppm);
    r.u32(h.colors_used);
    r.u32(h.colors_important);
    return !r.failed() && h.size == kHeaderSize;
}

size_t palette_entries(const InfoHeader& h) {
    if (h.bits > 8)
        return 0;
    const size_t full = size_t{1} << h.bits;
    return h.colors_used == 0 ? full : std::min<size_t>(h.colors_used, full);
}

int64_t stride_of(const InfoHeader& h) { return ((int64_t{h.width} * h.bits + 31) / 32) * 4; }

uint32_t mask_value(uint32_t value, uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u))
        ++shift;
    const uint32_t m = mask >> shift;
    return static_cast<uint32_t>((uint64_t{(value & mask) >> shift} * 255 + m / 2) / m);
}

uint32_t le32(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

bool CDibBitmap::LoadFile(const std::filesystem::path& path) {
    auto bytes = platform::read_file(path, kMaxFileBytes);
    return bytes && LoadBytes(bytes.value());
}

bool CDibBitmap::LoadBytes(std::string_view file) {
    platform::ByteReader r(file);
    uint16_t type = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
    r.u16(type);
    r.u32(size);
    r.skip(4);
    r.u32(offset);
    if (r.failed() || type != 0x4D42 || size != file.size())
        return false;
    if (offset < kFileHeaderSize || offset > file.size())
        return false;
    const std::string_view info = file.substr(kFileHeaderSize, offset - kFileHeaderSize);
    InfoHeader h;
    if (!read_header(info, h))
        return false;
    return CreateFromMemory(info, file.substr(offset));
}

bool CDibBitmap::CreateFromMemory(std::string_view info, std::string_view pixels) {
    InfoHeader h;
    if (!read_header(info, h))
        return false;
    const bool bits_ok = h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
    const bool compression_ok = h.compression == kRgb || (h.compression == kBitFields && (h.bits == 16 || h.bits == 32));
    if (!bits_ok || !compression_ok || h.planes != 1)
        return false;
    const int64_t w = h.width;
    const int64_t rows = std::llabs(int64_t{h.height});
    if (w <= 0 || rows <= 0 || w > kMaxSide || rows > kMaxSide || w * rows > kMaxPixels)
        return false;
    size_t needed_info = kHeaderSize + palette_entries(h) * 4;
    if (h.compression == kBitFields)
        needed_info = kHeaderSize + 12;
    if (info.size() < needed_info)
        return false;
    if (static_cast<uint64_t>(pixels.size()) < static_cast<uint64_t>(stride_of(h) * rows))
        return false;
    m_picture.info.assign(info);
    m_picture.pixels.assign(pixels);
    m_width = static_cast<int32_t>(w);
    m_height = static_cast<int32_t>(rows);
    return true;
}

DecodedBitmap CDibBitmap::Decode() const {
    DecodedBitmap out;
    InfoHeader h;
    if (IsEmpty() || !read_header(m_picture.info, h))
        return out;
    const auto* info = reinterpret_cast<const unsigned char*>(m_picture.info.data());
    const auto* data = reinterpret_cast<const unsigned char*>(m_picture.pixels.data());
    const int64_t stride = stride_of(h);
    out.width = m_width;
    out.height = m_height;
    out.pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0xFF000000u);
    const size_t colors = palette_entries(h);
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (h.bits == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (h.compression == kBitFields)
        for (int i = 0; i < 3; ++i)
            masks[i] = le32(info + kHeaderSize + 4 * i);
    const auto palette = [&](uint32_t index) -> uint32_t {
        if (index >= colors)
            return 0xFF000000u;
        const unsigned char* q = info + kHeaderSize + 4 * index;
        return 0xFF000000u | (uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0];
    };
    const bool bottom_up = h.height > 0;
    for (int32_t y = 0; y < m_height; ++y) {
        const unsigned char* row = data + stride * (bottom_up ? m_height - 1 - y : y);
        uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
        for (int32_t x = 0; x < m_width; ++x) {
            uint32_t c = 0;
            switch (h.bits) {
            case 1: c = palette((row[x / 8] >> (7 - x % 8)) & 1u); break;
            case 4: c = palette((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu); break;
            case 8: c = palette(row[x]); break;
            case 16: {
                const uint32_t v = uint32_t{row[2 * x]} | (uint32_t{row[2 * x + 1]} << 8);
                c = 0xFF000000u | (mask_value(v, masks[0]) << 16) | (mask_value(v, masks[1]) << 8) |
                    mask_value(v, masks[2]);
                break;
            }
            case 24: c = 0xFF000000u | (uint32_t{row[3 * x + 2]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x]; break;
            case 32: {
                const uint32_t v = le32(row + 4 * x);
                c = 0xFF000000u | (mask_value(v, masks[0]) << 16) | (mask_value(v, masks[1]) << 8) |
                    mask_value(v, masks[2]);
                break;
            }
            }
            dst[x] = c;
        }
    }
    return out;
}

FitSize FitBitmapSize(int32_t pw, int32_t ph, int32_t cw, int32_t ch) {
    if (pw <= 0 || ph <= 0)
        return {};
    if (cw >= pw && ch >= ph)
        return {pw, ph};
    const double k = std::min(static_cast<double>(ch) / ph, static_cast<double>(cw) / pw);
    return {static_cast<int32_t>(pw * k), static_cast<int32_t>(ph * k)};
}

}  // namespace controls
