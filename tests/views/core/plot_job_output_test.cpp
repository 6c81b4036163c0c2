#include "views/core/plot_job_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/plot_job.h"
#include "output/test_support.h"
#include "platform/files.h"
#include "views/core/output_primitives.h"
#include "views/core/recording_output.h"
#include "views/core/view_fixture.h"

namespace {

namespace fs = std::filesystem;
using view_test::Op;
using view_test::RecordingOutput;
using views::PlotMapping;

// A one-page "HPGL_VX" job 100 x 50 mm writing `name` into the folder.
std::unique_ptr<CPlotJob> make_job(const fs::path& folder, const std::string& name = "marker.mkr") {
    output::PlotSettings s;
    s.type_name = "HPGL_VX";
    s.paper_width = 60;
    s.page_length = 120;
    s.join_gap = 0;
    s.output_folder = folder;
    output::PlotJobArgs a;
    a.extent_x = 100;
    a.extent_y = 50;
    a.path = name;
    a.bridge_length = 0;
    auto job = CPlotJob::Create(s, a);
    EXPECT_TRUE(job);
    return job ? std::move(*job) : nullptr;
}

TEST(PlotMapping, MarkerToPlotPoint) {
    struct Row {
        const char* name;
        PlotMapping map;
        CPoint marker;
        CPoint plot;
    };
    const Row rows[] = {
        {"the origin lands a tenth of a millimetre in", {40.0, 1.0, 0, 0.0, 0.0}, {0, 0}, {4, 4}},
        {"2 % shrinkage in x lengthens x only", {40.0, 1.0, 0, 2.0, 0.0}, {100000, 0}, {40820, 4}},
        {"the offset goes to x only", {40.0, 1.0, 1000, 0.0, 0.0}, {100, 100}, {1044, 44}},
        {"half scale", {40.0, 0.5, 0, 0.0, 0.0}, {1000, 2000}, {202, 402}},
        {"thousandths of an inch", {1000 / 25.4, 1.0, 0, 0.0, 0.0}, {2540, 0}, {1004, 4}},
        {"left of and above the marker", {40.0, 1.0, 0, 0.0, 0.0}, {-1000, -100}, {-396, -36}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.map.MarkerToPlotPoint(r.marker), r.plot);
    }
    // Rectangles corner by corner, an upside-down one left as it is.
    const PlotMapping map{40.0, 1.0, 0, 0.0, 0.0};
    EXPECT_EQ(map.MarkerToPlotRect(CRect(1000, 500, 0, 0)), CRect(404, 204, 4, 4));
}

TEST(OutputPrimitives, PointArraysByMode) {
    // Closed on its first point.
    const std::vector<CPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 0}};
    const std::vector<CPoint> kept = square;

    RecordingOutput screen;
    views::OutputPointArray(screen, square.data(), square.size());
    // Closed from the last point: a zero-length line first.
    ASSERT_EQ(screen.of(Op::Move).size(), 1u);
    EXPECT_EQ(screen.of(Op::Move)[0].a, CPoint(0, 0));
    const auto lines = screen.of(Op::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].a, lines[0].b);
    EXPECT_EQ(lines.back().b, CPoint(0, 0));

    RecordingOutput plot(views::kOutputPlot);
    views::OutputPointArray(plot, square.data(), square.size());
    ASSERT_EQ(plot.of(Op::JobLine).size(), 1u);
    EXPECT_EQ(plot.of(Op::JobLine)[0].count, 4);
    EXPECT_EQ(plot.of(Op::JobLine)[0].a, plot.of(Op::JobLine)[0].b);
    EXPECT_EQ(square, kept);

    // No point: nothing in any mode; modes 3, 4 and unknown ones never.
    for (int mode : {0, 1, 2, 3, 4, 5, -1}) {
        SCOPED_TRACE(mode);
        RecordingOutput none(mode);
        views::OutputPointArray(none, square.data(), 0);
        views::OutputPointList(none, square.data(), 0);
        EXPECT_TRUE(none.ops.empty());
        if (mode >= 3 || mode < 0) {
            views::OutputPointArray(none, square.data(), square.size());
            views::OutputArc(none, CRect(0, 0, 100, 100), {100, 50}, {0, 50});
            EXPECT_TRUE(none.ops.empty());
        }
    }
}

