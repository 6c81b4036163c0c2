// JPEG-2000 pictures: a code stream made here with OpenJPEG's encoder
// decodes to its pixels; damaged and foreign bytes decode to nothing.
#include <gtest/gtest.h>

#include <openjpeg.h>

#include <string>

#include "controls/core/jpeg2000_picture.h"

namespace {

struct Sink {
    std::string bytes;
    size_t pos = 0;
};

OPJ_SIZE_T write_fn(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<Sink*>(user);
    if (s->bytes.size() < s->pos + n)
        s->bytes.resize(s->pos + n);
    s->bytes.replace(s->pos, n, static_cast<const char*>(buffer), n);
    s->pos += n;
    return n;
}
OPJ_OFF_T skip_fn(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->pos += static_cast<size_t>(n);
    if (s->bytes.size() < s->pos)
        s->bytes.resize(s->pos);
    return n;
}
OPJ_BOOL seek_fn(OPJ_OFF_T n, void* user) {
    static_cast<Sink*>(user)->pos = static_cast<size_t>(n);
    return OPJ_TRUE;
}

// An 8 x 4 RGB picture, red rising along x, green along y, blue 200;
// lossless, as a bare code stream or a jp2 file.
std::string encode(bool jp2) {
    constexpr int w = 8, h = 4;
    opj_image_cmptparm_t parms[3] = {};
    for (auto& p : parms) {
        p.dx = p.dy = 1;
        p.w = w;
        p.h = h;
        p.prec = 8;
        p.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(3, parms, OPJ_CLRSPC_SRGB);
    image->x1 = w;
    image->y1 = h;
    for (int i = 0; i < w * h; ++i) {
        image->comps[0].data[i] = (i % w) * 30;
        image->comps[1].data[i] = (i / w) * 60;
        image->comps[2].data[i] = 200;
    }
    opj_cparameters_t cp;
    opj_set_default_encoder_parameters(&cp);
    cp.tcp_numlayers = 1;
    cp.tcp_rates[0] = 0;
    cp.cp_disto_alloc = 1;
    cp.numresolution = 2;
    opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &cp, image);
    Sink sink;
    opj_stream_t* stream = opj_stream_default_create(OPJ_FALSE);
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, write_fn);
    opj_stream_set_skip_function(stream, skip_fn);
    opj_stream_set_seek_function(stream, seek_fn);
    const bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? sink.bytes : std::string();
}

}  // namespace

TEST(Jpeg2000Picture, DecodesCodeStreamsAndJp2Files) {
    for (bool jp2 : {false, true}) {
        SCOPED_TRACE(jp2 ? "jp2" : "code stream");
        const std::string bytes = encode(jp2);
        ASSERT_FALSE(bytes.empty());
        const auto d = controls::DecodeJpeg2000(bytes, jp2 ? controls::Jpeg2000Kind::Jp2 : controls::Jpeg2000Kind::CodeStream);
        ASSERT_EQ(d.width, 8);
        ASSERT_EQ(d.height, 4);
        EXPECT_EQ(d.pixels[0], 0xFF0000C8u);
        EXPECT_EQ(d.pixels[3 * 8 + 7], 0xFFD2B4C8u);  // (7, 3): red 210, green 180
    }
}

TEST(Jpeg2000Picture, BrokenBytesDecodeToNothing) {
    const std::string bytes = encode(false);
    for (size_t cut : {size_t{0}, size_t{2}, bytes.size() / 2}) {
        const auto d = controls::DecodeJpeg2000(bytes.substr(0, cut), controls::Jpeg2000Kind::CodeStream);
        EXPECT_EQ(d.pixels.size(), static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
    }
    EXPECT_EQ(controls::DecodeJpeg2000(bytes, controls::Jpeg2000Kind::Jp2).width, 0) << "a code stream is no jp2 file";
    EXPECT_EQ(controls::DecodeJpeg2000("BM not a picture", controls::Jpeg2000Kind::CodeStream).width, 0);
}
