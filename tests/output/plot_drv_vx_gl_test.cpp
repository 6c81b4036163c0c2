#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver_rig.h"
#include "output/drivers/plot_drv_vx_gl.h"
#include "platform/zip_memory.h"
#include "vx_gl_decoder.h"

namespace vx = output::vx_gl;

namespace {

std::vector<std::uint8_t> opcodes(const VxGlFile& f) {
    std::vector<std::uint8_t> ops;
    for (const VxGlRecord& r : f.records)
        ops.push_back(r.opcode);
    return ops;
}

}  // namespace

TEST(VxGlDriver, OnePagePlotDecodes) {
    DriverRig rig("HPGL_VX_GL");
    rig->BeginPlot(8000, 6000, 1);
    rig->SelectPen(1, 0, 0.35, 3.0);
    rig->MoveTo(400, 400);
    rig->LineTo(2000, -400);
    rig->AddPoint(10, 20, 2, 99, -12.345);
    rig->EndPage();
    const std::string bytes = rig.take();
    ASSERT_EQ((bytes.size() - vx::kHeaderSize) % vx::kBlockSize, 0u);
    const VxGlFile f = decode_vx_gl(bytes);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.headers, 1);
    EXPECT_EQ(opcodes(f), (std::vector<std::uint8_t>{vx::kBeginPage, vx::kPen, vx::kLineType, vx::kMove, vx::kDraw,
                                                     vx::kPoint, vx::kEndPage}));
    EXPECT_EQ(f.records[1].byte, 1);
    EXPECT_EQ(f.records[2].byte, 0);
    EXPECT_EQ(f.records[4].ints, (std::vector<std::int32_t>{2000, -400}));
    EXPECT_EQ(f.records[5].ints, (std::vector<std::int32_t>{10, 20, 2, -1235}));
    // The last payload ends with End page and zeros.
    const std::size_t end = f.stream.find_last_not_of('\0');
    EXPECT_EQ(static_cast<std::uint8_t>(f.stream[end]), vx::kEndPage);
    EXPECT_EQ(f.first_span, (std::vector<bool>{true}));
}

TEST(VxGlDriver, PenRecords) {
    DriverRig rig("HPGL_VX_GL");
    auto* d = static_cast<CPlotDrv_HPGL_VX_GL*>(rig.driver.get());
    rig->BeginPlot(8000, 6000, 1);
    rig->SelectPen(7, 2, 0.35, 3.0);
    rig->SelectPen(7, 2, 0.35, 3.0);  // nothing new
    rig->SetPen(1, 3, 0.35, 3.0);
    rig->SetPen(1, 1, 0.35, 3.0);  // current pen 4, line type 0: nothing
    EXPECT_EQ(rig->pen_set(), 1);
    rig->SetPenAgain(1, 2, 0.35, 3.0);
    rig->BeginPage(8000, 6000, 1);  // Pen 1, but the current pen stays unset
    rig->SelectPen(1, 0, 0.35, 3.0);
    rig->EndPage();
    d->FlushBlocks();
    const VxGlFile f = decode_vx_gl(rig.take());
    ASSERT_TRUE(f.ok) << f.error;
    std::vector<std::pair<int, int>> pens;  // (opcode, byte)
    for (const VxGlRecord& r : f.records)
        if (r.opcode == vx::kPen || r.opcode == vx::kLineType)
            pens.emplace_back(r.opcode, r.byte);
    const std::vector<std::pair<int, int>> want{{vx::kPen, 1}, {vx::kLineType, 2}, {vx::kPen, 4}, {vx::kLineType, 3},
                                                {vx::kPen, 3}, {vx::kLineType, 2}, {vx::kPen, 1}, {vx::kPen, 1},
                                                {vx::kLineType, 0}};
    EXPECT_EQ(pens, want);
}

TEST(VxGlDriver, PaddingAndSpans) {
    // Begin page (1) + 50 moves (9 each) + End page (1) = 452 bytes: not a
    // multiple of 252, padded to 504.
    DriverRig rig("HPGL_VX_GL");
    rig->BeginPlot(8000, 6000, 1);
    for (int i = 0; i < 50; ++i)
        rig->MoveTo(i, i);
    rig->EndPage();
    rig->BeginPlot(8000, 6000, 1);  // a second row of tiles: header again
    rig->MoveTo(1, 1);
    rig->EndPage();
    const VxGlFile f = decode_vx_gl(rig.take());
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.headers, 2);
    EXPECT_EQ(f.first_span, (std::vector<bool>{true, false, false}));

}

