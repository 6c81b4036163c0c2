#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/hpgl_drawing.h"
#include "exchange/hpgl_parser.h"
#include "output/driver_factory.h"

namespace {

struct Host : output::DriverHost {
    void GetCorrectionFactors(double* fx, double* fy) const override { *fx = *fy = 1.0; }
    int total_width() const override { return 4000; }
    output::PlotTextFont text_font() const override { return {200, 0, 0}; }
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
