#include "styleio/picture_block.h"

#include <cstdlib>

#include "platform/zip_memory.h"

namespace styleio::detail {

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
    const auto pixels = platform::unzip_first_entry_from_memory(in.take(static_cast<size_t>(packed)), bytes);
    if (!pixels || pixels->size() != bytes)
        ctx.damaged("picture block that does not unpack");
    picture.m_pixels.assign(pixels->begin(), pixels->end());
}

}  // namespace styleio::detail
