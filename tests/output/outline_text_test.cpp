#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "output/outline_text.h"
#include "output/plot_job.h"
#include "output/test_support.h"
#include "platform/files.h"

using namespace output;

namespace {

using Curve = GlyphOutline::Curve;

// A font of a few letters in the 1000-unit design space, cell 800 high.
struct FakeGlyphs : GlyphSource {
    std::vector<uint32_t> asked;
    platform::LogFont selected;
    bool SelectFont(const platform::LogFont& font) override {
        selected = font;
        return true;
    }
    int CellHeight() const override { return 800; }
    bool Outline(uint32_t code, GlyphOutline* out) override {
        asked.push_back(code);
        GlyphOutline g;
        if (code == ' ') {
            g.advance = 250;
        } else if (code == 'A' || code == 0xB0A1) {
            GlyphOutline::Polygon square{{0, 0}, {{GlyphOutline::kLine, {{100, 0}, {100, 100}, {0, 100}}}}};
            g.polygons.push_back(square);
            g.advance = code == 'A' ? 500 : 1000;
        } else if (code == 'C') {
            // A bowl of quadratic pieces: many points, some within the tolerance.
            GlyphOutline::Polygon bowl{{0, 400},
                                       {{GlyphOutline::kQuadratic, {{0, 0}, {200, 0}, {400, 0}, {400, 400}}},
                                        {GlyphOutline::kLine, {{300, 400}}},
                                        {GlyphOutline::kQuadratic, {{300, 100}, {200, 100}, {100, 100}, {100, 400}}}}};
            g.polygons.push_back(bowl);
            g.advance = 450;
        } else if (code == 'S') {
            GlyphOutline::Polygon s{{0, 0}, {{GlyphOutline::kCubic, {{0, 300}, {300, 300}, {300, 0}}}}};
            g.polygons.push_back(s);
            g.advance = 350;
        } else {
            return false;
        }
        *out = g;
        return true;
    }
};

platform::LogFont font_of(int height, int escapement = 0) {
    platform::LogFont f;
    f.lfHeight = height;
    f.lfEscapement = escapement;
    return f;
}

std::vector<Contour> contours_of(std::string_view text, int x, int y, const platform::LogFont& font,
                                 FakeGlyphs* glyphs = nullptr) {
    FakeGlyphs local;
    FakeGlyphs& g = glyphs ? *glyphs : local;
    std::vector<Contour> out;
    EXPECT_TRUE(COutlineText(g, 936).TextToContours(x, y, text, font, &out)) << text;
    return out;
}

}  // namespace

TEST(OutlineText, PlacementAndSize) {
    // (101, -7) is placed at (100, -4); height 1000 keeps the design size;
    // the cell top is at y, the glyph's base line 800 below it.
    const auto a = contours_of("A", 101, -7, font_of(1000));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0], (Contour{{100, 796}, {200, 796}, {200, 696}, {100, 696}, {100, 796}}));
    // Heights 30 and -30 give one size.
    EXPECT_EQ(contours_of("A", 0, 0, font_of(30)), contours_of("A", 0, 0, font_of(-30)));
    EXPECT_EQ(contours_of("A", 0, 0, font_of(-30))[0][1], CPoint(3, 24));
    // The font asked for is 1000 high and unturned.
    FakeGlyphs g;
    contours_of("A", 0, 0, font_of(30, 900), &g);
    EXPECT_EQ(g.selected.lfHeight, 1000);
    EXPECT_EQ(g.selected.lfEscapement, 0);
}

TEST(OutlineText, SpaceAdvancesWithoutContour) {
    const auto text = contours_of(" A", 0, 0, font_of(1000));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0][0], CPoint(250, 800));
}

TEST(OutlineText, EscapementTurnsTheContours) {
    // 900 tenths: a quarter turn with the angle's sign turned, as the stored plots have it.
    const auto turned = contours_of("A", 0, 0, font_of(1000, 900));
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0][0], CPoint(800, 0));
    EXPECT_EQ(turned[0][1], CPoint(800, -100));
}

TEST(OutlineText, LeadBytesPairOnlyWithLeadBytes) {
    FakeGlyphs g;
    std::vector<Contour> out;
    COutlineText outline(g, 936);
    EXPECT_TRUE(outline.TextToContours(0, 0, "\xB0\xA1" "A", font_of(1000), &out));
    EXPECT_EQ(g.asked, (std::vector<uint32_t>{0xB0A1, 'A'}));
    g.asked.clear();
    // A trail byte below the lead range drops the lead byte and stands alone.
    EXPECT_TRUE(outline.TextToContours(0, 0, "\xB0" "A", font_of(1000), &out));
    EXPECT_EQ(g.asked, (std::vector<uint32_t>{'A'}));
    // Shift-JIS pairs bytes 129..159 with any next byte; a last one stands alone.
    g.asked.clear();
    platform::LogFont sjis = font_of(1000);
    sjis.lfCharSet = 128;
    EXPECT_FALSE(outline.TextToContours(0, 0, "\x82\x41\x90", sjis, &out));
    EXPECT_EQ(g.asked, (std::vector<uint32_t>{0x8241}));
    // A glyph without an outline fails the text.
    EXPECT_FALSE(outline.TextToContours(0, 0, "A?", font_of(1000), &out));
}

