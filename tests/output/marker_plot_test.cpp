#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/driver_factory.h"
#include "output/plot_job.h"
#include "output/test_support.h"
#include "platform/files.h"

using namespace output;
namespace fs = std::filesystem;

namespace {

const char* const kClassicTypes[] = {
    "HPGL_VX_MJ", "HPGL_VX", "HPGL_VX1", "HPGL_VXP", "HPGL_VXQ", "HPGL_LL", "HPGL_CT",
    "HPGL_LL_FRPG", "HPGL_CT_FRPG", "HPGL_LIYU", "HPGL_SB", "HPGL_LINGQI", "HPGL_EVOLUTION",
    "HPGL_AOKE", "HPGL_KERI", "HPGL_LITU", "HPGL_ASC_137A", "HPGL_GRAPHTEC", "HPGL_GRAPHTEC_NEW",
    "HPGL_MIMAKI", "HPGL_MUTOH",
};

// A small marker 60 x 40 mm on pages 40 mm long, so the second piece runs
// over the page join: a rectangle with a T notch, a triangle with a V notch,
// a dashed inner line, and a label. Coordinates at 40 units a millimetre, as
// the plot command hands them over.
fs::path plot_small_marker(const std::string& type, const fs::path& folder) {
    PlotSettings s;
    s.type_name = type;
    s.page_length = 40;
    s.paper_width = 45;
    s.join_gap = 0;
    s.output_folder = folder;
    PlotJobArgs a;
    a.extent_x = 60;
    a.extent_y = 40;
    a.path = "marker.mkr";
    a.bridge_length = 0;  // the plot command cuts without bridges
    a.outline_text = 1;   // the label goes to a device that has its own letters
    auto created = CPlotJob::Create(s, a);
    EXPECT_TRUE(created) << type;
    if (!created)
        return {};
    CPlotJob& job = **created;
    job.SetTextFont(log_font(160));
    const std::vector<CPoint> rectangle = {{100, 100}, {1300, 100}, {1300, 900}, {100, 900}, {100, 100}};
    const std::vector<CPoint> triangle = {{1400, 200}, {2300, 200}, {1850, 1400}, {1400, 200}};
    for (int page = 0; page < job.GetPageCount(); ++page) {
        job.BeginNextPage(1);
        job.SetPenStyleClipped(1, 0, 0.35, 3.0);
        job.Polyline(rectangle.data(), static_cast<int>(rectangle.size()));
        job.Polyline(triangle.data(), static_cast<int>(triangle.size()));
        job.SetPenStyle(1, 0, 0.35, 3.0);
        job.MoveTo(700, 900);  // T notch into the rectangle's top edge
        job.LineTo(700, 820);
        job.MoveTo(1810, 200);  // V notch in the triangle's base
        job.LineTo(1850, 280);
        job.LineTo(1890, 200);
        job.SetPenStyle(2, 1, 0.35, 3.0);
        job.MoveTo(200, 500);  // grain line
        job.LineTo(1200, 500);
        if (page == 0)
            job.Text({300, 600}, "A1");
        job.EndPage();
    }
    EXPECT_TRUE(job.status()) << type << ": " << job.status().detail();
    return job.GetOutPath();
}

std::string file_name_of(std::string type) { return type + ".plt"; }

}  // namespace

// Reference plots of every classic HP-GL device; set VX_UPDATE_GOLDEN=1 to
// write them anew after a deliberate change, then review the difference.
TEST(MarkerPlot, ClassicDriversMatchTheReferencePlots) {
    const fs::path golden = fs::path(VX_TEST_DATA_DIR) / "small_marker";
    const bool update = std::getenv("VX_UPDATE_GOLDEN") != nullptr;
    for (const char* type : kClassicTypes) {
        SCOPED_TRACE(type);
        TempDir dir;
        const fs::path written = plot_small_marker(type, dir.path);
        ASSERT_EQ(written, dir.path / "marker.plt");
        const auto bytes = platform::read_file(written);
        ASSERT_TRUE(bytes);
        if (update) {
            fs::create_directories(golden);
            ASSERT_TRUE(platform::write_file_atomically(golden / file_name_of(type), *bytes));
            continue;
        }
        const auto expected = platform::read_file(golden / file_name_of(type));
        ASSERT_TRUE(expected) << "no reference plot";
        EXPECT_EQ(*bytes, *expected);
    }
}

// An independent HP-GL reader must accept what the classic drivers write.
TEST(MarkerPlot, HpglReaderAcceptsThePlot) {
    if (std::system("command -v hp2xx >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "hp2xx is not installed (Debian package hp2xx); the plot was not checked by a reader";
    for (const char* type : {"HPGL_VX_MJ", "HPGL_VXP", "HPGL_SB", "HPGL_LL"}) {
        SCOPED_TRACE(type);
        TempDir dir;
        const fs::path plot = plot_small_marker(type, dir.path);
        const fs::path image = dir.path / "marker.png";
        const std::string command = "hp2xx -m png -f '" + image.string() + "' '" + plot.string() + "' 2>&1";
        std::string report;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            report.append(buffer, n);
        const int rc = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), 0) << report;
        // Every command understood, on every page.
        size_t pages = 0;
        for (size_t at = report.find("HPGL commands read:"); at != std::string::npos;
             at = report.find("HPGL commands read:", at + 1)) {
            ++pages;
            const size_t end = report.find("Max. number", at);
            const std::string counts = report.substr(at, end - at);
            EXPECT_NE(counts.find("ignored: 0"), std::string::npos) << counts;
            EXPECT_NE(counts.find("event(s):  0"), std::string::npos) << counts;
        }
        EXPECT_GE(pages, 1u) << report;
        ASSERT_TRUE(fs::exists(image));
        EXPECT_GT(fs::file_size(image), 100u);
    }
}
