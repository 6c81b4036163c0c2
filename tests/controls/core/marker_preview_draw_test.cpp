// Texts, colours and the miniature of a previewed marker.
#include <gtest/gtest.h>

#include "appcore/color_set.h"
#include "controls/core/marker_preview_draw.h"
#include "document/marker.h"
#include "model/pttn.h"
#include "views/core/pttn_colors.h"
#include "views/core/recording_output.h"
#include "views/core/view_fixture.h"

using view_test::Op;

namespace {

std::unique_ptr<CPttn> copy(std::vector<CPoint> points, int set, const std::string& size, int overlap = 0) {
    auto p = std::make_unique<CPttn>();
    p->m_ptsOutline = std::move(points);
    p->m_iQueue = set;
    p->m_strCode = size;
    p->m_bOverlap = overlap;
    return p;
}

CColorSetEntry size_colour(const std::string& name, uint32_t own, std::vector<uint32_t> per_set) {
    CColorSetEntry e;
    e.m_name = name;
    e.m_color = own;
    for (uint32_t c : per_set) {
        CColorSetEntry s;
        s.m_color = c;
        e.m_set_colors.push_back(s);
    }
    return e;
}

bool reaches(const view_test::RecordingOutput& out, CPoint p) {
    for (const Op& op : out.ops)
        if ((op.kind == Op::Move || op.kind == Op::Line) && (op.a == p || op.b == p))
            return true;
    return false;
}

}  // namespace

TEST(MarkerPreviewDraw, FiguresLineAsTheDialogShowsIt) {
    auto settings = view_test::make_settings();
    settings->Unit.MarkerLengthUnit = 1;
    settings->Unit.MarkerWidthUnit = 1;
    settings->Unit.DecimalOfLength = 2;
    CMarker m;
    m.m_figures.used_length = 352500;
    m.m_def.m_width = 150000;
    m.m_def.m_plies = 1;
    m.m_figures.utilisation = 85.2;
    m.m_def.m_fabric_mode = 0;
    EXPECT_EQ(controls::PreviewFiguresLine(*settings, m),
              "幅长:352.5厘米; 幅宽:150厘米;  层数:1; 利用率:85.20;  模式:单向");
    m.m_def.m_fabric_mode = 1;
    EXPECT_EQ(controls::PreviewFiguresLine(*settings, m),
              "幅长:352.5厘米; 幅宽:150厘米;  层数:1; 利用率:85.20;  模式:相对");
    m.m_def.m_fabric_mode = 7;
    EXPECT_EQ(controls::PreviewFiguresLine(*settings, m), "幅长:352.5厘米; 幅宽:150厘米;  层数:1; 利用率:85.20; ");

    settings->Unit.Length = 0;
    m.m_def.m_fabric_mode = 0;
    m.m_def.m_description = "desc";
    EXPECT_EQ(controls::ReferenceTitleLine(*settings, m), "幅长:3525幅宽:1500 层数:1 利用率:85.20 模式:单向   desc");
}

TEST(MarkerPreviewDraw, PieceColourBySetAndSizeName) {
    auto settings = view_test::make_settings();
    settings->m_arSizeColors = {size_colour("M", 0x111111, {0xA1, 0xA2})};
    struct Row {
        const char* name;
        int set;
        const char* size;
        bool sets_colour;
        uint32_t expected;
    };
    const Row rows[] = {
        {"set 0 as set 1", 0, "X", true, g_crSetColors[0]},
        {"negative set as set 1", -4, "X", true, g_crSetColors[0]},
        {"set 65 wraps to entry 0", 65, "X", true, g_crSetColors[0]},
        {"set 70 is entry 5", 70, "X", true, g_crSetColors[5]},
        {"unknown size keeps the set colour without SetsColor", 3, "X", false, g_crSetColors[2]},
        {"size per-set colour", 2, "M", true, 0xA2},
        {"size without that many set colours keeps the table", 3, "M", true, g_crSetColors[2]},
        {"size's own colour without SetsColor", 2, "M", false, 0x111111},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        settings->ShowItems.SetsColor = r.sets_colour;
        auto piece = copy({{0, 0}}, r.set, r.size);
        EXPECT_EQ(controls::PreviewPttnColor(*settings, *piece), r.expected);
    }
}

TEST(MarkerPreviewDraw, MiniatureMarginsOutlineAndPieces) {
    auto settings = view_test::make_settings();
    settings->ShowItems.FillColor = 1;
    CMarker m;
    m.m_def.m_length = 20000;
    m.m_def.m_width = 10000;
    m.m_def.m_margin_left = 1000;
    m.m_def.m_margin_right = 2000;
    m.m_def.m_margin_top = 500;
    m.m_def.m_margin_bottom = 0;
    m.m_placed.push_back(copy({{0, 0}, {4000, 0}, {4000, 2000}}, 1, "M"));
    m.m_placed.push_back(copy({{5000, 0}, {9000, 0}, {9000, 2000}}, 2, "M", 1));
    m.m_placed.push_back(copy({}, 1, "M"));
    auto shrunk = copy({{10000, 1000}, {12000, 1000}, {12000, 3000}}, 1, "M");
    shrunk->m_dZoomX = 10.0;
    m.m_placed.push_back(std::move(shrunk));

    view_test::RecordingOutput out;
    const double scale = controls::PreviewScale(100, m.m_def.m_width);
    ASSERT_DOUBLE_EQ(scale, 0.01);
    out.map = controls::PreviewMapping(scale, CPoint(20, 30));
    controls::DrawPreviewMarker(out, out.map, *settings, m);

    const auto fills = out.of(Op::PixelFill);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].a, CPoint(20, 30));
    EXPECT_EQ(fills[0].b, CPoint(30, 130));
    EXPECT_EQ(fills[2].a, CPoint(200, 30));
    for (const Op& f : fills)
        EXPECT_EQ(f.color, views::SchemeColor(*settings, 1));
    const auto frame = out.of(Op::PixelLine);
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_EQ(frame[0].a, CPoint(20, 30));
    EXPECT_EQ(frame[0].b, CPoint(219, 30));
    EXPECT_EQ(frame[1].b, CPoint(219, 129));

    const auto polys = out.of(Op::Fill);
    ASSERT_EQ(polys.size(), 2u) << "the overlapping piece is never filled; an empty one is skipped";
    EXPECT_EQ(polys[0].color, g_crSetColors[0]);
    const auto lines = out.of(Op::Line);
    bool overlap_pen = false;
    for (const Op& l : lines)
        overlap_pen |= l.pen.color == views::SchemeColor(*settings, 4);
    EXPECT_TRUE(overlap_pen);
    // The outline already holds the compensation: drawn as stored, not grown again.
    EXPECT_TRUE(reaches(out, CPoint(10000, 1000)));
    EXPECT_FALSE(reaches(out, CPoint(11000, 1000)));
    EXPECT_EQ(m.m_placed[3]->m_ptsOutline[0], CPoint(10000, 1000));

    settings->ShowItems.FillColor = 0;
    view_test::RecordingOutput plain;
    plain.map = out.map;
    controls::DrawPreviewMarker(plain, plain.map, *settings, m);
    EXPECT_TRUE(plain.of(Op::Fill).empty());
    EXPECT_TRUE(reaches(plain, CPoint(10000, 1000)));
}

TEST(MarkerPreviewDraw, NoScaleForAMarkerWithoutWidth) {
    EXPECT_EQ(controls::PreviewScale(100, 0), 0.0);
    EXPECT_EQ(controls::PreviewScale(100, -5), 0.0);
}
