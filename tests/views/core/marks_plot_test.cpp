// A two-piece marker through the plot output into a real "HPGL_VX" job:
// outlines with their notches laid in, the element marks of the cut pass
// and the marker's rectangles, compared byte for byte with a reference plot.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/plot_job.h"
#include "output/test_support.h"
#include "platform/files.h"
#include "views/core/marker_rects.h"
#include "views/core/notch_insert.h"
#include "views/core/output_primitives.h"
#include "views/core/plot_job_output.h"
#include "views/core/pttn_drawer.h"
#include "views/core/pttn_marks.h"
#include "views/core/golden_plot.h"
#include "views/core/view_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t code(int attribute, int shape = 0) { return (attribute << 8) | (shape << 24); }

using view_test::add_element;

std::string plot_two_pieces(const fs::path& folder) {
    auto settings = view_test::make_settings();
    view_test::MarkerFixture m(30000, 10000);
    CPttn& a = m.place(500, 500, 10000, 5000);
    CPttn& b = m.place(12000, 500, 8000, 6000);
    // A: a T and a slit laid into the top edge, a V notch drawn over the
    // bottom one, a cut drill hole and a drawn one (this plotter takes
    // neither as element marks).
    add_element(a, 13, {{code(0, views::kNotchT), 3000, 0}, {0, 3000, 1000}, {0, 400, 0}, {0, 200, 0}});
    add_element(a, 13, {{code(0, views::kNotchSlit), 6000, 0}, {0, 6000, 1000}, {0, 300, 0}, {0, 0, 0}});
    add_element(a, 13, {{code(0, views::kNotchV), 5000, 5000}, {0, 5000, 4000}, {0, 400, 0}, {0, 300, 0}});
    add_element(a, 2, {{code(0), 2000, 2500}, {0, 150, 0}, {0, 0, 0}});
    add_element(a, 2, {{code(1), 7000, 2500}, {0, 150, 0}, {0, 0, 0}});
    // B: a U notch drawn over the bottom edge, a type-20 dart with cut slit
    // notches and pleat lines with notches.
    add_element(b, 13, {{code(0, views::kNotchU), 2000, 6000}, {0, 2000, 5000}, {0, 400, 0}, {0, 300, 0}});
    add_element(b, 20, {{0, 2000, 0}, {0, 4000, 0}, {0, 3000, 3000}, {code(2), 500, 0}, {0, 100, 0},
                {code(0, views::kNotchSlit), 300, 0}, {0, 0, 0}});
    add_element(b, 26, {{0, 6000, 0}, {0, 6000, 6000}, {0, 7000, 0}, {0, 7000, 6000}, {code(0, views::kNotchT), 250, 0},
                {0, 150, 0}});
    m.doc.m_figures.used_length = 20500;
    m.doc.m_annotations->rects = {CRect(200, 200, 21000, 7000), CRect(25000, 0, 26000, 1000)};

    views::StyleList styles;
    views::PttnDrawer drawer(*settings, styles);
    auto job = view_test::make_hpgl_job(folder, "marks.mkr", 300, 100, 120, 400);
    if (!job)
        return {};
    views::PlotJobOutput out(*job, {job->GetUnitsPerMm(), 1.0, 0, 2.0, 0.0});
    for (int page = 0; page < job->GetPageCount(); ++page) {
        job->BeginNextPage(1);
        job->SetPenStyle(1, 0, 0.35, 3.0);
        for (CPttn* piece : {&a, &b}) {
            std::vector<CPoint> outline = views::InsertNotchesIntoOutline(
                drawer, *piece, piece->m_ptsOutline.data(), piece->m_ptsOutline.size(), true);
            outline.push_back(outline.front());
            views::OutputPointArray(out, outline.data(), outline.size());
            views::PttnMarks(drawer).OutputElementMarks(out, *piece);
        }
        views::PlotMarkerRects(out, m.doc);
        job->EndPage();
    }
    return view_test::job_bytes(*job);
}

TEST(MarksPlot, TwoPieceMarkerMatchesTheReferencePlot) {
    TempDir dir;
    view_test::expect_golden_plot(plot_two_pieces(dir.path), "marks_plot/HPGL_VX.plt");
}

}  // namespace
