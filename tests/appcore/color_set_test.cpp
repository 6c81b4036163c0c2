#include "appcore/color_set.h"

#include <gtest/gtest.h>

#include "appcore/marker_app_settings.h"
#include "temp_dir.h"

using appcore_test::TempDir;

namespace {

// Builds VXGM files byte by byte, little-endian.
class Bytes {
public:
    Bytes& header(int16_t major, int16_t minor, const char* magic = "VXGM") {
        m_b.append(magic, 4);
        i16(major).i16(minor).i32(0).i32(0);
        return *this;
    }
    Bytes& i16(int16_t v) {
        for (int i = 0; i < 2; ++i)
            m_b += static_cast<char>((static_cast<uint16_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& i32(int64_t v) {
        for (int i = 0; i < 4; ++i)
            m_b += static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& colors(int n, uint32_t first) {
        for (int i = 0; i < n; ++i)
            i32(first + static_cast<uint32_t>(i));
        return *this;
    }
    Bytes& name(std::string_view gbk) {
        std::string field(gbk);
        field.resize(40, '\0');
        m_b += field;
        return *this;
    }
    std::string str() const { return m_b; }
    std::string cut(size_t drop) const { return m_b.substr(0, m_b.size() - drop); }

private:
    std::string m_b;
};

// Tests that load a file change the global set colours; put them back.
struct SetColorGuard {
    appcore::SetColorTable saved = g_crSetColors;
    ~SetColorGuard() { g_crSetColors = saved; }
};

CMarkerAppSettings settings_in(const TempDir& dir) {
    return CMarkerAppSettings(appcore::SettingsFiles::in_folder(dir.path));
}

}  // namespace

TEST(ColorSet, RoundTripKeepsEveryColourAndName) {
    std::vector<CColorSetEntry> scheme;
    for (size_t i = 0; i < 17; ++i)
        scheme.push_back({appcore::scheme_color_name(i), 0x10000u + static_cast<uint32_t>(i), {}});
    const std::string long_name(60, 'x');
    std::vector<CColorSetEntry> sizes = {
        {"XL", 0x123456, {{"第一套", 0x000001, {}}, {"second", 0x000002, {}}}},
        {"尺码M", 0xABCDEF, {}},
        {long_name, 0x1, {}},
    };
    std::vector<CColorSetEntry> styles = {{appcore::style_color_name(1), 0xAA, {}},
                                          {appcore::style_color_name(2), 0xBB, {}}};
    appcore::SetColorTable sets = appcore::default_set_colors();
    sets[63] = 0x777777;

    const std::string bytes = appcore::write_color_set(scheme, sizes, styles, sets);
    EXPECT_EQ(bytes.substr(0, 8), std::string("VXGM\x03\x00\x3e\x00", 8));
    auto read = appcore::read_color_set(bytes);
    ASSERT_TRUE(read) << read.status().detail();
    EXPECT_EQ(read->scheme, scheme);
    sizes[2].m_name = std::string(39, 'x');  // the field keeps 39 bytes and its terminator
    EXPECT_EQ(read->sizes, sizes);
    EXPECT_EQ(read->styles, styles);
    EXPECT_EQ(styles[1].m_name, "款式2");
    EXPECT_EQ(read->set_colors, std::vector<uint32_t>(sets.begin(), sets.end()));
}

TEST(ColorSet, NamesAreGbkInFixedFields) {
    const std::string name39(39, 'n');
    const std::string bytes = appcore::write_color_set({}, {{name39, 5, {}}, {"红", 6, {}}}, {}, {});
    const size_t first = 16 + 4 + 4;  // header, N = 0, M
    EXPECT_EQ(bytes.substr(first, 40), name39 + '\0');
    EXPECT_EQ(bytes.substr(first + 48, 40), std::string("\xBA\xEC", 2) + std::string(38, '\0'));
}

TEST(ColorSet, VersionGatesStyleAndSetColours) {
    struct Row { const char* name; int16_t minor; bool styles; bool sets; };
    for (const Row& r : {Row{"1.25 has neither", 25, false, false}, Row{"1.26 has styles", 26, true, false},
                         Row{"2.07 has styles", 107, true, false}, Row{"2.08 has both", 108, true, true}}) {
        SCOPED_TRACE(r.name);
        Bytes b;
        b.header(1, r.minor).i32(16).colors(16, 0x100).i32(0);
        if (r.styles)
            b.i32(2).colors(2, 0x200);
        if (r.sets)
            b.i32(3).colors(3, 0x300);
        auto read = appcore::read_color_set(b.str());
        ASSERT_TRUE(read) << read.status().detail();
        EXPECT_EQ(read->scheme.size(), 16u);
        EXPECT_EQ(read->has_styles, r.styles);
        EXPECT_EQ(read->styles.size(), r.styles ? 2u : 0u);
        EXPECT_EQ(read->has_set_colors, r.sets);
        EXPECT_EQ(read->set_colors.size(), r.sets ? 3u : 0u);
    }
}

TEST(ColorSet, SetColoursBeyondSixtyFourAreSkipped) {
    const std::string bytes = Bytes().header(3, 62).i32(17).colors(17, 0).i32(0).i32(0).i32(70).colors(70, 1000).str();
    auto read = appcore::read_color_set(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->set_colors.size(), 64u);
    EXPECT_EQ(read->set_colors[63], 1063u);
}

TEST(ColorSet, DamagedFilesAreRefusedWhole) {
    const Bytes good = Bytes().header(3, 62).i32(16).colors(16, 0).i32(1).name("S").i32(7).i32(1).name("p").i32(8)
                           .i32(1).i32(9).i32(2).i32(10).i32(11);
    ASSERT_TRUE(appcore::read_color_set(good.str()));
    struct Row { const char* name; std::string bytes; };
    for (const Row& r : {
             Row{"empty", ""},
             Row{"header cut", Bytes().header(3, 62).cut(1)},
             Row{"wrong magic", Bytes().header(3, 62, "VXGN").i32(17).colors(17, 0).i32(0).i32(0).i32(0).str()},
             Row{"fifteen scheme colours", Bytes().header(3, 62).i32(15).colors(15, 0).i32(0).i32(0).i32(0).str()},
             Row{"negative scheme count", Bytes().header(3, 62).i32(-20).str()},
             Row{"scheme colours cut", Bytes().header(3, 62).i32(16).colors(10, 0).str()},
             Row{"size count past the end", Bytes().header(3, 62).i32(16).colors(16, 0).i32(1000000).str()},
             Row{"per-set count past the end",
                 Bytes().header(3, 62).i32(16).colors(16, 0).i32(1).name("S").i32(7).i32(0x7FFFFFFF).str()},
             Row{"style count missing", Bytes().header(3, 62).i32(16).colors(16, 0).i32(0).str()},
             Row{"negative style count", Bytes().header(3, 62).i32(16).colors(16, 0).i32(0).i32(-1).i32(0).str()},
             Row{"set colours cut", good.cut(4)},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(appcore::read_color_set(r.bytes));
    }
}

TEST(ColorSet, LoadAppendsAndFillsTheSetColourTable) {
    SetColorGuard guard;
    TempDir dir;
    dir.write("color.set", Bytes().header(3, 62).i32(17).colors(17, 0x50).i32(1).name("M").i32(9).i32(0)
                               .i32(1).i32(0xEE).i32(2).i32(0xA1).i32(0xA2).str());
    CMarkerAppSettings s = settings_in(dir);
    ASSERT_TRUE(s.LoadColorScheme());
    EXPECT_EQ(s.m_arSchemeColors.size(), 17u);
    EXPECT_EQ(s.m_arSchemeColors[12].m_name, "虚位");
    EXPECT_EQ(s.m_arSchemeColors[12].m_color, 0x50u + 12);
    EXPECT_EQ(s.m_arSizeColors.at(0).m_name, "M");
    EXPECT_EQ(s.m_arStyleColors.at(0).m_name, "款式1");
    EXPECT_EQ(g_crSetColors[0], 0xA1u);
    EXPECT_EQ(g_crSetColors[2], appcore::default_set_colors()[2]);  // not in the file: kept

    ASSERT_TRUE(s.LoadColorScheme());  // a second load without emptying doubles every entry
    EXPECT_EQ(s.m_arSchemeColors.size(), 34u);
    EXPECT_EQ(s.m_arSizeColors.size(), 2u);
}

TEST(ColorSet, MissingOrBadFileStoresNothingAndDefaultsApply) {
    SetColorGuard guard;
    for (const char* content : {static_cast<const char*>(nullptr), "VXGM short"}) {
        SCOPED_TRACE(content ? content : "missing");
        TempDir dir;
        if (content)
            dir.write("color.set", content);
        CMarkerAppSettings s = settings_in(dir);
        EXPECT_FALSE(s.LoadColorScheme());
        EXPECT_TRUE(s.m_arSchemeColors.empty());
        s.SetDefaultColors();
        ASSERT_EQ(s.m_arSchemeColors.size(), 17u);
        EXPECT_EQ(s.m_arSchemeColors[0].m_name, "唛架背景");
        EXPECT_EQ(s.m_arSchemeColors[0].m_color, 0xFFFFFFu);
        EXPECT_EQ(s.m_arSchemeColors[16].m_name, "瑕疵识别填充线");
        EXPECT_EQ(s.m_arSchemeColors[16].m_color, 0xC0C0C0u);
        EXPECT_EQ(g_crSetColors, appcore::default_set_colors());
    }
}

TEST(ColorSet, SaveThenLoadGivesTheSameScheme) {
    SetColorGuard guard;
    TempDir dir;
    CMarkerAppSettings s = settings_in(dir);
    s.SetDefaultColors();
    s.m_arSizeColors = {{"S", 1, {{"a", 2, {}}}}};
    s.m_arStyleColors = {{appcore::style_color_name(1), 3, {}}};
    g_crSetColors[5] = 0x123;
    ASSERT_TRUE(s.SaveColorScheme());
    g_crSetColors = appcore::default_set_colors();

    CMarkerAppSettings again = settings_in(dir);
    ASSERT_TRUE(again.LoadColorScheme());
    EXPECT_EQ(again.m_arSchemeColors, s.m_arSchemeColors);
    EXPECT_EQ(again.m_arSizeColors, s.m_arSizeColors);
    EXPECT_EQ(again.m_arStyleColors, s.m_arStyleColors);
    EXPECT_EQ(g_crSetColors[5], 0x123u);
}

TEST(ToolbarSet, RoundTripAppendsToTheBars) {
    TempDir dir;
    CMarkerAppSettings s = settings_in(dir);
    s.m_arToolbarTools = {{{601, 602}, {}, {-5}, {7, 8, 9}, {}}};
    ASSERT_TRUE(s.SaveToolbarLayout());
    CMarkerAppSettings again = settings_in(dir);
    again.m_arToolbarTools[0] = {1};
    ASSERT_TRUE(again.LoadToolbarLayout());
    EXPECT_EQ(again.m_arToolbarTools[0], (std::vector<int32_t>{1, 601, 602}));
    EXPECT_EQ(again.m_arToolbarTools[2], (std::vector<int32_t>{-5}));
    EXPECT_EQ(again.m_arToolbarTools[3], (std::vector<int32_t>{7, 8, 9}));
}

TEST(ToolbarSet, DamagedFilesChangeNothing) {
    const Bytes good = Bytes().header(1, 0).i32(1).i32(601).i32(0).i32(0).i32(0).i32(2).i32(3).i32(4);
    appcore::ToolbarTools tools;
    ASSERT_TRUE(appcore::read_toolbar_set(good.str(), tools));
    struct Row { const char* name; std::string bytes; };
    for (const Row& r : {Row{"wrong magic", Bytes().header(3, 62, "ABCD").i32(0).i32(0).i32(0).i32(0).i32(0).str()},
                         Row{"last bar cut", good.cut(4)},
                         Row{"count past the end", Bytes().header(3, 62).i32(0x10000000).str()},
                         Row{"negative count", Bytes().header(3, 62).i32(-1).i32(0).i32(0).i32(0).i32(0).str()}}) {
        SCOPED_TRACE(r.name);
        appcore::ToolbarTools t;
        EXPECT_FALSE(appcore::read_toolbar_set(r.bytes, t));
        EXPECT_EQ(t, appcore::ToolbarTools{});
    }
    TempDir dir;
    CMarkerAppSettings s = settings_in(dir);
    EXPECT_FALSE(s.LoadToolbarLayout());  // missing
}
