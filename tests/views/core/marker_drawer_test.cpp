#include "views/core/marker_drawer.h"

#include <gtest/gtest.h>

#include "views/core/recording_output.h"
#include "views/core/view_fixture.h"

namespace {

using view_test::Op;
using view_test::RecordingOutput;

struct MarkerDrawerFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture m{100000, 10000};
    views::PttnDrawer pieces{*settings, m.marker->m_styles};
    views::MarkerDrawer drawer{*settings, pieces};
    RecordingOutput out;

    void SetUp() override {
        drawer.set_document(&m.doc);
        out.map.m_dScaleX = 0.01;
        out.map.m_dScaleY = 0.01;
    }
};

TEST_F(MarkerDrawerFixture, HorizontalStripesEveryRepeat) {
    m.doc.m_figures.stripe_angle_x = 0;
    m.doc.m_figures.stripe_angle_y = 0;
    m.doc.m_figures.stripe_y = 0;
    m.doc.m_figures.stripe_repeat_y = 2000;
    m.doc.m_figures.stripe_repeat_x = 0;
    drawer.DrawStripeLines(out);
    const std::vector<Op> lines = out.of(Op::Dotted);
    ASSERT_EQ(lines.size(), 6u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].a, CPoint(0, static_cast<int32_t>(2000 * i)));
        EXPECT_EQ(lines[i].b, CPoint(100000, static_cast<int32_t>(2000 * i)));
        EXPECT_EQ(lines[i].pen.color, 0xFF8000u);
    }
}

TEST_F(MarkerDrawerFixture, SlantedStripesStayInsideTheMarker) {
    m.doc.m_figures.stripe_angle_y = 30;
    m.doc.m_figures.stripe_repeat_y = 5000;
    m.doc.m_figures.stripe_repeat_x = 0;
    drawer.DrawStripeLines(out);
    const std::vector<Op> lines = out.of(Op::Dotted);
    ASSERT_GT(lines.size(), 10u);
    const CRect marker(0, 0, 100000, 10000);
    for (const Op& op : lines) {
        for (CPoint p : {op.a, op.b})
            EXPECT_TRUE(p.x >= 0 && p.x <= marker.right && p.y >= 0 && p.y <= marker.bottom);
    }
    // Lines before the origin are drawn too: some meet the left edge.
    int at_left = 0;
    for (const Op& op : lines)
        at_left += op.a.x == 0 || op.b.x == 0;
    EXPECT_GT(at_left, 0);
}

TEST_F(MarkerDrawerFixture, StripesWhoseRepeatNeverAdvancesStop) {
    m.doc.m_figures.stripe_angle_x = 90;  // cos 90 cancels the horizontal repeat
    m.doc.m_figures.stripe_repeat_y = 2000;
    m.doc.m_figures.stripe_repeat_x = 0;
    drawer.DrawStripeLines(out);
    EXPECT_FALSE(out.of(Op::Dotted).empty());
}

TEST_F(MarkerDrawerFixture, StripesAboveTheStartAndBeyondTheMarkerAreDrawn) {
    // The start lies below the marker: line 0 misses it, the lines before it
    // cross it and are drawn.
    m.doc.m_figures.stripe_angle_x = 0;
    m.doc.m_figures.stripe_angle_y = 0;
    m.doc.m_figures.stripe_y = 13000;
    m.doc.m_figures.stripe_repeat_y = 10000;
    m.doc.m_figures.stripe_repeat_x = 0;
    drawer.DrawStripeLines(out);
    const std::vector<Op> lines = out.of(Op::Dotted);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, CPoint(0, 3000));
    EXPECT_EQ(lines[0].b, CPoint(100000, 3000));
}

