#include "views/core/pttn_drawer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "views/core/recording_output.h"
#include "views/core/view_fixture.h"

namespace {

using view_test::Op;
using view_test::RecordingOutput;
using views::kOutputDxf;
using views::kOutputScreen;

double length_of(const Op& op) { return std::hypot(double(op.b.x) - op.a.x, double(op.b.y) - op.a.y); }

struct DrawerFixture : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture m;
    views::StyleList no_styles;
    views::PttnDrawer drawer{*settings, no_styles};
};

TEST_F(DrawerFixture, SetColours) {
    settings->ShowItems.SetsColor = 0;
    CPttn& p = m.place(0, 0, 1000, 1000, 0);
    EXPECT_EQ(drawer.GetPttnColor(p), 0xCEC8FFu);
    EXPECT_EQ(p.m_iQueue, 1);  // the set number is repaired in the piece
    p.m_iQueue = 65;
    EXPECT_EQ(drawer.GetPttnColor(p), 0xCEC8FFu);
    p.m_iQueue = 2;
    EXPECT_EQ(drawer.GetPttnColor(p), 0xADCFEFu);

    // A colour entry of the piece's size replaces the set colour.
    settings->m_arSizeColors.push_back({"M", 0x123456, {}});
    EXPECT_EQ(drawer.GetPttnColor(p), 0x123456u);

    drawer.m_state.plot_preview = true;
    EXPECT_EQ(drawer.GetPttnColor(p), 0u);
}

TEST_F(DrawerFixture, ColoursBySizeAndSet) {
    settings->ShowItems.SetsColor = 1;
    CPttn& p = m.place(0, 0, 1000, 1000, 1);
    views::PttnDrawer by_set(*settings, m.marker->m_styles);
    // One set ordered: set 1 takes the first colour, set 2 lies beyond the
    // order and gets it dimmed: c x (2 - 1) / (2 - 1 + 5).
    EXPECT_EQ(by_set.GetPttnColor(p), 0xCEC8FFu);
    p.m_iQueue = 2;
    EXPECT_EQ(by_set.GetPttnColor(p), uint32_t{0xADCFEF} * 1u / 6u);
    // Per-set colours of the size come first.
    settings->m_arSizeColors.push_back({"M", 0x111111, {{"", 0xAAAAAA, {}}, {"", 0xBBBBBB, {}}}});
    EXPECT_EQ(by_set.GetPttnColor(p), 0xBBBBBBu);
}

TEST_F(DrawerFixture, PiecePenAndFillFollowTheState) {
    settings->ShowItems.SetsColor = 0;
    struct Row {
        const char* name;
        bool selected, overlap, fill_color, printing;
        uint32_t pen;
        int pen_style;
        bool filled;
        views::Brush brush;
    };
    const Row rows[] = {
        {"plain piece", false, false, true, false, 0x400000, views::kPenSolid, true, views::Brush::Solid},
        {"without fill the set colour", false, false, false, false, 0xCEC8FF, views::kPenSolid, false,
         views::Brush::Solid},
        {"overlapping", false, true, true, false, 0x0000FF, views::kPenSolid, false, views::Brush::Solid},
        {"selected", true, false, true, false, 0x400000, views::kPenSolid, true, views::Brush::HatchBackward},
        {"selected without fill", true, false, false, false, 0x400000, views::kPenDot, false, views::Brush::Solid},
        {"printed in black", true, true, true, true, 0x000000, views::kPenSolid, false, views::Brush::Solid},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        view_test::MarkerFixture fixture;
        CPttn& p = fixture.place(0, 0, 1000, 1000);
        p.m_bSelected = r.selected;
        p.m_bOverlap = r.overlap;
        settings->ShowItems.FillColor = r.fill_color;
        RecordingOutput out(kOutputScreen, r.printing);
        drawer.DrawPttn(out, p);
        const std::vector<Op> lines = out.of(Op::Line);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0].pen.color, r.pen);
        EXPECT_EQ(lines[0].pen.style, r.pen_style);
        const std::vector<Op> fills = out.of(Op::Fill);
        ASSERT_EQ(fills.size(), r.filled ? 1u : 0u);
        if (r.filled) {
            EXPECT_EQ(fills[0].color, 0xCEC8FFu);
            EXPECT_EQ(fills[0].brush, r.brush);
        }
    }
}

