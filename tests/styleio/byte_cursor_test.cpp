#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appcore/marker_app_settings.h"
#include "style_bytes.h"
#include "styleio/byte_cursor.h"
#include "styleio/style_reader.h"

using namespace style_test;
using styleio::ByteCursor;
using styleio::ReadPastEnd;

TEST(ByteCursor, ArchiveStringPrefixes) {
    const std::string zhong_gbk = "\xD6\xD0";
    const std::string zhong_utf8 = "\xE4\xB8\xAD";
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
    };
    ByteWriter long16, long32, utf16, utf16_long, surrogate;
    long16.u8(255).u16(300).raw(std::string(300, 'a'));
    long32.u8(255).u16(0xFFFF).u32(70000).raw(std::string(70000, 'b'));
    utf16.u8(255).u16(0xFFFE).u8(2).u16(0x4E2D).u16('A');
    utf16_long.u8(255).u16(0xFFFE).u8(255).u16(3).u16('x').u16('y').u16(0xD800);
    surrogate.u8(255).u16(0xFFFE).u8(2).u16(0xD83D).u16(0xDE00);
    const std::vector<Row> rows = {
        {"empty", std::string(1, '\0'), ""},
        {"one-byte length, GBK", std::string(1, '\2') + zhong_gbk, zhong_utf8},
        {"254 bytes", std::string(1, '\xFE') + std::string(254, 'c'), std::string(254, 'c')},
        {"16-bit length", long16.bytes(), std::string(300, 'a')},
        {"32-bit length", long32.bytes(), std::string(70000, 'b')},
        {"UTF-16", utf16.bytes(), zhong_utf8 + "A"},
        {"UTF-16, unpaired surrogate", utf16_long.bytes(), "xy\xEF\xBF\xBD"},
        {"UTF-16, surrogate pair", surrogate.bytes(), "\xF0\x9F\x98\x80"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string bytes = r.bytes + "!";
        ByteCursor in(bytes);
        EXPECT_EQ(in.archive_string(), r.text);
        EXPECT_EQ(in.left(), 1u);
    }
}

TEST(ByteCursor, EveryReadPastTheEndThrows) {
    struct Row {
        const char* name;
        std::string bytes;
        std::function<void(ByteCursor&)> read;
    };
    const std::vector<Row> rows = {
        {"short string", std::string("\x05" "abc"), [](ByteCursor& in) { in.archive_string(); }},
        {"UTF-16 string longer than the file", std::string("\xFF\xFE\xFF\x10", 4) + "ab",
         [](ByteCursor& in) { in.archive_string(); }},
        {"int text", std::string("\x09\0\0\0abc", 7), [](ByteCursor& in) { in.int_text(); }},
        {"negative int text", std::string("\xFF\xFF\xFF\xFF", 4), [](ByteCursor& in) { in.int_text(); }},
        {"count past the end", std::string("\x03\0\0\0", 4) + std::string(8, '\0'), [](ByteCursor& in) { in.count(4); }},
        {"negative count", std::string("\xFF\xFF\xFF\xFF", 4), [](ByteCursor& in) { in.count(0); }},
        {"double", std::string(7, '\0'), [](ByteCursor& in) { in.f64(); }},
        {"seek past the end", std::string(4, '\0'), [](ByteCursor& in) { in.seek(5); }},
        {"coordinate out of range", std::string("\0\0\0\x20", 4), [](ByteCursor& in) { in.coord(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ByteCursor in(r.bytes);
        EXPECT_THROW(r.read(in), ReadPastEnd);
    }
    const std::string two = std::string("\x02\0\0\0", 4) + std::string(8, '\0');
    ByteCursor fits(two);
    EXPECT_EQ(fits.count(4), 2);
}

TEST(ByteCursor, LittleEndianValues) {
    ByteWriter w;
    w.i32(-2).u16(0xBEEF).f64(-1.25).pt(-7, 9);
    ByteCursor in(w.bytes());
    EXPECT_EQ(in.i32(), -2);
    EXPECT_EQ(in.u16(), 0xBEEF);
    EXPECT_EQ(in.f64(), -1.25);
    EXPECT_EQ(in.point(), CPoint(-7, 9));
    EXPECT_EQ(in.left(), 0u);
}

TEST(StyleReader, FilesAndImportedStyles) {
    auto missing = styleio::read_style_file("/nonexistent/dir/x.vxs", options());
    ASSERT_FALSE(missing);

    const auto dir = std::filesystem::temp_directory_path() / "styleio_reader_test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "front.vxs";
    LetterHeader h;
    LetterPiece p;
    p.groups = {{outline_record(150, rect(0, 0, 10, 10)), outline_record(150, rect(0, 0, 10, 10))}};
    {
        std::ofstream out(path, std::ios::binary);
        out << letter_file(styleio::kMagicVXSE, h, {p});
    }
    styleio::ReadOptions o;
    o.stamp_file_time = true;
    auto style = styleio::read_style_file(path, o);
    ASSERT_TRUE(style) << style.status().detail();
    EXPECT_NE((*style)->m_modified_time, 0);
    EXPECT_EQ((*style)->m_strInfo.rfind("front.vxs", 0), 0u);
    EXPECT_TRUE(styleio::is_consistent(**style));
    EXPECT_FALSE(styleio::StampFileTime(**style, dir / "gone.vxs"));
    std::filesystem::remove_all(dir);

    CStyle imported;
    styleio::init_for_import(imported, {"S", "M", "L"});
    EXPECT_EQ(imported.m_nMagic, 0);
    EXPECT_EQ(imported.m_version, 100);
    EXPECT_EQ(imported.m_header_h, 1);
    EXPECT_EQ(imported.m_nStyleId, -1);
    EXPECT_EQ(imported.m_style_id_value, -1);
    EXPECT_EQ(imported.m_nResolution, 100);
    EXPECT_EQ(imported.m_arSizeNames, (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(imported.m_arSets, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(imported.m_arReverseSets, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(imported.m_arStripeMarks.size(), 3u);
    EXPECT_EQ(imported.m_arStripeGroups.size(), 3u);
    EXPECT_NE(imported.m_modified_time, 0);
}

TEST(StyleReader, OptionsComeFromThePreferences) {
    CMarkerAppSettings settings;
    settings.Other.InitSizeCount = 4;
    settings.Preferences.AddPieceNumToComment = 1;
    settings.Preferences.LoadBuffer = 1;
    settings.Preferences.LoadPttnBuffer = 150.7;
    settings.Preferences.bSymmetricPttnToSymmetricCutterOnReading = 1;
    settings.Preferences.ReadBMPData = 1;
    settings.Preferences.ButtonRadius = 11;
    settings.Preferences.NotchLength = 22;
    settings.Preferences.NotchWidth = 33;
    const styleio::ReadOptions o = styleio::options_from_settings(settings);
    EXPECT_EQ(o.init_size_count, 4);
    EXPECT_TRUE(o.add_counts_to_description);
    EXPECT_TRUE(o.load_last_buffer);
    EXPECT_EQ(o.last_buffer, 150.7);
    EXPECT_TRUE(o.symmetric_cut);
    EXPECT_TRUE(o.read_pictures);
    EXPECT_EQ(o.button_radius, 11);
    EXPECT_EQ(o.notch_length, 22);
    EXPECT_EQ(o.notch_width, 33);
    EXPECT_EQ(o.plan_state, -1);
}
