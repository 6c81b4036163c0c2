#include "views/core/pttn_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "text_output.h"
#include "view_fixture.h"
#include "views/core/marker_drawer.h"

namespace {

using view_test::TextOp;
using view_test::TextOutput;
using views::kOutputDxf;
using views::kOutputPlot;
using views::kOutputScreen;

struct Texts : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture f;
    views::PttnDrawer drawer{*settings, f.doc.m_styles};
    view_test::FixedPitchMeasurer screen;
    views::PttnTexts texts{*settings, *settings, drawer, screen};

    Texts() {
        settings->m_fontMark.lfHeight = -20;
        settings->m_fontPlot.lfHeight = -20;
        settings->Preferences.UpText = "&T";
        settings->Preferences.DownText = "&P";
        f.style->m_strName = "style";
    }

    // A w x h rectangle at (x, y) turned by `angle` degrees about its origin,
    // with a grain line from a to b (piece coordinates).
    CPttn& place(int32_t x, int32_t y, int32_t w, int32_t h, CPoint a, CPoint b, double angle = 0) {
        auto piece = std::make_unique<CPttn>();
        piece->m_strPttnName = "front";
        piece->SetRowCount(1);
        CPttnElement outline(model::kElemOutline);
        for (const CPoint& p : std::vector<CPoint>{{0, 0}, {w, 0}, {w, h}, {0, h}}) {
            CGradedItem item;
            item.AddSize(0, p.x, p.y);
            outline.m_listItems.push_back(item);
        }
        piece->m_arOutline.push_back(outline);
        auto grain = std::make_unique<CPttnElement>(model::kElemGrainLine);
        for (const CPoint& p : {a, b}) {
            CGradedItem item;
            item.AddSize(0, p.x, p.y);
            grain->m_listItems.push_back(item);
        }
        piece->AddElement(std::move(grain));
        CPttn* source = f.style->AddPttn(std::move(piece));
        std::unique_ptr<CPttn> copy = source->CloneRows(0, true);
        copy->m_offset_x = x;
        copy->m_offset_y = y;
        copy->m_dAngle = angle;
        copy->m_iQueue = 1;
        copy->Rebuild();
        CPttn& placed = *copy;
        f.marker->m_placed.push_back(std::move(copy));
        return placed;
    }

    // One millimetre a pixel.
    void mm_pixels(TextOutput& out) {
        out.map.m_dScaleX = out.map.m_dScaleY = 0.01;
        texts.m_view.m_dScaleX = texts.m_view.m_dScaleY = 0.01;
    }
};

TEST_F(Texts, BothTemplatesEmptyDrawNothing) {
    settings->Preferences.UpText = "";
    settings->Preferences.DownText = "&Z";  // a code the piece does not know stays
    CPttn& piece = place(0, 0, 10000, 2000, {1000, 1000}, {9000, 1000});
    settings->Preferences.DownText = "";
    for (int mode : {kOutputScreen, kOutputPlot, kOutputDxf}) {
        TextOutput out(mode);
        texts.DrawPttnTexts(out, piece);
        EXPECT_TRUE(out.texts.empty()) << mode;
    }
    EXPECT_EQ(screen.calls, 0);
    const views::GrainTextExtents e = texts.MeasurePttnTexts(TextOutput(kOutputScreen), piece);
    EXPECT_EQ(e.w1 + e.h1 + e.w2 + e.h2, 0);
}

TEST_F(Texts, UpperTextSitsOnTheLineAndLowerHangsBelow) {
    CPttn& piece = place(0, 0, 10000, 4000, {1000, 2000}, {9000, 2000});
    TextOutput out(kOutputScreen);
    mm_pixels(out);
    texts.DrawPttnTexts(out, piece);
    const auto lines = out.of(TextOp::Pixel);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "style");
    EXPECT_EQ(lines[1].text, "front");
    EXPECT_EQ(lines[0].font.lfHeight, -20);
    EXPECT_EQ(lines[0].font.lfEscapement, 0);
    // Line at y = 20 px + the border: the upper text's cell ends there, the lower's starts.
    EXPECT_EQ(lines[0].at.y, 2);
    EXPECT_EQ(lines[1].at.y, 22);
    // Centred on the middle of the line (x = 50 px), 5 characters of 10 px.
    EXPECT_EQ(lines[0].at.x, 2 + 50 - 25);
}