TEST(OutlineText, EachGlyphIsSimplifiedOnce) {
    const auto one = contours_of("C", 0, 0, font_of(1000));
    ASSERT_EQ(one.size(), 1u);
    const auto many = contours_of("CCCCCC", 0, 0, font_of(1000));
    ASSERT_EQ(many.size(), 6u);
    for (size_t k = 0; k < many.size(); ++k) {
        Contour shifted = one[0];
        for (CPoint& p : shifted)
            p.x += static_cast<int>(450 * k);
        EXPECT_EQ(many[k], shifted) << k;
    }
    // Simplification kept the ends and dropped points within 5 units.
    Contour line{{0, 0}, {50, 3}, {100, 0}, {100, 100}};
    COutlineText::Simplify(&line);
    EXPECT_EQ(line, (Contour{{0, 0}, {100, 0}, {100, 100}}));
}

TEST(OutlineText, CubicCurvesAreFlattened) {
    const auto s = contours_of("S", 0, 0, font_of(1000));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_GT(s[0].size(), 4u);
    EXPECT_EQ(s[0].front(), s[0].back());
}

TEST(OutlineText, FlattenAndDistance) {
    EXPECT_EQ(COutlineText::FlattenQuadratic({0, 0}, {60, 60}, {120, 0}),
              (std::vector<CPoint>{{0, 0}, {20, 17}, {40, 27}, {60, 30}, {80, 27}, {100, 17}, {120, 0}}));
    EXPECT_EQ(COutlineText::FlattenQuadratic({5, 5}, {5, 5}, {5, 5}), (std::vector<CPoint>{{5, 5}}));
    EXPECT_DOUBLE_EQ(COutlineText::PointLineDistance({0, 5}, {0, 0}, {10, 0}), 5.0);
    EXPECT_DOUBLE_EQ(COutlineText::PointLineDistance({7, 7}, {3, 3}, {3, 3}), 0.0);
}

TEST(OutlineText, MeasureLines) {
    // Single bytes 10 x 20, double-byte characters 20 x 24.
    auto measure = [](std::string_view c) { return c.size() == 2 ? CSize(20, 24) : CSize(10, 20); };
    struct Row {
        std::string text;
        int extra;
        CSize size;
        int lines;
    };
    const Row rows[] = {
        {"A\xD6\xD0", 0, {30, 24}, 1}, {"A\r\nBC", 0, {20, 40}, 2}, {"AB", 2, {22, 20}, 1},
        {"", 0, {0, 0}, 0},            {"\r\n\r\n", 0, {0, 0}, 2},  {"A\xD6", 0, {20, 20}, 1},
    };
    for (const Row& r : rows) {
        int lines = -1;
        EXPECT_EQ(MeasureTextLines(r.text, r.extra, measure, &lines), r.size) << r.text;
        EXPECT_EQ(lines, r.lines) << r.text;
    }
}

// Outline mode draws the contours as open polylines; a right-to-left locale
// reverses the characters first.
TEST(OutlineText, PlotJobDrawsOutlines) {
    struct Row { bool rtl; const char* first_move; };
    for (const Row& r : {Row{false, "PU0,1200;"}, Row{true, "PU0,1600;"}}) {
        TempDir dir;
        PlotSettings s;
        s.type_name = "HPGL_SB";
        s.page_length = 100;
        s.paper_width = 50;
        s.join_gap = 0;
        s.output_folder = dir.path;
        PlotJobArgs a;
        a.extent_x = 100;
        a.extent_y = 50;
        a.path = "outline";
        a.outline_text = 1;
        a.right_to_left = r.rtl;
        auto job = CPlotJob::Create(s, a);
        ASSERT_TRUE(job) << job.status().detail();
        FakeGlyphs glyphs;
        (*job)->SetGlyphSource(&glyphs);
        (*job)->SetTextFont(log_font(1000));
        (*job)->BeginNextPage(1);
        (*job)->Text({0, 0}, "A C");
        (*job)->EndPage();
        auto bytes = platform::read_file(dir.path / "outline.plt");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(glyphs.asked.front(), r.rtl ? uint32_t{'C'} : uint32_t{'A'});
        EXPECT_NE(bytes->find(r.first_move), std::string::npos) << *bytes;
    }
}
