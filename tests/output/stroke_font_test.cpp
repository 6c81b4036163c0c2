#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/driver_factory.h"
#include "output/plot_job.h"
#include "output/stroke_font.h"
#include "output/test_support.h"
#include "platform/codepage.h"
#include "platform/files.h"

using namespace output;

namespace {

void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

struct Glyph {
    unsigned code;
    unsigned width;  // single-byte fonts only
    std::string program;
};

std::string single_font(unsigned above, unsigned below, unsigned gap, const std::vector<Glyph>& glyphs) {
    std::string s;
    put16(s, above);
    put16(s, below);
    put16(s, gap);
    put32(s, static_cast<uint32_t>(glyphs.size()));
    uint32_t offset = static_cast<uint32_t>(10 + 10 * glyphs.size());
    std::string programs;
    for (const Glyph& g : glyphs) {
        put16(s, g.code);
        put16(s, static_cast<unsigned>(g.program.size()));
        put16(s, g.width);
        put32(s, offset);
        offset += static_cast<uint32_t>(g.program.size());
        programs += g.program;
    }
    return s + programs;
}

std::string double_font(unsigned width, unsigned height, const std::vector<Glyph>& glyphs) {
    std::string s;
    put16(s, width);
    put16(s, height);
    put32(s, static_cast<uint32_t>(glyphs.size()));
    uint32_t offset = static_cast<uint32_t>(8 + 8 * glyphs.size());
    std::string programs;
    for (const Glyph& g : glyphs) {
        put16(s, g.code);
        put16(s, static_cast<unsigned>(g.program.size()));
        put32(s, offset);
        offset += static_cast<uint32_t>(g.program.size());
        programs += g.program;
    }
    return s + programs;
}

// Blocks are a name, a zero byte and the program.
std::string thai_font(const std::vector<Glyph>& glyphs) {
    std::string s(28, '\0');
    put16(s, static_cast<unsigned>(glyphs.size()));
    std::string blocks;
    for (const Glyph& g : glyphs) {
        const std::string block = "g" + std::string(1, '\0') + g.program;
        put16(s, g.code);
        put16(s, static_cast<unsigned>(block.size()));
        blocks += block;
    }
    return s + blocks;
}

// above 3 + below 1, cells 4 wide and 10 high: G = 40. 'A' is a stroke of
// 10 font units and 3 wide; the GB code B0A1 a stroke of 8 units.
StrokeFonts fonts() {
    StrokeFonts f;
    EXPECT_TRUE(ParseSingleFont(single_font(3, 1, 1, {{'A', 3, "\x10"}, {'B', 2, "\x01\x12"}, {0xB0, 1, "\x14"}}), &f));
    EXPECT_TRUE(ParseDoubleFont(double_font(4, 10, {{0xB0A1, 0, "\x20"}, {0xB0A3, 0, ""}}), &f));
    EXPECT_TRUE(ParseThaiFont(thai_font({{0x64, 0, "\x10"}, {0x62, 0, "\x14"}, {0x4E, 0, "\x10"}, {0x67, 0, "\x10"}}),
                              &f));
    return f;
}

struct Log : PenPath {
    std::string ops;
    void add(const std::string& s) { ops += (ops.empty() ? "" : " ") + s; }
    void MoveTo(int x, int y) override { add("M" + std::to_string(x) + "," + std::to_string(y)); }
    void LineTo(int x, int y) override { add("L" + std::to_string(x) + "," + std::to_string(y)); }
    void Arc(int, int, int, int, CPoint, CPoint) override { add("A"); }
};

std::string draw(std::string_view text, double angle = 0, bool thai = false, int height = 40) {
    const StrokeFonts f = fonts();
    Log log;
    const TextPlacement at{0, 0, height, angle};
    if (thai)
        DrawThaiStrokeText(f, at, text, log);
    else
        DrawStrokeText(f, at, text, log);
    return log.ops;
}

}  // namespace