TEST_F(Texts, ShrinksUntilTheBoxFitsOnlyWhileTheLineIsInside) {
    struct Row {
        const char* name;
        CPoint a, b;
        int upper_height;
    };
    // The piece is 20 px high; the line 5 px below its top leaves 5 px for
    // the upper text. A line above the piece keeps the height it was given.
    for (const Row& r : {Row{"line inside", {1000, 500}, {9000, 500}, -5},
                         Row{"line outside", {1000, -500}, {9000, -500}, -10}}) {
        SCOPED_TRACE(r.name);
        CPttn& piece = place(0, 0, 10000, 2000, r.a, r.b);
        TextOutput out(kOutputScreen);
        mm_pixels(out);
        texts.DrawPttnTexts(out, piece);
        const auto lines = out.of(TextOp::Pixel);
        ASSERT_EQ(lines.size(), 2u);
        // The grain line fitted the texts into half the piece height: 10 px.
        EXPECT_EQ(lines[0].font.lfHeight, r.upper_height);
        EXPECT_LE(std::abs(lines[1].font.lfHeight), std::abs(r.upper_height));
        f.marker->m_placed.clear();
    }
}

TEST_F(Texts, TextTooWideForANarrowPieceShrinks) {
    settings->Preferences.UpText = "a very long upper text";
    // 30 px long and 40 px high: only the width limits.
    CPttn& piece = place(0, 0, 3000, 4000, {0, 2000}, {3000, 2000});
    TextOutput out(kOutputScreen);
    mm_pixels(out);
    texts.DrawPttnTexts(out, piece);
    const auto lines = out.of(TextOp::Pixel);
    ASSERT_FALSE(lines.empty());
    const int h = std::abs(lines[0].font.lfHeight);
    EXPECT_LT(h, 20);
    EXPECT_LE(22 * h / 2, 30);  // the box is inside the piece
}

TEST_F(Texts, ZeroHeightGivesOneUnitTextsThatNeverShrink) {
    settings->m_fontMark.lfHeight = 0;
    CPttn& piece = place(0, 0, 10000, 2000, {1000, -500}, {9000, -500});
    TextOutput out(kOutputScreen);
    mm_pixels(out);
    texts.DrawPttnTexts(out, piece);
    for (const TextOp& t : out.of(TextOp::Pixel))
        EXPECT_EQ(t.font.lfHeight, -1);
    EXPECT_EQ(out.of(TextOp::Pixel).size(), 2u);
}

TEST_F(Texts, UprightRuleTurnsOnlyTheScreenTexts) {
    settings->ShowItems.WoveTextNoBottomUp = 1;
    CPttn& piece = place(20000, 20000, 10000, 4000, {1000, 2000}, {9000, 2000}, 180);
    struct Row {
        int mode;
        TextOp::Kind kind;
        int escapement;
    };
    for (const Row& r : {Row{kOutputScreen, TextOp::Pixel, 3600}, Row{kOutputPlot, TextOp::Job, 1800},
                         Row{kOutputDxf, TextOp::Dxf, 1800}}) {
        SCOPED_TRACE(r.mode);
        TextOutput out(r.mode);
        texts.DrawPttnTexts(out, piece);
        const auto lines = out.of(r.kind);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].font.lfEscapement, r.escapement);
    }
    settings->ShowItems.WoveTextNoBottomUp = 0;
    TextOutput out(kOutputScreen);
    texts.DrawPttnTexts(out, piece);
    EXPECT_EQ(out.of(TextOp::Pixel).at(0).font.lfEscapement, 1800);
}

