#include "controls/core/jpeg2000_picture.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace controls {

namespace {

struct MemoryStream {
    std::string_view bytes;
    size_t pos = 0;
};

OPJ_SIZE_T read_fn(void* buffer, OPJ_SIZE_T size, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    const size_t left = s->bytes.size() - s->pos;
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const size_t n = std::min<size_t>(size, left);
    std::memcpy(buffer, s->bytes.data() + s->pos, n);
    s->pos += n;
    return n;
}

OPJ_OFF_T skip_fn(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    if (n < 0)
        return -1;
    const size_t step = std::min<size_t>(static_cast<size_t>(n), s->bytes.size() - s->pos);
    s->pos += step;
    return static_cast<OPJ_OFF_T>(step);
}

OPJ_BOOL seek_fn(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<MemoryStream*>(user);
    if (n < 0 || static_cast<uint64_t>(n) > s->bytes.size())
        return OPJ_FALSE;
    s->pos = static_cast<size_t>(n);
    return OPJ_TRUE;
}

void quiet(const char*, void*) {}

struct CodecFree {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamFree {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageFree {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

uint8_t to8(int32_t sample, uint32_t precision, bool sgnd) {
    int64_t v = sample;
    if (sgnd)
        v += int64_t{1} << (precision - 1);
    if (precision > 8)
        v >>= (precision - 8);
    else if (precision < 8)
        v *= int64_t{1} << (8 - precision);
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

}  // namespace

DecodedBitmap DecodeJpeg2000(std::string_view bytes, Jpeg2000Kind kind) {
    DecodedBitmap out;
    MemoryStream ms{bytes, 0};
    std::unique_ptr<opj_codec_t, CodecFree> codec(opj_create_decompress(kind == Jpeg2000Kind::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec)
        return out;
    opj_set_info_handler(codec.get(), quiet, nullptr);
    opj_set_warning_handler(codec.get(), quiet, nullptr);
    opj_set_error_handler(codec.get(), quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(codec.get(), &params))
        return out;
    std::unique_ptr<opj_stream_t, StreamFree> stream(opj_stream_create(64 * 1024, OPJ_TRUE));
    if (!stream)
        return out;
    opj_stream_set_user_data(stream.get(), &ms, nullptr);
    opj_stream_set_user_data_length(stream.get(), bytes.size());
    opj_stream_set_read_function(stream.get(), read_fn);
    opj_stream_set_skip_function(stream.get(), skip_fn);
    opj_stream_set_seek_function(stream.get(), seek_fn);

    opj_image_t* raw = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &raw))
        return out;
    std::unique_ptr<opj_image_t, ImageFree> image(raw);
    const int64_t w = int64_t{image->x1} - image->x0;
    const int64_t h = int64_t{image->y1} - image->y0;
    if (w <= 0 || h <= 0 || w > CDibBitmap::kMaxSide || h > CDibBitmap::kMaxSide || w * h > CDibBitmap::kMaxPixels ||
        image->numcomps == 0 || image->numcomps > 4)
        return out;
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return out;
    const opj_image_comp_t* comps = image->comps;
    for (uint32_t c = 0; c < image->numcomps; ++c)
        if (!comps[c].data || comps[c].w != comps[0].w || comps[c].h != comps[0].h || comps[c].prec == 0 ||
            comps[c].prec > 31)
            return out;
    const uint32_t cw = comps[0].w;
    const uint32_t ch = comps[0].h;
    if (cw == 0 || ch == 0 || cw > CDibBitmap::kMaxSide || ch > CDibBitmap::kMaxSide)
        return out;
    out.width = static_cast<int32_t>(cw);
    out.height = static_cast<int32_t>(ch);
    out.pixels.resize(size_t{cw} * ch);
    const bool colour = image->numcomps >= 3;
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const auto v = [&](uint32_t c) { return to8(comps[c].data[i], comps[c].prec, comps[c].sgnd != 0); };
        const uint8_t r = v(0);
        const uint8_t g = colour ? v(1) : r;
        const uint8_t b = colour ? v(2) : r;
        const uint8_t a = image->numcomps == 4 || image->numcomps == 2 ? v(image->numcomps - 1) : 255;
        out.pixels[i] = (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    }
    return out;
}

}  // namespace controls
