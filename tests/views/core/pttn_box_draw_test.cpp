#include "views/core/pttn_box_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "document/pttn_box_list.h"
#include "recording_output.h"
#include "view_fixture.h"
#include "views/core/pttn_region.h"

namespace {

using view_test::Op;
using view_test::RecordingOutput;

// A style piece whose row r is a (w + r x grow) x h rectangle, style units.
std::unique_ptr<CPttn> box_piece(int rows, int32_t w, int32_t h, int32_t grow = 0) {
    auto p = std::make_unique<CPttn>();
    p->m_strPttnName = "piece";
    p->SetRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        p->m_rows[static_cast<size_t>(r)].name = "row" + std::to_string(r);
        p->m_rows[static_cast<size_t>(r)].remaining = 1;
        CPttnElement outline(model::kElemOutline);
        const int32_t rw = w + r * grow;
        for (const CPoint& pt : std::vector<CPoint>{{0, 0}, {rw, 0}, {rw, h}, {0, h}}) {
            CGradedItem item;
            item.AddSize(0, pt.x, pt.y);
            outline.m_listItems.push_back(item);
        }
        p->m_arOutline.push_back(outline);
    }
    return p;
}

// Bounds of the pixel lines drawn, right and bottom inclusive.
CRect line_bounds(const RecordingOutput& out) {
    CRect b(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (const Op& op : out.of(Op::PixelLine))
        for (const CPoint& p : {op.a, op.b}) {
            b.left = std::min(b.left, p.x);
            b.top = std::min(b.top, p.y);
            b.right = std::max(b.right, p.x);
            b.bottom = std::max(b.bottom, p.y);
        }
    return b;
}

}  // namespace

TEST(PttnPreview, FitsTheRowWithMarginCentredOnLightBackground) {
    const auto piece = box_piece(2, 100, 50, 100);  // rows 100 x 50 and 200 x 50
    struct Row {
        const char* name;
        int row;
        CRect drawn;
    };
    // Client 240 x 120: row 0 gets 2 pixels a unit, row 1 one.
    for (const Row& r : {Row{"row 0", 0, CRect(20, 10, 220, 110)}, Row{"row 1", 1, CRect(20, 35, 220, 85)},
                         Row{"negative row draws row 0", -1, CRect(20, 10, 220, 110)},
                         Row{"row past the end draws row 0", 2, CRect(20, 10, 220, 110)}}) {
        SCOPED_TRACE(r.name);
        RecordingOutput out;
        views::DrawPreview(out, *piece, r.row, CRect(0, 0, 240, 120));
        ASSERT_FALSE(out.ops.empty());
        EXPECT_EQ(out.ops.front().kind, Op::PixelFill);
        EXPECT_EQ(out.ops.front().color, views::kPreviewBackground);
        EXPECT_EQ(out.ops.front().b, CPoint(240, 120));
        const auto lines = out.of(Op::PixelLine);
        ASSERT_EQ(lines.size(), 4u);  // closed
        EXPECT_EQ(lines.front().pen, (views::Pen{views::kPenSolid, 1, 0}));
        EXPECT_EQ(lines.back().b, lines.front().a);
        EXPECT_EQ(line_bounds(out), r.drawn);
    }
}

TEST(PttnPreview, CentresInAnOffsetNarrowWindow) {
    const auto piece = box_piece(1, 100, 50);
    RecordingOutput out;
    const CRect client(10, 20, 110, 220);  // 100 x 200: the width limits
    views::DrawPreview(out, *piece, 0, client);
    const CRect b = line_bounds(out);
    EXPECT_NEAR(b.right - b.left, 100 / 1.2, 1.0);
    EXPECT_NEAR((b.left + b.right) / 2.0, 60.0, 1.0);
    EXPECT_NEAR((b.top + b.bottom) / 2.0, 120.0, 1.0);
}

TEST(PttnPreview, EmptyRowDrawsOnlyTheBackground) {
    CPttn piece;
    RecordingOutput out;
    views::DrawPreview(out, piece, 0, CRect(0, 0, 50, 50));
    ASSERT_EQ(out.ops.size(), 1u);
    EXPECT_EQ(out.ops[0].kind, Op::PixelFill);
}

