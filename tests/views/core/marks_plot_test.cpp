// A two-piece marker through the plot output into a real "HPGL_VX" job:
// outlines with their notches laid in, the element marks of the cut pass
// and the marker's rectangles, compared byte for byte with a reference plot.
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "views/core/view_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t code(int attribute, int shape = 0) { return (attribute << 8) | (shape << 24); }

struct Item {
    int32_t code, x, y;
};

CPttnElement& add(CPttn& piece, int type, const std::vector<Item>& items, bool outer = true) {
    auto e = std::make_unique<CPttnElement>(type);
    for (const Item& i : items) {
        CGradedItem g;
        g.AddSize(i.code, i.x, i.y);
        e->m_listItems.push_back(g);
    }
    e->ResizeRows(1);
    e->m_arOnOutline[0] = outer ? 1 : 0;
    return *piece.AddElement(std::move(e));
}


std::string plot_two_pieces(const fs::path& folder) {
    auto settings = view_test::make_settings();
    view_test::MarkerFixture m(30000, 10000);
    CPttn& a = m.place(500, 500, 10000, 5000);
    CPttn& b = m.place(12000, 500, 8000, 6000);
    // A: a T and a slit laid into the top edge, a V notch drawn over the
    // bottom one, a cut drill hole and a drawn one (this plotter takes
    // neither as element marks).
    add(a, 13, {{code(0, views::kNotchT), 3000, 0}, {0, 3000, 1000}, {0, 400, 0}, {0, 200, 0}});
    add(a, 13, {{code(0, views::kNotchSlit), 6000, 0}, {0, 6000, 1000}, {0, 300, 0}, {0, 0, 0}});
    add(a, 13, {{code(0, views::kNotchV), 5000, 5000}, {0, 5000, 4000}, {0, 400, 0}, {0, 300, 0}});
    add(a, 2, {{code(0), 2000, 2500}, {0, 150, 0}, {0, 0, 0}});
    add(a, 2, {{code(1), 7000, 2500}, {0, 150, 0}, {0, 0, 0}});
    // B: a U notch drawn over the bottom edge, a type-20 dart with cut slit
    // notches and pleat lines with notches.
    add(b, 13, {{code(0, views::kNotchU), 2000, 6000}, {0, 2000, 5000}, {0, 400, 0}, {0, 300, 0}});
    add(b, 20, {{0, 2000, 0}, {0, 4000, 0}, {0, 3000, 3000}, {code(2), 500, 0}, {0, 100, 0},
                {code(0, views::kNotchSlit), 300, 0}, {0, 0, 0}});
    add(b, 26, {{0, 6000, 0}, {0, 6000, 6000}, {0, 7000, 0}, {0, 7000, 6000}, {code(0, views::kNotchT), 250, 0},
                {0, 150, 0}});
    m.doc.m_figures.used_length = 20500;
    m.doc.m_annotations->rects = {CRect(200, 200, 21000, 7000), CRect(25000, 0, 26000, 1000)};

    views::StyleList styles;
    views::PttnDrawer drawer(*settings, styles);
    output::PlotSettings s;
    s.type_name = "HPGL_VX";
    s.paper_width = 120;
    s.page_length = 400;
    s.join_gap = 0;
    s.output_folder = folder;
    output::PlotJobArgs args;
    args.extent_x = 300;
    args.extent_y = 100;
    args.path = "marks.mkr";
    args.bridge_length = 0;
    auto job = CPlotJob::Create(s, args);
    EXPECT_TRUE(job);
    if (!job)
        return {};
    views::PlotJobOutput out(**job, {(*job)->GetUnitsPerMm(), 1.0, 0, 2.0, 0.0});
    for (int page = 0; page < (*job)->GetPageCount(); ++page) {
        (*job)->BeginNextPage(1);
        (*job)->SetPenStyle(1, 0, 0.35, 3.0);
        for (CPttn* piece : {&a, &b}) {
            std::vector<CPoint> outline = views::InsertNotchesIntoOutline(
                drawer, *piece, piece->m_ptsOutline.data(), piece->m_ptsOutline.size(), true);
            outline.push_back(outline.front());
            views::OutputPointArray(out, outline.data(), outline.size());
            views::PttnMarks(drawer).OutputElementMarks(out, *piece);
        }
        views::PlotMarkerRects(out, m.doc);
        (*job)->EndPage();
    }
    EXPECT_TRUE((*job)->status());
    const auto bytes = platform::read_file((*job)->GetOutPath());
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::string();
}

// Set VX_UPDATE_GOLDEN=1 to write the reference anew after a deliberate
// change, then review the difference.
TEST(MarksPlot, TwoPieceMarkerMatchesTheReferencePlot) {
    TempDir dir;
    const std::string bytes = plot_two_pieces(dir.path);
    ASSERT_FALSE(bytes.empty());
    const fs::path golden = fs::path(VX_TEST_DATA_DIR) / "marks_plot" / "HPGL_VX.plt";
    if (std::getenv("VX_UPDATE_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        ASSERT_TRUE(platform::write_file_atomically(golden, bytes));
        return;
    }
    const auto expected = platform::read_file(golden);
    ASSERT_TRUE(expected) << "no reference plot";
    EXPECT_EQ(bytes, *expected);
}

}  // namespace
