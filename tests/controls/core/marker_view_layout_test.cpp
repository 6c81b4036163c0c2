// The reference marker window's fit, scroll range and scrolling.
#include <gtest/gtest.h>

#include "controls/core/marker_view_layout.h"

using controls::MarkerViewLayout;
using controls::ScrollCode;

TEST(MarkerViewLayout, FitsWithoutBarIncludingExactFit) {
    MarkerViewLayout l;
    // Area 200 x 100 below a title ending at 7: top 10, bottom 110.
    l.Layout(210, 113, 7, 16, 10000, 20000);
    EXPECT_TRUE(l.usable());
    EXPECT_FALSE(l.bar_shown()) << "an exact fit counts as fitting";
    EXPECT_DOUBLE_EQ(l.scale(), 0.01);
    EXPECT_EQ(l.origin(), CPoint(5, 10));
}

TEST(MarkerViewLayout, LongMarkerScrollsAndStopsAtTheMaximum) {
    MarkerViewLayout l;
    l.Layout(210, 113, 7, 16, 10000, 100000);
    ASSERT_TRUE(l.bar_shown());
    // The bar takes 16 pixels: area height 113 - 16 - 5 - 10 = 82.
    EXPECT_EQ(l.area(), CRect(5, 10, 205, 92));
    EXPECT_DOUBLE_EQ(l.scale(), 0.0082);
    EXPECT_EQ(l.scroll_max(), 620);  // round(100000 * 0.0082 - 200)
    EXPECT_EQ(l.scroll_pos(), 0);
    int pages = 0;
    while (l.Scroll(ScrollCode::PageRight, 0))
        ++pages;
    EXPECT_EQ(pages, 4);  // 160 a page: 160, 320, 480, 620
    EXPECT_EQ(l.scroll_pos(), 620);
    EXPECT_EQ(l.origin(), CPoint(5 - 620, 10));
    EXPECT_TRUE(l.Scroll(ScrollCode::LineLeft, 0));
    EXPECT_EQ(l.scroll_pos(), 595);  // a line is round(200 / 8)
    EXPECT_FALSE(l.Scroll(ScrollCode::Other, 3));
    EXPECT_TRUE(l.Scroll(ScrollCode::ThumbTrack, 9999));
    EXPECT_EQ(l.scroll_pos(), 620);

    // Widened until it fits: the bar goes and the offset no longer applies.
    l.Layout(2000, 113, 7, 16, 10000, 100000);
    EXPECT_FALSE(l.bar_shown());
    EXPECT_EQ(l.origin(), CPoint(5, 10));
}

TEST(MarkerViewLayout, TinyClientKeepsTheLayoutAndNoSizeShowsNothing) {
    MarkerViewLayout l;
    l.Layout(210, 113, 7, 16, 10000, 20000);
    const CRect before = l.area();
    l.Layout(10, 300, 7, 16, 10000, 20000);
    l.Layout(300, 9, 7, 16, 10000, 20000);
    EXPECT_EQ(l.area(), before);
    EXPECT_TRUE(l.usable());
    l.Layout(210, 113, 7, 16, 0, 20000);
    EXPECT_FALSE(l.usable());
    l.Layout(210, 113, 7, 16, 10000, -1);
    EXPECT_FALSE(l.usable());
}