TEST_F(Texts, PlotAndCutterJobs) {
    CPttn& piece = place(0, 0, 10000, 4000, {1000, 2000}, {9000, 2000});
    struct Row {
        const char* name;
        bool cutter;
        int plot_description, cutter_description;
        size_t job, driver;
    };
    for (const Row& r : {Row{"plotter", false, 1, 0, 2, 0}, Row{"plotter, descriptions off", false, 0, 1, 0, 0},
                         Row{"cutter, its texts off", true, 1, 0, 0, 0}, Row{"cutter", true, 1, 1, 0, 2}}) {
        SCOPED_TRACE(r.name);
        settings->Preferences.PlotWovelineDescription = r.plot_description;
        settings->Preferences.CutterWoveDescription = r.cutter_description;
        TextOutput out(kOutputPlot);
        out.cutter = r.cutter;
        texts.DrawPttnTexts(out, piece);
        EXPECT_EQ(out.of(TextOp::Job).size(), r.job);
        EXPECT_EQ(out.of(TextOp::Driver).size(), r.driver);
    }
}

TEST_F(Texts, BackMarkGoesOnTheUpperTextWhenTheLowerLacksTheName) {
    CPttn& piece = place(0, 0, 10000, 4000, {1000, 2000}, {9000, 2000});
    piece.m_bMirrored = 1;
    piece.m_rows[0].pair_kind = 4;
    settings->Preferences.PlotBackFlag = 1;
    settings->Preferences.DownText = "lower";
    EXPECT_EQ(texts.expand_grain_texts(piece).upper, "style @");
    EXPECT_EQ(texts.expand_grain_texts(piece).lower, "lower");
    settings->Preferences.DownText = "&P";
    EXPECT_EQ(texts.expand_grain_texts(piece).upper, "style");
    EXPECT_EQ(texts.expand_grain_texts(piece).lower, "front @");
}

TEST_F(Texts, DrawHeight) {
    struct Row {
        const char* name;
        int min, max, ignore, ignore_size;
        int32_t size;
        double scale;
        int32_t expected;
    };
    for (const Row& r : {Row{"plain", 0, 0, 0, 0, 300, 1.0, 300}, Row{"scaled", 0, 0, 0, 0, -300, 2.5, 750},
                         Row{"no maximum", 0, 0, 0, 0, 900000, 1.0, 900000},
                         Row{"maximum", 0, 500, 0, 0, 900, 1.0, 500}, Row{"minimum", 400, 0, 0, 0, 100, 1.0, 400},
                         Row{"small drawn at 50", 0, 0, 0, 0, 20, 1.0, 50},
                         Row{"small ignored", 0, 0, 1, 30, 20, 1.0, 0},
                         Row{"at the ignore size", 0, 0, 1, 20, 20, 1.0, 20}}) {
        SCOPED_TRACE(r.name);
        settings->Fonts.MinTextSize = r.min;
        settings->Fonts.MaxTextSize = r.max;
        settings->Fonts.IgnoreSmallText = r.ignore;
        settings->Fonts.IgnoreSmallTextSize = r.ignore_size;
        EXPECT_EQ(texts.GetTextDrawHeight(false, r.size, false, r.scale), r.expected);
    }
    // With the proportion flag the view's vertical scale decides: 0.01 px a
    // unit at 96 dpi makes 1000 units 10 px, 2.65 mm.
    texts.m_view.m_dScaleY = 0.01;
    settings->Fonts.IgnoreSmallText = 0;
    EXPECT_EQ(texts.GetTextDrawHeight(false, 1000, true, 99.0), 265);
}