TEST_F(DrawerFixture, OutlineInEveryMode) {
    CPttn& p = m.place(100, 200, 1000, 500);
    RecordingOutput dxf(kOutputDxf);
    drawer.DrawPttnBoundary(dxf, p);
    const std::vector<Op> lines = dxf.of(Op::Dxf);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.back().b, lines.front().a);  // closed

    RecordingOutput screen;
    drawer.DrawPttnBoundary(screen, p);
    EXPECT_EQ(screen.of(Op::Line).size(), 4u);

    settings->ShowItems.BufferBorder = 0;
    RecordingOutput hidden;
    drawer.DrawPttnBoundary(hidden, p);
    EXPECT_TRUE(hidden.ops.empty());
    // A dragged selection keeps its outline.
    p.m_bSelected = 1;
    drawer.m_state.drag = true;
    drawer.DrawPttnBoundary(hidden, p);
    EXPECT_EQ(hidden.of(Op::Line).size(), 4u);
}

TEST_F(DrawerFixture, FoldEdgeIsLeftOutOrHidden) {
    CPttn& p = m.place(0, 0, 1000, 500);
    p.m_nFoldSide = 1;  // folded along the top edge
    RecordingOutput dxf(kOutputDxf);
    drawer.DrawPttnBoundary(dxf, p);
    const std::vector<Op> lines = dxf.of(Op::Dxf);
    ASSERT_EQ(lines.size(), 3u);
    for (const Op& op : lines)
        EXPECT_FALSE(op.a.y == 0 && op.b.y == 0) << "the top edge is the fold";

    struct Row {
        const char* name;
        bool fill, selected;
        uint32_t edge;
    };
    for (const Row& r : {Row{"filled pieces show it in their colour", true, false, 0xCEC8FF},
                         Row{"hidden in the background without fill", false, false, 0xFFFFFF},
                         Row{"hidden on a selected piece", true, true, 0xFFFFFF}}) {
        SCOPED_TRACE(r.name);
        settings->ShowItems.FillColor = r.fill;
        settings->ShowItems.SetsColor = 0;
        p.m_bSelected = r.selected;
        RecordingOutput screen;
        drawer.DrawPttnBoundary(screen, p);
        const std::vector<Op> drawn = screen.of(Op::Line);
        ASSERT_EQ(drawn.size(), 4u);
        EXPECT_EQ(drawn.back().a.y, 0);
        EXPECT_EQ(drawn.back().b.y, 0);
        EXPECT_EQ(drawn.back().pen.color, r.edge);
    }
    settings->Preferences.ShowFoldBorder = 1;
    RecordingOutput all(kOutputDxf);
    drawer.DrawPttnBoundary(all, p);
    EXPECT_EQ(all.of(Op::Dxf).size(), 4u);
}

TEST_F(DrawerFixture, BufferOutlineNeedsABuffer) {
    CPttn& p = m.place(0, 0, 1000, 500);
    RecordingOutput none;
    drawer.DrawPttnBufferOutline(none, p);
    EXPECT_TRUE(none.ops.empty());

    p.m_rows[0].buffer = CRect(100, 100, 100, 100);
    p.m_rows[0].buffer_sides = 15;
    p.BuildBufferOutline();
    RecordingOutput shown;
    drawer.DrawPttnBufferOutline(shown, p);
    EXPECT_EQ(shown.of(Op::Line).size(), p.m_ptsBuffer.size());

    settings->ShowItems.NestBorder = 0;
    RecordingOutput off;
    drawer.DrawPttnBufferOutline(off, p);
    EXPECT_TRUE(off.ops.empty());

    settings->ShowItems.NestBorder = 1;
    p.m_ptsBuffer.resize(2);
    RecordingOutput short_outline;
    drawer.DrawPttnBufferOutline(short_outline, p);
    EXPECT_TRUE(short_outline.ops.empty());
}