TEST(OutputPrimitives, LinesByMode) {
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        RecordingOutput out(mode);
        views::OutputMoveTo(out, {0, 0});
        views::OutputLineTo(out, {100, 0});
        views::OutputDottedLineTo(out, {100, 100});
        views::OutputSegment(out, {0, 0}, {0, 100});
        const bool lines = mode != views::kOutputDxf && mode != 5;
        EXPECT_EQ(out.of(Op::Line).size(), lines ? 2u : 0u);
        EXPECT_EQ(out.of(Op::Dotted).size(), lines ? 1u : 0u);
        EXPECT_EQ(out.of(Op::Dxf).size(), mode == views::kOutputDxf ? 1u : 0u);
    }
    // Crosses reach the directly drawn device too.
    RecordingOutput direct(views::kOutputDirect);
    views::OutputCrossTowards(direct, {0, 0}, {1000, 0}, 500, 10);
    ASSERT_EQ(direct.of(Op::Line).size(), 2u);
    EXPECT_EQ(direct.of(Op::Move)[0].a, CPoint(490, 0));
}

TEST(OutputPrimitives, ScaleToPiece) {
    view_test::MarkerFixture m;
    CPttn& piece = m.place(0, 0, 1000, 1000);
    m.style->m_nResolution = 40;  // 0.4 style units a hundredth of a millimetre
    EXPECT_EQ(views::ScaleToPiece(10, piece), 25);
    EXPECT_EQ(views::ScaleToPiece(1, piece), 3);  // 2.5 rounds upwards
    EXPECT_EQ(views::ScaleToPiece(-1, piece), -2);
}

TEST(PlotJobOutput, DottedLineLeavesTheStandardPen) {
    TempDir dir;
    auto job = make_job(dir.path);
    ASSERT_TRUE(job);
    job->BeginNextPage(1);
    job->SetPenStyle(2, 2, 0.5, 6.0);
    views::PlotJobOutput out(*job, {job->GetUnitsPerMm(), 1.0, 0, 0.0, 0.0}, 500);
    views::OutputMoveTo(out, {0, 0});
    views::OutputDottedLineTo(out, {1000, 0});
    EXPECT_EQ(job->driver().current_pen(), 2);
    EXPECT_EQ(job->driver().current_line_type(), 1);
    EXPECT_DOUBLE_EQ(job->driver().current_dash(), 5.0);
    views::OutputLineTo(out, {1000, 1000});
    EXPECT_EQ(job->driver().current_pen(), 2);
    EXPECT_EQ(job->driver().current_line_type(), 0);
    EXPECT_DOUBLE_EQ(job->driver().current_width(), 0.35);
    EXPECT_DOUBLE_EQ(job->driver().current_dash(), 3.0);
    job->EndPage();
    EXPECT_TRUE(job->status());
}

TEST(PlotJobOutput, CarriesTheJobsAnswers) {
    TempDir dir;
    auto job = make_job(dir.path);
    ASSERT_TRUE(job);
    views::PlotJobOutput out(*job, {job->GetUnitsPerMm(), 2.0, 7, 0.0, 0.0});
    EXPECT_EQ(out.mode(), views::kOutputPlot);
    EXPECT_EQ(out.job_type_name(), "HPGL_VX");
    EXPECT_FALSE(out.is_cutter());
    EXPECT_FALSE(out.plots_element_marks());  // this plotter leaves drill holes to the pen lines
    EXPECT_DOUBLE_EQ(out.units_per_mm(), 40.0);
    EXPECT_DOUBLE_EQ(out.plot_scale(), 2.0);
    EXPECT_EQ(out.marker_to_plot({100, 100}), CPoint(95, 88));
    job->Discard();
}

TEST(PlotJobOutput, DeviceUnitsGoToTheJobUnmapped) {
    // The knife path's moves and lines are plot points already: the same
    // bytes as the job's own calls.
    TempDir dir;
    const auto plot = [&](const std::string& name, bool through_output) {
        auto job = make_job(dir.path, name);
        EXPECT_TRUE(job);
        if (!job)
            return std::string();
        views::PlotJobOutput out(*job, {job->GetUnitsPerMm(), 2.0, 500, 3.0, 3.0});
        job->BeginNextPage(1);
        if (through_output) {
            out.job_device_move({400, 400});
            out.job_device_line({1400, 400});
            out.job_flush_piece();
        } else {
            job->MoveTo(400, 400);
            job->LineTo(1400, 400);
        }
        job->EndPage();
        const auto bytes = platform::read_file(job->GetOutPath());
        return bytes ? *bytes : std::string();
    };
    const std::string direct = plot("direct.mkr", false);
    EXPECT_FALSE(direct.empty());
    EXPECT_EQ(plot("output.mkr", true), direct);
}

}  // namespace
