#include "views/qt_glyph_source.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace {

platform::LogFont cjk_font(int height) {
    platform::LogFont f;
    f.lfHeight = height;
    f.lfFaceName = "Noto Sans CJK SC";
    return f;
}

// Outline text takes its letters from the desktop's fonts: Latin and Chinese
// codes of the text's code page become closed outlines, y up from the base
// line, with their advance.
TEST(QtGlyphSource, GivesOutlinesOfCodePageCharacters) {
    views::QtGlyphSource source(936);
    ASSERT_TRUE(source.SelectFont(cjk_font(-1000)));
    EXPECT_GT(source.CellHeight(), 1000);  // the cell holds ascent and descent

    output::GlyphOutline a;
    ASSERT_TRUE(source.Outline('A', &a));
    EXPECT_EQ(a.polygons.size(), 2u);  // the outside and the counter
    EXPECT_GT(a.advance, 300);
    double top = 0;
    for (const auto& poly : a.polygons)
        for (const auto& curve : poly.curves)
            for (const auto& p : curve.points)
                top = std::max(top, p.y);
    EXPECT_GT(top, 500);  // above the base line

    output::GlyphOutline zhong;
    ASSERT_TRUE(source.Outline(0xD6D0, &zhong));  // 中 in GBK
    EXPECT_GE(zhong.polygons.size(), 2u);
    EXPECT_NEAR(zhong.advance, 1000, 1);

    // A positive height asks for the cell: the letters come out smaller.
    ASSERT_TRUE(source.SelectFont(cjk_font(1000)));
    EXPECT_NEAR(source.CellHeight(), 1000, 2);
}

TEST(QtGlyphSource, PlotTextContoursThroughTheDesktopFont) {
    views::QtGlyphSource source(936);
    output::COutlineText text(source, 936);
    std::vector<output::Contour> contours;
    ASSERT_TRUE(text.TextToContours(0, 0, platform::utf8_to_gbk("A\u4e2d"), cjk_font(-400), &contours));
    EXPECT_GE(contours.size(), 4u);
    for (const auto& c : contours) {
        ASSERT_GE(c.size(), 3u);
        EXPECT_EQ(c.front(), c.back());
    }
}

}  // namespace