TEST(StrokeFont, IndexSearch) {
    StrokeFonts f;
    std::vector<Glyph> glyphs;
    for (unsigned c = 10; c < 50; c += 3)
        glyphs.push_back({c, 1, "\x10"});
    glyphs.push_back({60, 1, ""});  // no program: not found
    ASSERT_TRUE(ParseSingleFont(single_font(1, 1, 0, glyphs), &f));
    for (size_t i = 0; i + 1 < glyphs.size(); ++i)
        EXPECT_EQ(FindGlyph(f.single, static_cast<uint16_t>(glyphs[i].code)), static_cast<int>(i));
    for (uint16_t missing : {0, 11, 48, 60, 61, 0xFFFF})
        EXPECT_EQ(FindGlyph(f.single, missing), -1) << missing;
    EXPECT_EQ(FindGlyph(std::vector<SingleGlyph>{}, 10), -1);
}

TEST(StrokeFont, DamagedFilesAreRefused) {
    StrokeFonts f;
    const std::string good = single_font(3, 1, 1, {{'A', 3, "\x10"}});
    EXPECT_FALSE(ParseSingleFont(good.substr(0, 9), &f));
    EXPECT_FALSE(ParseSingleFont(good.substr(0, good.size() - 1), &f));  // program past the end
    std::string huge = good;
    huge[6] = '\xFF';  // more records than bytes
    EXPECT_FALSE(ParseSingleFont(huge, &f));
    EXPECT_FALSE(ParseSingleFont(single_font(0, 0, 0, {}), &f));  // no cell height
    const std::string dbl = double_font(4, 10, {{0xB0A1, 0, "\x20"}});
    EXPECT_FALSE(ParseDoubleFont(dbl.substr(0, dbl.size() - 1), &f));
    EXPECT_FALSE(ParseDoubleFont(double_font(4, 0, {}), &f));
    const std::string thai = thai_font({{0x64, 0, "\x10"}});
    EXPECT_FALSE(ParseThaiFont(thai.substr(0, thai.size() - 1), &f));
    EXPECT_FALSE(ParseThaiFont(thai.substr(0, 29), &f));
}

TEST(StrokeFont, LoadingNamesTheFileThatFails) {
    TempDir dir;
    ASSERT_TRUE(platform::write_file_atomically(dir.path / "English.fnt", single_font(3, 1, 1, {{'A', 3, "\x10"}})));
    ASSERT_TRUE(platform::write_file_atomically(dir.path / "HZ_GB.fnt", double_font(4, 10, {})));
    EXPECT_TRUE(LoadStrokeFonts(dir.path, kLanguageChinese));
    auto big5 = LoadStrokeFonts(dir.path, kLanguageTraditionalChinese);
    ASSERT_FALSE(big5);
    EXPECT_NE(big5.status().detail().find("HZ_BIG5.fnt"), std::string::npos);
    auto thai = LoadStrokeFonts(dir.path, kLanguageThai);
    ASSERT_FALSE(thai);
    EXPECT_NE(thai.status().detail().find("Thai.fnt"), std::string::npos);
    ASSERT_TRUE(platform::write_file_atomically(dir.path / "English.fnt", "\x01\x00"));
    auto damaged = LoadStrokeFonts(dir.path, kLanguageChinese);
    ASSERT_FALSE(damaged);
    EXPECT_NE(damaged.status().detail().find("English.fnt"), std::string::npos);
}