TEST_F(Texts, Labels) {
    CPttn& piece = place(10000, 10000, 10000, 4000, {1000, 2000}, {9000, 2000});
    piece.m_arTexts.resize(1);
    CTextItem label;
    label.m_x = 1000;
    label.m_y = 1000;
    label.m_text = "one\r\ntwo";
    label.m_font.lfHeight = 500;
    label.m_font.lfWidth = 300;
    piece.m_arTexts[0].push_back(label);

    // Mode 1: the second line lies D = 500 below the first in marker units, then converted.
    TextOutput plot(kOutputPlot);
    plot.plot_k = 2;
    texts.DrawPttnLabel(plot, piece);
    const auto lines = plot.of(TextOp::Job);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at, CPoint(22000, 22000));
    EXPECT_EQ(lines[1].at, CPoint(22000, 23000));
    EXPECT_EQ(lines[0].font.lfHeight, 5 * 40);  // whole millimetres x units per millimetre
    EXPECT_EQ(piece.m_arTexts[0][0].m_font.lfWidth, 0);

    // A label of 0.2 mm: drawn at 0.5 mm, or not at all below the ignore size.
    piece.m_arTexts[0][0].m_font.lfHeight = 20;
    TextOutput small(kOutputDxf);
    texts.DrawPttnLabel(small, piece);
    ASSERT_EQ(small.of(TextOp::Dxf).size(), 1u);
    TextOutput screen_small(kOutputScreen);
    texts.DrawPttnLabel(screen_small, piece);
    ASSERT_EQ(screen_small.of(TextOp::Pixel).size(), 2u);
    EXPECT_EQ(screen_small.of(TextOp::Pixel)[0].font.lfHeight, 2);  // 0.5 mm at 96 dpi
    settings->Fonts.IgnoreSmallText = 1;
    settings->Fonts.IgnoreSmallTextSize = 30;
    TextOutput ignored(kOutputScreen);
    texts.DrawPttnLabel(ignored, piece);
    EXPECT_TRUE(ignored.texts.empty());

    settings->Fonts.IgnoreSmallText = 0;
    settings->ShowItems.Text = 0;
    TextOutput hidden(kOutputScreen);
    texts.DrawPttnLabel(hidden, piece);
    EXPECT_TRUE(hidden.texts.empty());
}

TEST_F(Texts, DispatcherDrawsTheTextsAfterTheBufferOutline) {
    CPttn& piece = place(0, 0, 10000, 4000, {1000, 2000}, {9000, 2000});
    views::connect_pttn_texts(drawer, texts);
    TextOutput out(kOutputScreen);
    mm_pixels(out);
    drawer.DrawPttn(out, piece);
    EXPECT_EQ(out.of(TextOp::Pixel).size(), 2u);
}

}  // namespace

namespace {

struct MarkerTexts : Texts {
    std::vector<CTextItem> items;
    MarkerTexts() {
        settings->Preferences.ShowMarkText = 1;
        for (int32_t h : {500, 20, 300}) {
            CTextItem item;
            item.m_x = 1000;
            item.m_y = 2000;
            item.m_text = "a\r\nb";
            item.m_font.lfHeight = h;
            items.push_back(item);
        }
        // The middle text comes out at height 0.
        settings->Fonts.IgnoreSmallText = 1;
        settings->Fonts.IgnoreSmallTextSize = 100;
    }
};

TEST_F(MarkerTexts, ATextOfHeightZeroLeavesTheOthers) {
    TextOutput screen_out(kOutputScreen);
    texts.DrawMarkerTexts(screen_out, items);
    const auto drawn = screen_out.of(TextOp::Pixel);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].font.lfHeight, 19);  // 5 mm at 96 dpi
    EXPECT_EQ(drawn[1].at.y - drawn[0].at.y, 19);
    EXPECT_EQ(drawn[2].font.lfHeight, 11);

    TextOutput plot(kOutputPlot);
    texts.PlotMarkerTexts(plot, items);
    const auto plotted = plot.of(TextOp::Job);
    ASSERT_EQ(plotted.size(), 4u);
    EXPECT_EQ(plotted[0].at, CPoint(1000, 2000));
    EXPECT_EQ(plotted[1].at, CPoint(1000, 2500));
    EXPECT_EQ(plotted[0].font.lfHeight, 5 * 40);
    EXPECT_EQ(plotted[2].font.lfHeight, 3 * 40);
}

