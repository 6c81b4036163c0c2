#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"

using platform::IniFile;

namespace {

IniFile parsed(std::string_view text) {
    IniFile ini;
    ini.parse(text);
    return ini;
}

const char* const kProfile =
    "; settings\r\n"
    "[Other]\r\n"
    "ComboWidth=120\r\n"
    "combowidth=999\r\n"
    "Name = \"quoted value\" \r\n"
    "Formula=a=b+c\r\n"
    "Empty=\r\n"
    "Hex=0x1F\r\n"
    "Junk=12abc\r\n"
    "Neg=-3\r\n"
    "Word=abc\r\n"
    "Spaced=  42  \r\n"
    "[other]\r\n"
    "ComboWidth=5\r\n"
    "Second=only here\r\n"
    "[Unit]\r\n"
    "Length=3\r\n";

}  // namespace

TEST(IniFile, ReadsWithWin32Semantics) {
    const IniFile ini = parsed(kProfile);
    struct Row { const char* name; const char* section; const char* key; const char* want; };
    for (const Row& r : {
             Row{"first key wins", "Other", "ComboWidth", "120"},
             Row{"section case-insensitive", "OTHER", "combowidth", "120"},
             Row{"quotes and blanks stripped", "Other", "Name", "quoted value"},
             Row{"equals sign kept in value", "Other", "Formula", "a=b+c"},
             Row{"empty value", "Other", "Empty", ""},
             Row{"duplicate section not searched", "Other", "Second", "<def>"},
             Row{"missing key", "Other", "Nothing", "<def>"},
             Row{"missing section", "Nowhere", "Length", "<def>"},
             Row{"other section", "unit", "LENGTH", "3"},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ini.get_string(r.section, r.key, "<def>"), r.want);
    }
}

TEST(IniFile, ParsesIntegersLikeGetPrivateProfileInt) {
    const IniFile ini = parsed(kProfile);
    struct Row { const char* key; int def; int want; };
    for (const Row& r : {Row{"ComboWidth", 7, 120}, Row{"Junk", 7, 12}, Row{"Neg", 7, -3},
                         Row{"Empty", 7, 7}, Row{"Word", 7, 0}, Row{"Hex", 7, 31},
                         Row{"Spaced", 7, 42}, Row{"Missing", -1, -1}}) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(ini.get_int("Other", r.key, r.def), r.want);
    }
    EXPECT_EQ(platform::parse_profile_int("+-5"), -5);
    EXPECT_EQ(platform::parse_profile_int("0b101"), 5);
    EXPECT_EQ(platform::parse_profile_int("4294967295"), -1);  // wraps like the 32-bit original
    EXPECT_EQ(platform::parse_profile_int("   "), std::nullopt);
}

TEST(IniFile, ParsesDoublesWithoutLocale) {
    const IniFile ini = parsed("[A]\nx=1.5\ny=abc\nz=-2e2\n");
    EXPECT_DOUBLE_EQ(ini.get_double("A", "x", 9), 1.5);
    EXPECT_DOUBLE_EQ(ini.get_double("A", "y", 9), 0.0);
    EXPECT_DOUBLE_EQ(ini.get_double("A", "z", 9), -200.0);
    EXPECT_DOUBLE_EQ(ini.get_double("A", "w", 9), 9.0);
}

TEST(IniFile, WritesKeepCommentsAndOrder) {
    IniFile ini = parsed("; keep me\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    ini.write_int("a", "X", 10);        // existing key, other case: replaced in place
    ini.write_string("A", "new", "v");  // new key: end of its section, before the blank line
    ini.write_double("C", "MoveStep", 100);
    ini.delete_key("B", "z");
    EXPECT_EQ(ini.to_text(),
              "; keep me\r\n[A]\r\nx=10\r\ny=2\r\nnew=v\r\n\r\n[B]\r\n[C]\r\nMoveStep=100.000000\r\n");
    ini.delete_section("b");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(ini.keys("A"), (std::vector<std::string>{"x", "y", "new"}));
}

TEST(IniFile, ReadsGbkFileAndSavesUtf8) {
    const auto dir = std::filesystem::temp_directory_path() / "vx_ini_test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "gbk.ini";
    {
        // [单位] / 名=毫米 in GBK
        std::ofstream out(path, std::ios::binary);
        out << "[\xB5\xA5\xCE\xBB]\r\n\xC3\xFB=\xBA\xC1\xC3\xD7\r\n";
    }
    IniFile ini(path);
    EXPECT_EQ(ini.get_string("单位", "名"), "毫米");
    ini.write_string("单位", "名", "米");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(*platform::read_file(path), "[单位]\r\n名=米\r\n");
    EXPECT_EQ(IniFile(dir / "missing.ini").get_int("A", "b", 5), 5);
    std::filesystem::remove_all(dir);
}