TEST(PttnBoxCell, LabelText) {
    auto piece = box_piece(3, 10, 10);
    piece->m_box_number = 4;
    piece->m_nCurRow = 2;
    piece->m_rows[1].remaining = -2;
    piece->m_rows[1].size_value = 0.5;
    piece->m_rows[2].symmetric = 1;
    piece->m_rows[0].name.clear();
    struct Row {
        const char* name;
        int row;
        const char* text;
    };
    for (const Row& r : {Row{"current row", -1, "4.row2 1 S"}, Row{"split seam, excess placed", 1, "4.row1 -2 B"},
                         Row{"row without a name takes the piece's", 0, "4.piece 1"},
                         Row{"row past the end", 9, "4.piece 1"}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(views::BoxCellLabelText(*piece, r.row), r.text);
    }
}

TEST(PttnBoxCell, LabelClearsItsStripThenWritesAtTheTop) {
    auto piece = box_piece(1, 10, 10);
    piece->m_box_number = 1;
    piece->m_box_cell_rect = CRect(75, 0, 150, 65);
    RecordingOutput out;
    views::DrawBoxCellLabel(out, *piece, -1);
    ASSERT_EQ(out.ops.size(), 2u);
    EXPECT_EQ(out.ops[0].kind, Op::PixelFill);
    EXPECT_EQ(out.ops[0].a, CPoint(76, 1));
    EXPECT_EQ(out.ops[1].kind, Op::Text);
    EXPECT_EQ(out.ops[1].a, CPoint(78, 1));
    EXPECT_EQ(out.ops[1].text, "1.row0 1");

    piece->m_box_cell_rect = CRect(-1, -1, -1, -1);
    RecordingOutput hidden;
    views::DrawBoxCellLabel(hidden, *piece, -1);
    EXPECT_TRUE(hidden.ops.empty());
}

TEST(PttnBoxCell, PicturesShareTheBoxScale) {
    CStyle style;
    style.m_nResolution = 10;
    auto big = box_piece(1, 200, 100);   // 20 x 10 mm
    auto small = box_piece(1, 100, 50);  // 10 x 5 mm
    big->m_pStyle = small->m_pStyle = &style;
    const CSize max_cell(20, 10);
    int32_t widths[2] = {};
    int i = 0;
    for (CPttn* p : {big.get(), small.get()}) {
        p->m_box_cell_rect = CRect(0, 0, 75, 65);  // picture area 69 x 46 below the label
        RecordingOutput out;
        views::DrawBoxCell(out, *p, max_cell);
        const auto lines = out.of(Op::PixelLine);
        ASSERT_EQ(lines.size(), 8u);  // the border, then the outline
        RecordingOutput outline_only;
        outline_only.ops.assign(lines.begin() + 4, lines.end());
        const CRect b = line_bounds(outline_only);
        widths[i++] = b.right - b.left;
        EXPECT_GE(b.top, views::kBoxLabelHeight);
    }
    EXPECT_EQ(widths[0], 69);
    EXPECT_NEAR(widths[1], 34.5, 1.0);
}

TEST(PttnBoxCell, IfVisibleDrawsOnlyCellsInTheClient) {
    auto piece = box_piece(1, 10, 10);
    const CRect client(0, 0, 200, 130);
    struct Row {
        const char* name;
        CRect cell;
        bool drawn;
    };
    for (const Row& r : {Row{"in view", CRect(75, 0, 150, 65), true},
                         Row{"partly in view", CRect(-40, 0, 35, 65), true},
                         Row{"scrolled off", CRect(-75, 0, 0, 65), false},
                         Row{"hidden piece", CRect(-1, -1, -1, -1), false}}) {
        SCOPED_TRACE(r.name);
        piece->m_box_cell_rect = r.cell;
        RecordingOutput out;
        EXPECT_EQ(views::DrawBoxCellIfVisible(out, *piece, CSize(1, 1), client), r.drawn);
        EXPECT_EQ(out.of(Op::Text).size(), r.drawn ? 1u : 0u);
    }
}

TEST(PttnBox, LaysOutDrawsTheEndLineAndTheSelection) {
    view_test::MarkerFixture f;
    const auto settings = view_test::make_settings();
    settings->Marker.ShowZeroPttn = 0;
    CPttnBoxList& box = *f.doc.m_pPttnBox;
    box.m_host.settings = PttnBoxSettings::Of(*settings);
    for (int32_t remaining : {1, 0, 1}) {
        auto p = box_piece(1, 100, 50);
        p->m_rows[0].remaining = remaining;
        p->m_int_c = static_cast<int32_t>(f.style->m_plstPttns.size());
        f.style->AddPttn(std::move(p));
    }
    f.doc.ActivateMarker(0);
    box.Rebuild();
    f.doc.m_box.cell_width = 75;
    f.doc.m_box.cell_height = 65;
    f.doc.m_box.label_height = 60;
    box.m_pSelPttn = box.m_pPttns[2];
    struct Row {
        const char* name;
        int32_t scroll;
        int32_t first_left;
        size_t cells_drawn;
        bool end_line;
    };
    for (const Row& r : {Row{"from the start", 0, 0, 2, true}, Row{"scrolled one cell", 75, -75, 1, true},
                         Row{"end line at the client's edge", -50, 50, 2, false}}) {
        SCOPED_TRACE(r.name);
        f.doc.m_box.scroll_pos = r.scroll;
        RecordingOutput out;
        views::DrawPttnBox(out, f.doc, CRect(0, 0, 200, 130));
        EXPECT_EQ(box.m_pPttns[0]->m_box_cell_rect.left, r.first_left);
        EXPECT_EQ(box.m_pPttns[1]->m_box_cell_rect, CRect(-1, -1, -1, -1));
        EXPECT_EQ(box.m_pPttns[2]->m_box_cell_rect.left, r.first_left + 75);
        EXPECT_EQ(out.of(Op::Text).size(), r.cells_drawn);
        const auto lines = out.of(Op::PixelLine);
        const bool red = std::any_of(lines.begin(), lines.end(), [](const Op& op) {
            return op.pen.color == views::kBoxEndLine && op.a.x == op.b.x;
        });
        EXPECT_EQ(red, r.end_line);
        // The selection frame comes last.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().pen.color, views::kBoxSelectionFrame);
    }
}

TEST(PttnRegion, OutlineAndBufferInViewPixels) {
    view_test::MarkerFixture f;
    CPttn& piece = f.place(1000, 2000, 3000, 1000);
    views::ViewMapping map;
    map.m_dScaleX = map.m_dScaleY = 0.01;  // one pixel a millimetre, 2 pixels of border
    const views::PttnRegion outline = views::GetOutlineRgn(map, piece);
    struct Row {
        const char* name;
        CPoint p;
        bool in_outline;
        bool in_buffer;
    };
    piece.m_ptsBuffer = {{500, 1500}, {4500, 1500}, {4500, 3500}, {500, 3500}};
    const views::PttnRegion buffer = views::GetBufferRgn(map, piece);
    ASSERT_EQ(buffer.polygons.size(), 2u);
    for (const Row& r : {Row{"inside", {20, 25}, true, true}, Row{"corner", {12, 22}, true, true},
                         Row{"in the buffer only", {8, 20}, false, true}, Row{"outside", {60, 25}, false, false}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(outline.Contains(r.p), r.in_outline);
        EXPECT_EQ(buffer.Contains(r.p), r.in_buffer);
    }
    EXPECT_TRUE(outline.Intersects(CRect(40, 30, 60, 60)));   // overlaps the bottom-right corner
    EXPECT_FALSE(outline.Intersects(CRect(43, 10, 60, 20)));
    EXPECT_TRUE(outline.Intersects(CRect(0, 0, 100, 100)));   // holds the whole piece
    EXPECT_FALSE(outline.Intersects(CRect(20, 25, 20, 40)));  // empty

    // A buffer of fewer than three points adds nothing to the outline.
    piece.m_ptsBuffer.resize(2);
    EXPECT_EQ(views::GetBufferRgn(map, piece).polygons.size(), 1u);
    piece.m_ptsOutline.clear();
    EXPECT_TRUE(views::GetOutlineRgn(map, piece).IsEmpty());
}

TEST(PttnRegion, ViewRectCoversBufferAndOutlineWithAPixelToSpare) {
    view_test::MarkerFixture f;
    CPttn& piece = f.place(1000, 2000, 3000, 1000);  // outline pixels (12, 22) to (42, 32)
    views::ViewMapping map;
    map.m_dScaleX = map.m_dScaleY = 0.01;
    struct Row {
        const char* name;
        CRect buffer;
        CRect expected;
    };
    for (const Row& r : {Row{"buffer holds the outline", {500, 1500, 4500, 3500}, {6, 16, 48, 38}},
                         Row{"no buffer rectangle", {0, 0, 0, 0}, {11, 21, 44, 34}},
                         Row{"buffer narrower than the outline", {2000, 1000, 3000, 4000}, {11, 11, 44, 43}}}) {
        SCOPED_TRACE(r.name);
        piece.m_rcBuffer = r.buffer;
        EXPECT_EQ(views::GetViewRect(map, piece), r.expected);
    }
}