TEST_F(MarkerTexts, DrawnUnderOrOverTheStripeLines) {
    views::MarkerDrawer drawer_of_marker(*settings, drawer);
    drawer_of_marker.set_document(&f.doc);
    f.doc.m_figures.stripe_repeat_y = 10000;
    settings->Preferences.ShowStripe = 1;
    for (int on_top : {0, 1}) {
        SCOPED_TRACE(on_top);
        settings->Preferences.MarkTextOnTop = on_top;
        TextOutput out(kOutputScreen);
        size_t texts_at = 0;
        size_t stripes_at = 0;
        drawer_of_marker.m_draw_marker_texts = [&](views::DrawOutput& o) {
            texts_at = out.ops.size() + 1;
            texts.DrawMarkerTexts(o, items);
        };
        drawer_of_marker.OnDraw(out, CRect(0, 0, 100000, 100000));
        for (size_t i = 0; i < out.ops.size(); ++i)
            if (out.ops[i].kind == view_test::Op::Dotted && stripes_at == 0)
                stripes_at = i + 1;
        ASSERT_GT(texts_at, 0u);
        ASSERT_GT(stripes_at, 0u);
        EXPECT_EQ(texts_at > stripes_at, on_top == 1);
    }
}

}  // namespace

namespace {

TEST_F(Texts, BoxCornersTurnWithTheEscapement) {
    TextOutput job(kOutputPlot);
    platform::LogFont font;
    struct Row {
        const char* name;
        int escapement;
        CPoint bl, tr, br;
    };
    // "abcd" at height 10 measures 20 x 10.
    for (const Row& r : {Row{"flat", 0, {100, 110}, {120, 100}, {120, 110}},
                         Row{"quarter turn", 900, {110, 100}, {100, 80}, {110, 80}}}) {
        SCOPED_TRACE(r.name);
        font.lfEscapement = r.escapement;
        int lines = 0;
        CPoint bl, tr, br;
        texts.GetTextBoxCorners(job, font, "abcd", 10, lines, 100, 100, bl, tr, br);
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(bl, r.bl);
        EXPECT_EQ(tr, r.tr);
        EXPECT_EQ(br, r.br);
    }
}

TEST_F(Texts, KeptSizeAndTwoPointLinePlacements) {
    CPttn& kept = place(0, 0, 10000, 10000, {5000, 1000}, {5000, 9000});
    kept.m_pGrainLine->m_bKeepTextSize = 1;
    TextOutput out(kOutputDxf);
    texts.DrawPttnTexts(out, kept);
    const auto lines = out.of(TextOp::Dxf);
    ASSERT_EQ(lines.size(), 2u);
    // The line runs down (angle 90 degrees, escapement 2700); the quarter turn
    // of the kept size makes it 1800, and the lower text starts at the middle.
    EXPECT_EQ(lines[0].font.lfEscapement, 1800);
    EXPECT_EQ(lines[1].at, CPoint(5000, 5000));

    CPttn& two = place(20000, 0, 10000, 10000, {1000, 5000}, {9000, 5000});
    auto span = std::make_unique<CPttnElement>(model::kElemTwoPointLine);
    for (const CPoint& p : {CPoint(2000, 3000), CPoint(8000, 3000)}) {
        CGradedItem item;
        item.AddSize(0, p.x, p.y);
        span->m_listItems.push_back(item);
    }
    two.m_pTwoPointLine = span.get();
    TextOutput out2(kOutputDxf);
    texts.DrawPttnTexts(out2, two);
    const auto at_span = out2.of(TextOp::Dxf);
    ASSERT_EQ(at_span.size(), 2u);
    EXPECT_EQ(at_span[0].font.lfEscapement, 0);
    EXPECT_EQ(at_span[1].at, CPoint(22000, 3000));  // the lower text hangs from E1
    two.m_pTwoPointLine = nullptr;
}

}  // namespace