TEST(VxGlDriver, ExactPayloadAddsAZeroBlock) {
    DriverRig rig("HPGL_VX_GL");
    rig->BeginPlot(8000, 6000, 1);  // Begin page: 1 byte
    for (int i = 0; i < 27; ++i)    // 243 bytes
        rig->MoveTo(i, i);
    rig->AddPoint(0, 0, 0, 0, 0.0);  // 17 bytes: 261 in all, one block out, 9 pending
    for (int i = 0; i < 26; ++i)     // 234 bytes: 243 pending
        rig->LineTo(i, i);
    rig->SelectPen(1, 0, 0.35, 3.0);  // 4 bytes: 247
    rig->SelectPen(2, 3, 0.35, 3.0);  // 4 bytes: 251
    rig->EndPage();                   // 252: a full payload, then all zeros
    const std::string bytes = rig.take();
    EXPECT_EQ(bytes.size(), vx::kHeaderSize + 3 * vx::kBlockSize);
    const VxGlFile f = decode_vx_gl(bytes);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.stream.substr(504), std::string(252, '\0'));
    EXPECT_EQ(static_cast<std::uint8_t>(f.stream[503]), vx::kEndPage);
}

TEST(VxGlDriver, EndPlotKeepsThePartialPayloadPending) {
    DriverRig rig("HPGL_VX_GL");
    rig->BeginPlot(8000, 6000, 1);
    rig->MoveTo(1, 2);
    rig->EndPlot();
    EXPECT_EQ(rig.take().size(), vx::kHeaderSize);
    rig->BeginPage(8000, 6000, 1);
    rig->LineTo(3, 4);
    rig->EndPage();
    const std::string rest = rig.take();
    EXPECT_EQ(rest.size(), vx::kBlockSize);
    std::string header(reinterpret_cast<const char*>(vx::kMagic), 3);
    const VxGlFile f = decode_vx_gl(header + vx::kTitle + rest);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(opcodes(f), (std::vector<std::uint8_t>{vx::kBeginPage, vx::kMove, vx::kEndPage, vx::kBeginPage, vx::kPen,
                                                     vx::kMove, vx::kDraw, vx::kEndPage}));
}

TEST(VxGlDriver, LargeIncompressibleRasterOverSeveralPages) {
    constexpr int width = 1280;
    constexpr int height = 1024;  // 5 MB of ARGB
    std::vector<std::uint8_t> pixels(std::size_t(width) * 4 * height);
    std::mt19937 rng(7);
    for (auto& p : pixels)
        p = static_cast<std::uint8_t>(rng());
    output::PlotImage image;
    image.corners = {CPoint{0, 0}, CPoint{100, 0}, CPoint{100, 80}, CPoint{0, 80}};
    image.flag = 1;
    image.colour = 0x123456;
    image.width = width;
    image.height = height;
    image.stride = width * 4;
    image.pixel_format = vx::kPixelFormatArgb32;
    image.pixels = pixels.data();

    DriverRig rig("HPGL_VX_GL", 0, 1);
    rig->BeginPlot(8000, 6000, 1);
    rig->MoveTo(5, 5);
    rig->PutImage(image);
    rig->LineTo(6, 6);
    rig->EndPage();
    rig->BeginPlot(8000, 6000, 1);
    rig->MoveTo(7, 7);
    rig->EndPage();
    EXPECT_TRUE(rig->status());
    const VxGlFile f = decode_vx_gl(rig.take());
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(opcodes(f), (std::vector<std::uint8_t>{vx::kBeginPage, vx::kMove, vx::kRaster, vx::kDraw, vx::kEndPage,
                                                     vx::kBeginPage, vx::kMove, vx::kEndPage}));
    const VxGlRecord& raster = f.records[2];
    EXPECT_EQ(raster.ints, (std::vector<std::int32_t>{0, 0, 100, 0, 100, 80, 0, 80, 1, 0x123456, width, height,
                                                      width * 4, vx::kPixelFormatArgb32,
                                                      static_cast<std::int32_t>(raster.archive.size())}));
    const auto unpacked = platform::unzip_first_entry_from_memory(raster.archive);
    ASSERT_TRUE(unpacked);
    EXPECT_TRUE(*unpacked == std::string(pixels.begin(), pixels.end()));
}

TEST(VxGlDriver, RasterTooLargeForTheRecordIsRefused) {
    static const std::uint8_t pixel[4] = {};
    output::PlotImage image;
    image.width = 1 << 20;
    image.height = 1 << 16;
    image.stride = 1 << 16;  // 2^32 bytes: more than the length field holds
    image.pixels = pixel;
    DriverRig rig("HPGL_VX_GL");
    rig->BeginPlot(8000, 6000, 1);
    rig.take();
    rig->PutImage(image);
    EXPECT_FALSE(rig->status());
    EXPECT_EQ(rig->status().message_id(), output::kMsgPictureNotPlotted);
    rig->EndPage();
    const VxGlFile f = decode_vx_gl(std::string(reinterpret_cast<const char*>(vx::kMagic), 3) + vx::kTitle +
                                    rig.take());
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(opcodes(f), (std::vector<std::uint8_t>{vx::kBeginPage, vx::kEndPage}));

    image.height = -1;
    DriverRig negative("HPGL_VX_GL");
    negative->PutImage(image);
    EXPECT_FALSE(negative->status());
}
