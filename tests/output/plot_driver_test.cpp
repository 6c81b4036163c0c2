#include <gtest/gtest.h>

#include <climits>

#include "output/plot_driver.h"

using namespace output;

namespace {

struct ScaledHost : DriverHost {
    double kx = 1.0;
    double ky = 1.0;
    void GetCorrectionFactors(double* fx, double* fy) const override {
        *fx = kx;
        *fy = ky;
    }
    int total_width() const override { return 0; }
    PlotTextFont text_font() const override { return {}; }
};

}  // namespace

TEST(PlotDriver, PenColourTable) {
    MemorySink sink;
    CPlotDriver d(&sink, nullptr);
    COLORREF c = 77;
    d.DefinePenColor(0, 0x0000FF);
    EXPECT_EQ(d.GetPenColor(0, &c), 0);  // pen 0 is never reported
    d.DefinePenColor(-1, 0x123456);
    d.DefinePenColor(5, 0x00FF00);
    EXPECT_EQ(d.GetPenColor(3, &c), 0);
    EXPECT_EQ(c, 77u);
    EXPECT_EQ(d.GetPenColor(6, &c), 0);
    EXPECT_EQ(d.GetPenColor(5, &c), 1);
    EXPECT_EQ(c, 0x00FF00u);
    EXPECT_TRUE(sink.bytes().empty());
}

TEST(PlotDriver, PageRangeCountsPagesAndForgetsThePen) {
    MemorySink sink;
    CPlotDriver d(&sink, nullptr);
    d.SetPageRange(0, 4);
    d.SelectPen(3, 1, 0.5, 2.0);
    EXPECT_EQ(d.BeginPage(100, 200, 1), 0);
    EXPECT_EQ(d.current_pen(), -1);
    EXPECT_EQ(d.current_line_type(), -1);
    EXPECT_EQ(d.current_width(), -1.0);
    EXPECT_EQ(d.BeginPage(50, 200, 1), 1);
    EXPECT_EQ(d.page_size(), CPoint(50, 200));
    d.SetPen(2, 0, 0.35, 3.0);
    EXPECT_EQ(d.pen_set(), 1);
    d.SelectPen(2, 0, 0.35, 3.0);
    EXPECT_EQ(d.pen_set(), 0);
    d.SetOriginPt(static_cast<int32_t>(0xFFFE0003u));  // x 3, y -2
    EXPECT_EQ(d.page_size(), CPoint(3, -2));
}

TEST(PlotDriver, RoundToIntSat) {
    struct Row { double in; int out; };
    for (const Row& r : {Row{2.5, 3}, Row{-2.5, -3}, Row{2.4999, 2}, Row{3.0e9, INT_MAX}, Row{-3.0e9, INT_MIN}}) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(CPlotDriver::RoundToIntSat(r.in), r.out);
    }
}

TEST(PlotDriver, SnapToSegment) {
    struct Row {
        const char* name;
        CPoint p;
        double tolerance;
        CPoint a, b;
        int hit;
        CPoint out;
    };
    const Row rows[] = {
        {"outside the box though near an end", {101, 0}, 50, {0, 0}, {100, 0}, 0, {}},
        {"equal to an end with no tolerance", {100, 50}, 0, {0, 0}, {100, 50}, 1, {100, 50}},
        {"horizontal segment keeps its y exactly", {40, 0}, 5, {0, 0}, {100, 0}, 1, {40, 0}},
        {"foot of the perpendicular", {60, 40}, 15, {0, 0}, {100, 100}, 1, {50, 50}},
        {"too far", {60, 40}, 14, {0, 0}, {100, 100}, 0, {}},
        {"degenerate segment", {5, 5}, 1, {5, 5}, {5, 5}, 1, {5, 5}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MemorySink sink;
        CPlotDriver d(&sink, nullptr);
        CPoint out(-1, -1);
        EXPECT_EQ(d.SnapToSegment(r.p, r.tolerance, r.a, r.b, &out), r.hit);
        EXPECT_EQ(out, r.hit ? r.out : CPoint(-1, -1));
    }
    // The tolerance grows with the larger correction factor.
    ScaledHost host;
    host.ky = 1.5;
    MemorySink sink;
    CPlotDriver d(&sink, &host);
    CPoint out;
    EXPECT_EQ(d.SnapToSegment({60, 40}, 10, {0, 0}, {100, 100}, &out), 1);
}