TEST(StrokeFont, SingleAndDoubleByteLayout) {
    struct Row {
        const char* name;
        std::string text;
        std::string ops;
    };
    const Row rows[] = {
        {"Latin, Chinese, Latin", "A\xB0\xA1" "A", "M0,40 L10,40 M30,40 L38,40 M46,40 L56,40"},
        {"a missing double-byte code still advances a cell", "\xB0\xA2" "A", "M16,40 L26,40"},
        {"a found code without a program counts as missing", "\xB0\xA3" "A", "M16,40 L26,40"},
        {"a last byte of 0x80 or more is single-byte", "A\xB0", "M0,40 L10,40 M30,40 L30,30"},
        {"line ends are drawn on one line, advancing the first entry's width", "A\r\nA",
         "M0,40 L10,40 M90,40 L100,40"},
        {"a diagonal vector; B is 2 wide", "BA", "M0,40 L10,30 M20,40 L30,40"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(draw(r.text), r.ops) << r.name;
}

TEST(StrokeFont, EscapementTurnsEveryGlyph) {
    // A quarter turn counter-clockwise on the output, where input y runs down.
    EXPECT_EQ(draw("AA", M_PI / 2), "M40,0 L40,-10 M40,-30 L40,-40");
}

TEST(StrokeFont, ThaiLayout) {
    int index = -1;
    ASSERT_TRUE(FindThaiChar(0xA1, &index));
    EXPECT_EQ(ThaiCharAt(index).key, 0x64);
    ASSERT_TRUE(FindThaiChar(0xCF, &index));
    EXPECT_EQ(index, kThaiChars - 1);
    EXPECT_FALSE(FindThaiChar('A', &index));
    EXPECT_FALSE(FindThaiChar(0xDA, &index));
    // Height 48: one Thai unit an input unit; G / 2 = 20 common units = 24 Thai units.
    struct Row {
        const char* name;
        std::string text;
        std::string ops;
    };
    const Row rows[] = {
        {"a sign above stays over its consonant", "\xA1\xD4\xA1", "M0,48 L1,48 M24,48 L24,47 M24,48 L25,48"},
        {"A3 has no glyph but advances half a cell", "\xA3\xA1", "M24,48 L25,48"},
        {"the leading vowel E0 advances a fifth", "\xE0\xA1", "M0,48 L1,48 M9,48 L10,48"},
        {"key 4E is moved left and down", "\xEC", "M-12,56 L-11,56"},
        {"Latin inside Thai text", "A\xA1", "M0,48 L12,48 M36,48 L37,48"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(draw(r.text, 0, true, 48), r.ops) << r.name;
}

TEST(StrokeFont, Extents) {
    const StrokeFonts f = fonts();
    struct Row {
        std::string text;
        CSize size;
        int lines;
    };
    // Height 40: line height (4 + 1) x 40 / 4 = 50; 'A' is 30 wide, a GB cell 16.
    const Row rows[] = {
        {"AA", {60, 50}, 1},      {"AA\r\n", {60, 50}, 1},       {"\r\n\r\n", {0, 100}, 2},
        {"", {0, 0}, 0},          {"A\r\nAA\nA", {60, 150}, 3}, {"A\xB0\xA1", {46, 50}, 1},
        {"\n\r\r", {0, 100}, 2},
    };
    for (const Row& r : rows) {
        int lines = -1;
        EXPECT_EQ(GetTextExtent(f, r.text, 40, &lines), r.size) << r.text;
        EXPECT_EQ(lines, r.lines) << r.text;
    }
    // Thai at height 48: a consonant 24, E0 9, a sign above nothing.
    int lines = -1;
    EXPECT_EQ(GetThaiTextExtent(f, "\xA1\xD4\xE0", 48, &lines), CSize(33, 60));
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(GetThaiTextExtent(f, "\xD4", 48, &lines), CSize(0, 0));
    EXPECT_EQ(lines, 0);
}

// A plotter page of `length` x `width` units writing into `folder`, its
// fonts read from `fonts`.
struct TextJobSetup {
    PlotSettings settings;
    PlotJobArgs args;
    TextJobSetup(const char* type, int length, int width, const std::filesystem::path& folder,
                 const std::filesystem::path& fonts, const char* name) {
        settings.type_name = type;
        settings.page_length = length;
        settings.paper_width = width;
        settings.join_gap = 0;
        settings.output_folder = folder;
        args.extent_x = length;
        args.extent_y = width;
        args.path = name;
        args.font_folder = fonts;
    }
};

TEST(StrokeFont, PlotJobWritesChineseAndLatinStrokeText) {
    TempDir dir;
    ASSERT_TRUE(platform::write_file_atomically(dir.path / "English.fnt", single_font(3, 1, 1, {{'A', 3, "\x10"}})));
    ASSERT_TRUE(platform::write_file_atomically(dir.path / "HZ_GB.fnt", double_font(4, 10, {{0xD6D0, 0, "\x01\x24"}})));
    TextJobSetup setup("HPGL_VX_MJ", 100, 50, dir.path, dir.path, "text");
    PlotSettings& s = setup.settings;
    PlotJobArgs& a = setup.args;
    auto job = CPlotJob::Create(s, a);
    ASSERT_TRUE(job) << job.status().detail();
    (*job)->SetTextFont(log_font(40));
    (*job)->BeginNextPage(1);
    (*job)->Text({100, 100}, "A\u4e2d");  // the UTF-8 text is looked up in GBK
    (*job)->EndPage();
    auto bytes = platform::read_file(dir.path / "text.plt");
    ASSERT_TRUE(bytes);
    // Page 2000 high: the cell top at y 100 puts the base line at 1860.
    EXPECT_EQ(*bytes, "IN;PU100,1860;PD110,1860;PU130,1860;PD130,1868;PU4000,0;PG;");

    // A font file missing: the job is refused before any file is made.
    std::filesystem::remove(dir.path / "HZ_GB.fnt");
    a.path = "refused";
    auto refused = CPlotJob::Create(s, a);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.status().message_id(), kMsgFontFile);
    EXPECT_NE(refused.status().detail().find("HZ_GB.fnt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "refused.plt"));
}

// End to end with the fonts the build makes: both scripts reach the file.
TEST(StrokeFont, PlotJobWritesTextWithTheGeneratedFonts) {
    TempDir dir;
    TextJobSetup setup("HPGL_VX_MJ", 1000, 500, dir.path, VX_FONT_DIR, "text");
    PlotSettings& s = setup.settings;
    PlotJobArgs& a = setup.args;
    auto count_pen_downs = [&](const char* text, const char* name) {
        a.path = name;
        auto job = CPlotJob::Create(s, a);
        EXPECT_TRUE(job) << job.status().detail();
        if (!job)
            return size_t{0};
        (*job)->SetTextFont(log_font(400));
        (*job)->BeginNextPage(1);
        (*job)->Text({100, 100}, text);
        (*job)->EndPage();
        job->reset();
        auto bytes = platform::read_file(dir.path / (std::string(name) + ".plt"));
        EXPECT_TRUE(bytes);
        size_t n = 0;
        for (size_t at = bytes ? bytes->find("PD") : std::string::npos; at != std::string::npos;
             at = bytes->find("PD", at + 1))
            ++n;
        return n;
    };
    const size_t latin = count_pen_downs("A", "latin");
    const size_t both = count_pen_downs("A\u4e2d", "both");
    EXPECT_GT(latin, 0u);
    EXPECT_GT(both, latin + 3);
}

// The VX plotters draw text with pen 2 and go back to pen 1 after it.
TEST(StrokeFont, VxPlottersSwitchPensForText) {
    TempDir dir;
    ASSERT_TRUE(platform::write_file_atomically(dir.path / "English.fnt", single_font(3, 1, 1, {{'A', 3, "\x10"}})));
    ASSERT_TRUE(platform::write_file_atomically(dir.path / "HZ_GB.fnt", double_font(4, 10, {})));
    TextJobSetup setup("HPGL_VX", 100, 50, dir.path, dir.path, "vx");
    PlotSettings& s = setup.settings;
    PlotJobArgs& a = setup.args;
    auto job = CPlotJob::Create(s, a);
    ASSERT_TRUE(job) << job.status().detail();
    (*job)->SetTextFont(log_font(40));
    (*job)->BeginNextPage(1);
    (*job)->SetPenStyle(1, 0, 0.35, 3.0);
    (*job)->MoveTo(0, 0);
    (*job)->LineTo(10, 0);
    (*job)->Text({100, 100}, "A");
    (*job)->LineTo(20, 0);
    (*job)->EndPage();
    auto bytes = platform::read_file(dir.path / "vx.plt");
    ASSERT_TRUE(bytes);
    const size_t pen2 = bytes->find("SP2;");
    const size_t text = bytes->find("PD110,1860");
    const size_t back = bytes->rfind("SP1;");
    ASSERT_NE(pen2, std::string::npos) << *bytes;
    ASSERT_NE(text, std::string::npos) << *bytes;
    EXPECT_LT(pen2, text);
    EXPECT_GT(back, text);
}

// Text is UTF-8 inside; each font family looks it up in its own code page.
TEST(StrokeFont, CodePagesOfTheFonts) {
    EXPECT_EQ(platform::utf8_to_gbk("A\u4e2d"), "A\xD6\xD0");
    EXPECT_EQ(platform::utf8_to_big5("\u4e2d"), "\xA4\xA4");
    EXPECT_EQ(platform::utf8_to_tis620("\u0e01\u0e34"), "\xA1\xD4");
}

size_t drawn_lines(const std::string& ops) {
    size_t lines = 0;
    for (size_t at = ops.find('L'); at != std::string::npos; at = ops.find('L', at + 1))
        ++lines;
    return lines;
}

// The fonts the build makes load, and Latin text comes out as strokes.
TEST(StrokeFont, GeneratedFontsDrawLatinText) {
    auto fonts = LoadStrokeFonts(VX_FONT_DIR, kLanguageChinese);
    ASSERT_TRUE(fonts) << fonts.status().detail();
    Log log;
    DrawStrokeText(**fonts, {0, 0, 320, 0}, "Hello 1", log);
    EXPECT_GT(drawn_lines(log.ops), 20u);
    int rows = 0;
    const CSize size = GetTextExtent(**fonts, "Hello 1", 320, &rows);
    EXPECT_EQ(rows, 1);
    EXPECT_GT(size.cx, 5 * 100);
    // A Chinese character advances one square cell.
    EXPECT_EQ(GetTextExtent(**fonts, "\xD6\xD0", 320, &rows).cx, 320);
}

// The Chinese fonts the build makes hold the characters of their code page,
// drawn as outlines inside the text cell.
TEST(StrokeFont, GeneratedFontsDrawChineseText) {
    for (const int category : {kLanguageChinese, kLanguageTraditionalChinese}) {
        auto fonts = LoadStrokeFonts(VX_FONT_DIR, category);
        ASSERT_TRUE(fonts) << fonts.status().detail();
        const std::string zhong = category == kLanguageChinese ? platform::utf8_to_gbk("\u4e2d\u6587")
                                                               : platform::utf8_to_big5("\u4e2d\u6587");
        ASSERT_EQ(zhong.size(), 4u);
        EXPECT_GE(FindGlyph((*fonts)->dbl, static_cast<uint16_t>(uint8_t(zhong[0]) << 8 | uint8_t(zhong[1]))), 0);
        Log log;
        DrawStrokeText(**fonts, {0, 0, 1000, 0}, zhong, log);
        EXPECT_GT(drawn_lines(log.ops), 30u) << category;
        int rows = 0;
        EXPECT_EQ(GetTextExtent(**fonts, zhong, 1000, &rows).cx, 2000);
    }
}

TEST(StrokeFont, GeneratedThaiFontDrawsThaiText) {
    auto fonts = LoadStrokeFonts(VX_FONT_DIR, kLanguageThai);
    ASSERT_TRUE(fonts) << fonts.status().detail();
    // Every letter of the layout's table but the two obsolete ones has a glyph.
    EXPECT_EQ((*fonts)->thai.size(), 65u);
    Log consonant;
    DrawThaiStrokeText(**fonts, {0, 0, 480, 0}, "\xA1", consonant);
    Log with_vowel;
    DrawThaiStrokeText(**fonts, {0, 0, 480, 0}, "\xA1\xD4", with_vowel);
    EXPECT_GT(drawn_lines(consonant.ops), 10u);
    EXPECT_GT(drawn_lines(with_vowel.ops), drawn_lines(consonant.ops));
}
