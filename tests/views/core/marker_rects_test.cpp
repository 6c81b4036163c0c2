#include "views/core/marker_rects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "views/core/marker_drawer.h"
#include "views/core/pttn_colors.h"
#include "views/core/recording_output.h"
#include "views/core/view_fixture.h"

namespace {

using view_test::Op;
using view_test::RecordingOutput;

// A 1 m marker used up to 60 cm with three rectangles: one inside the used
// length, one straddling it, one beyond it.
struct RectFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture m{100000, 50000};

    RectFixture() {
        m.doc.m_figures.used_length = 60000;
        m.doc.m_annotations->rects = {CRect(1000, 1000, 2000, 3000), CRect(50000, 0, 70000, 1000),
                                      CRect(65000, 0, 120000, 1000)};
    }
    // The right-most x each drawn rectangle reaches.
    static std::vector<int32_t> right_sides(const RecordingOutput& out) {
        std::vector<int32_t> r;
        for (const Op& op : out.of(Op::Line))
            if (op.a.x != op.b.x && (r.empty() || r.back() != std::max(op.a.x, op.b.x)))
                r.push_back(std::max(op.a.x, op.b.x));
        return r;
    }
};

TEST_F(RectFixture, ScreenCutsAtTheMarkerLength) {
    RecordingOutput out;
    const views::Pen before{views::kPenDashDot, 3, 0x123456};
    out.set_pen(before);
    views::DrawMarkerRects(out, m.doc, *settings);
    EXPECT_EQ(out.of(Op::Move).size(), 3u);
    EXPECT_EQ(out.of(Op::Line).size(), 12u);
    EXPECT_EQ(right_sides(out), (std::vector<int32_t>{2000, 70000, 100000}));
    // Begun at the bottom-left corner, in colour 11.
    EXPECT_EQ(out.of(Op::Move)[0].a, CPoint(1000, 3000));
    for (const Op& op : out.of(Op::Line))
        EXPECT_EQ(op.pen, (views::Pen{views::kPenSolid, 1, views::SchemeColor(*settings, 11)}));
    EXPECT_EQ(out.pen(), before);
}

TEST_F(RectFixture, PaintedLastByTheMarkerView) {
    views::PttnDrawer pieces{*settings, m.marker->m_styles};
    views::MarkerDrawer drawer{*settings, pieces};
    drawer.set_document(&m.doc);
    RecordingOutput out;
    out.map.m_dScaleX = out.map.m_dScaleY = 0.01;
    drawer.OnDraw(out, CRect(0, 0, 2000, 1000));
    const auto lines = out.of(Op::Line);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines.back().a, CPoint(100000, 1000));
    EXPECT_EQ(lines.back().b, CPoint(65000, 1000));
}

TEST_F(RectFixture, PrintingCutsAtTheUsedLength) {
    RecordingOutput black(views::kOutputScreen, true);
    views::DrawMarkerRects(black, m.doc, *settings);
    EXPECT_EQ(right_sides(black), (std::vector<int32_t>{2000, 60000}));
    for (const Op& op : black.of(Op::Line))
        EXPECT_EQ(op.pen, (views::Pen{views::kPenDot, 1, 0}));
    settings->Preferences.PrintColor = 1;
    RecordingOutput colour(views::kOutputScreen, true);
    views::DrawMarkerRects(colour, m.doc, *settings);
    EXPECT_EQ(colour.of(Op::Line)[0].pen.style, views::kPenSolid);
}

TEST_F(RectFixture, PlotCutsAtTheUsedLength) {
    RecordingOutput out(views::kOutputPlot);
    views::PlotMarkerRects(out, m.doc);
    EXPECT_EQ(right_sides(out), (std::vector<int32_t>{2000, 60000}));
    // From the top-left corner round to it again.
    EXPECT_EQ(out.of(Op::Move)[0].a, CPoint(1000, 1000));
    EXPECT_EQ(out.of(Op::Line)[3].b, CPoint(1000, 1000));
    EXPECT_TRUE(out.of(Op::JobPen).empty());
    m.doc.m_annotations->rects.clear();
    RecordingOutput none(views::kOutputPlot);
    views::PlotMarkerRects(none, m.doc);
    EXPECT_TRUE(none.ops.empty());
}

}  // namespace