TEST_F(MarkerDrawerFixture, OnlyPiecesInTheUpdateRectangleAreDrawn) {
    m.place(0, 0, 10000, 5000);
    m.place(40000, 0, 10000, 5000);
    m.place(80000, 0, 10000, 5000);
    drawer.DrawPieces(out, CRect(390, 0, 520, 60));  // pixels of the middle piece
    EXPECT_EQ(drawer.m_drawn, 1u);
    const std::vector<Op> fills = out.of(Op::PixelFill);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].color, 0xFFFFFFu);  // the marker background comes first
    drawer.DrawPieces(out, CRect(0, 0, 2000, 200));
    EXPECT_EQ(drawer.m_drawn, 3u);
}

TEST_F(MarkerDrawerFixture, GuideLinesUsedLengthAndBreaks) {
    m.place(0, 0, 30000, 5000);
    m.doc.m_figures.used_length = 30000;
    m.marker->m_annotations.guide_x = {0, 20000, 100000, 100001};
    m.marker->m_annotations.locked_x = {20000};
    m.marker->m_annotations.break_positions = {50000};
    drawer.OnDraw(out, CRect(0, 0, 2000, 200));

    const std::vector<Op> dotted = out.of(Op::Dotted);
    // Guides at 20000 (locked) and at the marker's end; the one at 0 and the
    // one past the end are not drawn; then the page break.
    ASSERT_EQ(dotted.size(), 3u);
    EXPECT_EQ(dotted[0].a.x, 20000);
    EXPECT_EQ(dotted[0].pen.color, 0x28FFFFu);
    EXPECT_EQ(dotted[1].a.x, 100000);
    EXPECT_EQ(dotted[2].a.x, 50000);
    EXPECT_EQ(dotted[2].pen.width, 2);

    const std::vector<Op> used = out.of(Op::PixelLine);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].a, CPoint(300 + 2 + 1, 2));  // one pixel right of the mapped length
    EXPECT_EQ(used[0].pen.color, 0xFF00FFu);
}

TEST_F(MarkerDrawerFixture, UsedLengthWidthAndPreviousLengthLines) {
    // Pixel x of a length at scale 0.01 is length / 100 + 2, the line one pixel right of it.
    struct Row {
        const char* name;
        int32_t used;
        int32_t at_save;
        bool show_last;
        bool show_max_y;
        bool preview;
        std::vector<int32_t> line_x;  // vertical lines in drawing order
        bool width_line;
    };
    const Row rows[] = {
        {"used length only", 30000, 30000, false, false, false, {303}, false},
        {"used width too", 30000, 30000, false, true, false, {303}, true},
        {"previous length beside the used one", 30000, 20000, true, false, false, {303, 203}, false},
        {"previous equal to used draws once", 30000, 30000, true, false, false, {303}, false},
        {"emptied marker keeps the previous line", 0, 20000, true, false, false, {203}, false},
        {"plot preview keeps only the previous line", 30000, 20000, true, true, true, {203}, false},
        {"nothing placed, nothing saved", 0, 0, true, true, false, {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m.doc.m_figures.used_length = r.used;
        m.doc.m_figures.length_at_save = r.at_save;
        m.doc.m_figures.bottom_edge = 5000;
        settings->Preferences.ShowLastMarkerLength = r.show_last;
        settings->Preferences.ShowMaxY = r.show_max_y;
        drawer.m_bPlotPreview = r.preview;
        out.ops.clear();
        drawer.DrawUsedLengthLines(out);
        std::vector<int32_t> xs;
        int width_lines = 0;
        for (const Op& op : out.of(Op::PixelLine)) {
            if (op.a.y == op.b.y) {
                ++width_lines;
                EXPECT_EQ(op.a.y, 50 + 2 + 1);
            } else {
                xs.push_back(op.a.x);
                EXPECT_EQ(op.pen.color, views::SchemeColor(*settings, op.a.x == 303 ? 2 : 14));
            }
        }
        EXPECT_EQ(xs, r.line_x);
        EXPECT_EQ(width_lines, r.width_line ? 1 : 0);
    }
}

}  // namespace