TEST_F(DrawerFixture, LineTypes) {
    const std::vector<CPoint> line = {{0, 0}, {1000, 0}, {1000, 1000}};
    auto& pr = settings->Preferences;
    pr.SWDashPlotLength = 100;
    pr.SWDashNullLength = 400;

    RecordingOutput dxf(kOutputDxf);
    drawer.DrawPttnPolyline(dxf, nullptr, line.data(), line.size(), false, 0, nullptr);
    EXPECT_EQ(dxf.of(Op::Dxf).size(), 2u) << "DXF ignores line types and leaves the line open";

    pr.AidedLinePlotType = 2;
    pr.LineTypeCreateMode = 0;
    RecordingOutput dotted;
    drawer.DrawPttnPolyline(dotted, nullptr, line.data(), line.size(), false, 2, nullptr);
    ASSERT_EQ(dotted.of(Op::Line).size(), 2u);
    EXPECT_EQ(dotted.of(Op::Line)[0].pen.style, views::kPenDot);
    EXPECT_EQ(dotted.pen().style, views::kPenSolid) << "the caller's pen comes back";

    pr.LineTypeCreateMode = 1;
    RecordingOutput dashes;
    drawer.DrawPttnPolyline(dashes, nullptr, line.data(), line.size(), false, 2, nullptr);
    const std::vector<Op> dash_lines = dashes.of(Op::Line);
    ASSERT_EQ(dashes.of(Op::Move).size(), 4u);  // dashes start at 0, 500, 1000 and 1500 along the line
    for (const Op& op : dash_lines) {
        EXPECT_LE(length_of(op), 100.5);
        EXPECT_EQ(op.pen.style, views::kPenSolid);
    }

    pr.LineTypeCreateMode = 2;
    RecordingOutput circles;
    drawer.DrawPttnPolyline(circles, nullptr, line.data(), line.size(), false, 2, nullptr);
    const std::vector<Op> moves = circles.of(Op::Move);
    ASSERT_EQ(moves.size(), 6u);  // circle centres at 0, 400, ... 2000 along the line
    EXPECT_NEAR(std::hypot(moves[0].a.x, moves[0].a.y), 100, 1.5);

    // An element's own software dashes win whatever the settings, with its
    // own lengths when the line type is "custom".
    pr.AidedLinePlotType = 4;
    pr.LineTypeCreateMode = 0;
    CPttn& piece = m.place(0, 0, 10, 10);
    CPttnElement e(model::kElemAidLine);
    for (auto& attrs : e.m_arRowAttrs)
        attrs.assign(1, 0);
    e.m_arRowAttrs[2][0] = 128;
    e.m_arRowAttrs[0][0] = 300;
    e.m_arRowAttrs[1][0] = 200;
    RecordingOutput own;
    drawer.DrawPttnPolyline(own, &e, line.data(), line.size(), false, 0, &piece);
    EXPECT_EQ(own.of(Op::Move).size(), 4u);  // 0, 500, 1000, 1500
    e.m_arRowAttrs[2][0] = 3;
    RecordingOutput styled;
    drawer.DrawPttnPolyline(styled, &e, line.data(), line.size(), false, 0, &piece);
    EXPECT_EQ(styled.of(Op::Line)[0].pen.style, views::kPenDashDot);
}

TEST_F(DrawerFixture, PlotJobPensAndCutPass) {
    const std::vector<CPoint> line = {{0, 0}, {1000, 0}, {1000, 1000}};
    settings->Preferences.AidedLinePlotType = 4;
    settings->Preferences.LineTypeCreateMode = 0;
    CPttn& piece = m.place(0, 0, 10, 10);
    CPttnElement e(model::kElemAidLine);
    for (auto& attrs : e.m_arRowAttrs)
        attrs.assign(1, 0);
    e.m_arRowAttrs[2][0] = 2;

    RecordingOutput job(views::kOutputPlot);
    drawer.DrawPttnPolyline(job, &e, line.data(), line.size(), false, 0, &piece);
    ASSERT_EQ(job.ops.size(), 3u);
    EXPECT_EQ(job.ops[0].kind, Op::JobPen);
    EXPECT_EQ(job.ops[0].count, 2);  // the element's own line type
    EXPECT_EQ(job.ops[1].kind, Op::JobLine);
    EXPECT_EQ(job.ops[1].count, 3);
    EXPECT_EQ(job.ops[2].count, 0);  // back to solid for what follows

    // The cut pass sends only lines a device cuts, and keeps the job's pen.
    RecordingOutput cut(views::kOutputPlot);
    drawer.DrawPttnPolyline(cut, &e, line.data(), line.size(), true, 0, &piece);
    EXPECT_TRUE(cut.ops.empty());
    e.m_arRowAttrs[3][0] = 1;
    drawer.DrawPttnPolyline(cut, &e, line.data(), line.size(), true, 0, &piece);
    ASSERT_EQ(cut.ops.size(), 2u);
    EXPECT_EQ(cut.ops[0].kind, Op::JobLine);
}

TEST_F(DrawerFixture, GrainLineArrowsAndGates) {
    CPttn& p = m.place(0, 0, 40000, 10000);
    auto grain = std::make_unique<CPttnElement>(model::kElemGrainLine);
    for (CPoint q : {CPoint(5000, 5000), CPoint(35000, 5000)}) {
        CGradedItem item;
        item.AddSize(0, q.x, q.y);
        grain->m_listItems.push_back(item);
    }
    CPttnElement* g = p.AddElement(std::move(grain));

    struct Row {
        int style;
        size_t heads;
    };
    for (const Row& r : {Row{0, 1}, Row{1, 2}, Row{2, 4}, Row{3, 2}}) {
        SCOPED_TRACE(r.style);
        p.m_rows[0].grain_arrow = r.style;
        RecordingOutput out;
        drawer.DrawPttnGrainLine(out, p);
        const std::vector<Op> lines = out.of(Op::Line);
        ASSERT_EQ(lines.size(), 1 + 2 * r.heads);
        // 300 mm long: barbs are held to 20 mm.
        for (const Op& op : lines) {
            if (op.a.y != op.b.y) {
                EXPECT_NEAR(length_of(op), 2000, 1.0);
            }
        }
    }

    settings->ShowItems.WoveLine = 0;
    RecordingOutput hidden;
    drawer.DrawPttnGrainLine(hidden, p);
    EXPECT_TRUE(hidden.ops.empty());
    settings->ShowItems.WoveLine = 1;
    CGradedItem third;
    third.AddSize(0, 0, 0);
    g->m_listItems.push_back(third);
    drawer.DrawPttnGrainLine(hidden, p);
    EXPECT_TRUE(hidden.ops.empty()) << "a grain line needs exactly two points";
}

