// Windows bitmaps: which files load, what they decode to, how they fit.
#include <gtest/gtest.h>

#include "bitmap_fixture.h"
#include "controls/core/dib_bitmap.h"

using controls::CDibBitmap;

TEST(DibBitmap, LoadsAndDecodesA24BitFile) {
    CDibBitmap b;
    ASSERT_TRUE(b.LoadBytes(bitmap_fixture::bmp24(3, 2)));
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Picture().info.size(), 40u);
    const auto d = b.Decode();
    ASSERT_EQ(d.pixels.size(), 6u);
    EXPECT_EQ(d.pixels[0], 0xFF000007u);          // (0, 0): top row first
    EXPECT_EQ(d.pixels[1 * 3 + 2], 0xFF020107u);  // (2, 1)
}

TEST(DibBitmap, RefusedFiles) {
    std::string v4 = bitmap_fixture::bmp24(2, 2, 108);
    std::string longer = bitmap_fixture::bmp24(2, 2) + '\0';
    std::string not_bm = bitmap_fixture::bmp24(2, 2);
    not_bm[0] = 'X';
    std::string short_pixels = bitmap_fixture::bmp24(4, 4);
    short_pixels.resize(short_pixels.size() - 1);
    short_pixels[2] = static_cast<char>(short_pixels.size());  // header size follows the file
    std::string offset_past_end = bitmap_fixture::bmp24(2, 2);
    offset_past_end[10] = static_cast<char>(0xFF);
    std::string huge = bitmap_fixture::bmp24(1, 1);
    huge[14 + 4] = 0;
    huge[14 + 6] = 1;  // width 65536
    struct Row {
        const char* name;
        std::string bytes;
    };
    for (const Row& r : {Row{"version 4 header", v4}, Row{"one byte too long", longer}, Row{"not BM", not_bm},
                         Row{"short pixels", short_pixels}, Row{"offset past the end", offset_past_end},
                         Row{"too wide", huge}, Row{"empty", std::string()}}) {
        SCOPED_TRACE(r.name);
        CDibBitmap b;
        ASSERT_TRUE(b.LoadBytes(bitmap_fixture::bmp24(1, 1)));
        EXPECT_FALSE(b.LoadBytes(r.bytes));
        EXPECT_EQ(b.Width(), 1) << "a refused file keeps the previous picture";
    }
}

TEST(DibBitmap, CreateFromMemoryChecksThePixelLength) {
    const std::string file = bitmap_fixture::bmp24(5, 3);
    const std::string info = file.substr(14, 40);
    const std::string pixels = file.substr(54);
    CDibBitmap b;
    EXPECT_TRUE(b.CreateFromMemory(info, pixels));
    EXPECT_FALSE(CDibBitmap{}.CreateFromMemory(info, pixels.substr(0, pixels.size() - 1)));
}

TEST(DibBitmap, PaletteAndBitFieldLayouts) {
    // 1 bit, 9 x 1, palette black and white: pixels 1 0 1 0 ...
    std::string info;
    bitmap_fixture::le(info, 40, 4);
    bitmap_fixture::le(info, 9, 4);
    bitmap_fixture::le(info, 1, 4);
    bitmap_fixture::le(info, 1, 2);
    bitmap_fixture::le(info, 1, 2);
    for (int i = 0; i < 6; ++i)
        bitmap_fixture::le(info, 0, 4);
    bitmap_fixture::le(info, 0x000000, 4);
    bitmap_fixture::le(info, 0xFFFFFF, 4);
    CDibBitmap b;
    ASSERT_TRUE(b.CreateFromMemory(info, std::string("\xAA\x80\0\0", 4)));
    const auto d = b.Decode();
    EXPECT_EQ(d.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(d.pixels[1], 0xFF000000u);
    EXPECT_EQ(d.pixels[8], 0xFFFFFFFFu);

    // 16 bits with 5-6-5 masks, one pure green pixel.
    std::string fields;
    bitmap_fixture::le(fields, 40, 4);
    bitmap_fixture::le(fields, 1, 4);
    bitmap_fixture::le(fields, 1, 4);
    bitmap_fixture::le(fields, 1, 2);
    bitmap_fixture::le(fields, 16, 2);
    bitmap_fixture::le(fields, 3, 4);
    for (int i = 0; i < 5; ++i)
        bitmap_fixture::le(fields, 0, 4);
    bitmap_fixture::le(fields, 0xF800, 4);
    bitmap_fixture::le(fields, 0x07E0, 4);
    bitmap_fixture::le(fields, 0x001F, 4);
    ASSERT_TRUE(b.CreateFromMemory(fields, std::string("\xE0\x07\0\0", 4)));
    EXPECT_EQ(b.Decode().pixels[0], 0xFF00FF00u);
    EXPECT_FALSE(b.CreateFromMemory(fields.substr(0, 44), std::string("\xE0\x07\0\0", 4))) << "masks missing";
}

TEST(DibBitmap, FitToArea) {
    struct Row {
        int32_t pw, ph, cw, ch, w, h;
    };
    for (const Row& r : {Row{800, 400, 400, 300, 400, 200}, Row{100, 50, 400, 300, 100, 50},
                         Row{400, 300, 400, 300, 400, 300}, Row{401, 300, 400, 300, 400, 299},
                         Row{0, 10, 400, 300, 0, 0}}) {
        const auto s = controls::FitBitmapSize(r.pw, r.ph, r.cw, r.ch);
        EXPECT_EQ(s.width, r.w) << r.pw << "x" << r.ph;
        EXPECT_EQ(s.height, r.h) << r.pw << "x" << r.ph;
    }
}
