#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/cut_file_reader.h"
#include "exchange/hpgl_drawing.h"
#include "exchange/hpgl_parser.h"
#include "output/cut_piece_record.h"
#include "output/driver_factory.h"

namespace {

struct Host : output::DriverHost {
    void GetCorrectionFactors(double* fx, double* fy) const override { *fx = *fy = 1.0; }
    int total_width() const override { return 4000; }
    output::PlotTextFont text_font() const override {
        output::PlotTextFont font;
        font.lfHeight = 200;
        return font;
    }
};

// A small marker: a square piece in pen 1, an inner line in pen 2, a label.
std::string plot_small_marker() {
    output::MemorySink sink;
    Host host;
    auto made = output::create_driver("HPGL_VX_MJ", &sink, &host);
    EXPECT_TRUE(made);
    if (!made)
        return {};
    CPlotDriver& d = **made;
    d.SetPageRange(0, 0);
    d.BeginPlot(4000, 3000, 1);
    d.SelectPen(1, 0, 0.35, 3.0);
    d.MoveTo(400, 200);
    d.LineTo(2000, 200);
    d.LineTo(2000, 1800);
    d.LineTo(400, 1800);
    d.LineTo(400, 200);
    d.SelectPen(2, 1, 0.35, 3.0);
    d.MoveTo(600, 1000);
    d.LineTo(1800, 1000);
    d.Text(700, 1200, "AB");
    d.EndPage();
    return sink.bytes();
}

using Coords = std::vector<std::pair<double, double>>;

}  // namespace

TEST(RoundTrip, PlotFileReadsBackIntoPolylinesPensAndLabel) {
    const std::string bytes = plot_small_marker();
    ASSERT_FALSE(bytes.empty());
    CHpglParser parser;
    ASSERT_EQ(parser.ReadBytes(bytes), 1);
    std::vector<std::pair<int, Coords>> strokes;
    std::vector<std::string> labels;
    for (CImportEntity* e : parser.m_lstEntities) {
        if (e->m_nType == kImportText) {
            labels.push_back(static_cast<CImportText*>(e)->m_strText);
            continue;
        }
        auto* line = static_cast<CImportPolyline*>(e);
        if (line->GetPointCount() < 2)
            continue;
        Coords c;
        for (const CImportPoint* p : line->m_lstPoints)
            c.emplace_back(p->m_x, p->m_y);
        strokes.emplace_back(line->m_nPen, c);
    }
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].first, 1);
    EXPECT_EQ(strokes[0].second, (Coords{{400, 200}, {2000, 200}, {2000, 1800}, {400, 1800}, {400, 200}}));
    EXPECT_EQ(strokes[1].first, 2);
    EXPECT_EQ(strokes[1].second, (Coords{{600, 1000}, {1800, 1000}}));
    EXPECT_EQ(labels, (std::vector<std::string>{"AB"}));

    // The older drawing reader takes the same file.
    CPlotImport st;
    ASSERT_TRUE(exchange::ReadHpglDrawing(st, bytes));
    ASSERT_GE(st.m_primitives.size(), 2u);
    EXPECT_EQ(st.m_primitives[0].m_pen, 1);
    EXPECT_EQ(st.m_primitives[0].m_values.front(), 400.0);
    ASSERT_FALSE(st.m_labels.empty());
    EXPECT_EQ(st.m_labels[0].m_text, "AB");
}


namespace {

// A 100 x 100 mm piece in 0.1 mm device units with a notch 10 mm deep on its
// bottom edge and two drill marks, written as the cutter driver writes it.
std::string write_cut_piece(int number, int x0, output::MemorySink& sink) {
    CCutPieceRecord rec(&sink);
    rec.m_number = number;
    rec.m_snap_tolerance = 5.0;
    const CPoint corners[] = {{x0, 0}, {x0 + 1000, 0}, {x0 + 1000, 1000}, {x0, 1000}, {x0, 0}};
    CPoint prev = corners[0];
    rec.m_path.push_back({corners[0].x, corners[0].y, 1, 0, 0, 0});
    for (int i = 1; i < 5; ++i) {
        rec.m_path.push_back({corners[i].x, corners[i].y, 0, prev.x, prev.y, 0});
        prev = corners[i];
    }
    output::CutNotch notch;
    notch.kind = 3;
    notch.p[0] = CPoint(x0 + 400, 0);
    notch.p[1] = CPoint(x0 + 400, 100);
    rec.m_notches.push_back(notch);
    rec.m_marks.push_back({x0 + 200, 300, 2});
    rec.m_marks.push_back({x0 + 500, 600, 5});
    rec.m_texts.push_back({x0 + 100, 100, "S-1"});
    rec.WritePieceStart("VX_RS274D");
    rec.WriteTexts();
    rec.WriteMarks();
    EXPECT_EQ(rec.WritePath(), 0);
    return sink.bytes();
}

}  // namespace

TEST(RoundTrip, CutPieceRecordsReadBackToOutlinesDrillsAndNotches) {
    output::MemorySink sink;
    write_cut_piece(1, 0, sink);
    write_cut_piece(2, 2000, sink);
    sink.write("M0*\r\n");
    CCutFileReader reader;
    ASSERT_EQ(reader.Read(sink.bytes(), 1.0), 1);
    ASSERT_EQ(reader.m_lstPieces.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const double x0 = 2000.0 * k;
        const CBuiltPiece& piece = *reader.m_lstPieces[static_cast<std::size_t>(k)];
        ASSERT_EQ(piece.m_lstOutlines.size(), 1u);
        Coords outline;
        for (const CImportPoint* p : piece.m_lstOutlines[0]->m_lstPoints)
            outline.emplace_back(p->m_x, p->m_y);
        EXPECT_EQ(outline, (Coords{{x0, 0}, {x0 + 1000, 0}, {x0 + 1000, 1000}, {x0, 1000}}));
        ASSERT_EQ(piece.m_lstDrills.size(), 2u);
        EXPECT_EQ(piece.m_lstDrills[0]->m_nType, 43);
        EXPECT_EQ(piece.m_lstDrills[0]->m_ptHole.m_x, x0 + 200);
        EXPECT_EQ(piece.m_lstDrills[0]->m_ptHole.m_y, 300.0);
        EXPECT_EQ(piece.m_lstDrills[1]->m_nType, 45);
        ASSERT_EQ(piece.m_lstNotches.size(), 1u);
        EXPECT_EQ(piece.m_lstNotches[0]->m_nDepth, 100);
        EXPECT_EQ(piece.m_lstNotches[0]->m_ptStart.m_x, x0 + 400);
        EXPECT_EQ(piece.m_lstNotches[0]->m_nPiece, k + 1);
    }
    EXPECT_EQ(reader.m_nDroppedPieces, 0);
}