TEST_F(DrawerFixture, GrainLineFollowsTheOutlineWhenEnlarged) {
    CPttn& p = m.place(0, 0, 40000, 10000);
    auto grain = std::make_unique<CPttnElement>(model::kElemGrainLine);
    for (CPoint q : {CPoint(35000, 5000), CPoint(5000, 5000)}) {
        CGradedItem item;
        item.AddSize(0, q.x, q.y);
        grain->m_listItems.push_back(item);
    }
    p.AddElement(std::move(grain));
    CPoint s, e;
    drawer.CalcGrainLineExtent(p, s, e);
    EXPECT_EQ(s, CPoint(40000, 5000));  // the crossing nearer the first grain point
    EXPECT_EQ(e, CPoint(0, 5000));

    settings->Preferences.WoveEnlarge = 1;
    settings->Preferences.WoveShorten = 1;
    // Texts 10 mm wide: the line shrinks to 11 mm about its middle.
    const views::GrainLineEnds ends = drawer.GetGrainLineEnds(kOutputScreen, p, {1000, 100, 800, 100, 100, 3.0});
    EXPECT_EQ(ends.start, CPoint(20550, 5000));
    EXPECT_EQ(ends.end, CPoint(19450, 5000));
    const views::GrainLineEnds plain = drawer.GetGrainLineEnds(kOutputScreen, p, {});
    EXPECT_EQ(plain.start, CPoint(40000, 5000));
    EXPECT_EQ(plain.end, CPoint(0, 5000));
}

TEST_F(DrawerFixture, NetLineIsClosedAndGated) {
    CPttn& p = m.place(0, 0, 1000, 1000);
    CPttnElement net(model::kElemNetLine);
    for (CPoint q : {CPoint(100, 100), CPoint(900, 100), CPoint(900, 900), CPoint(100, 900)}) {
        CGradedItem item;
        item.AddSize(0, q.x, q.y);
        net.m_listItems.push_back(item);
    }
    p.m_arNetLine.push_back(net);
    RecordingOutput none;
    drawer.DrawPttnElementsF(none, p);
    EXPECT_TRUE(none.ops.empty()) << "no net line without the piece's flag";

    p.m_bHasNetLine = 1;
    settings->Preferences.NetBorderPlotType = 0;
    RecordingOutput solid;
    drawer.DrawPttnElementsF(solid, p);
    const std::vector<Op> lines = solid.of(Op::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.back().b, solid.of(Op::Move)[0].a);
    EXPECT_EQ(lines[0].pen.style, views::kPenSolid);

    settings->Preferences.NetBorderPlotType = 4;
    RecordingOutput dashed;
    drawer.DrawPttnElementsF(dashed, p);
    EXPECT_EQ(dashed.of(Op::Line)[0].pen.style, views::kPenDashDotDot);
}

}  // namespace

TEST_F(DrawerFixture, DrawingClearsTheNotchMarksOfTheRowUnlessDragged) {
    CPttn& p = m.place(0, 0, 1000, 1000);
    auto element = [&](int32_t type, int32_t present) {
        auto e = std::make_unique<CPttnElement>(type);
        e->ResizeRows(1);
        e->m_arInSize[0] = present;
        e->m_bDone = 1;
        return p.AddElement(std::move(e));
    };
    CPttnElement* notch = element(model::kElemNotch, 1);
    CPttnElement* absent = element(model::kElemNotch, 0);
    CPttnElement* drill = element(model::kElemDrillHole, 1);

    p.m_bSelected = 1;
    drawer.m_state.drag = true;
    RecordingOutput dragging;
    drawer.DrawPttn(dragging, p);
    EXPECT_EQ(notch->m_bDone, 1);

    drawer.m_state.drag = false;
    RecordingOutput out;
    drawer.DrawPttn(out, p);
    EXPECT_EQ(notch->m_bDone, 0);
    EXPECT_EQ(absent->m_bDone, 1);
    EXPECT_EQ(drill->m_bDone, 1);
}
