#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/driver_factory.h"
#include "output/plot_job.h"
#include "output/test_support.h"
#include "hpgl_reader.h"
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

// The lines of the small marker below, as the plot command hands them over.
const std::vector<CPoint> kRectangle = {{100, 100}, {1300, 100}, {1300, 900}, {100, 900}, {100, 100}};
const std::vector<CPoint> kTriangle = {{1400, 200}, {2300, 200}, {1850, 1400}, {1400, 200}};
const std::vector<CPoint> kTNotch = {{700, 900}, {700, 820}};
const std::vector<CPoint> kVNotch = {{1810, 200}, {1850, 280}, {1890, 200}};
const std::vector<CPoint> kGrainLine = {{200, 500}, {1200, 500}};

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
    auto created = CPlotJob::Create(s, a);
    EXPECT_TRUE(created) << type;
    if (!created)
        return {};
    CPlotJob& job = **created;
    job.SetTextFont({160, 0, 0});
    for (int page = 0; page < job.GetPageCount(); ++page) {
        job.BeginNextPage(1);
        job.SetPenStyleClipped(1, 0, 0.35, 3.0);
        job.Polyline(kRectangle.data(), static_cast<int>(kRectangle.size()));
        job.Polyline(kTriangle.data(), static_cast<int>(kTriangle.size()));
        job.SetPenStyle(1, 0, 0.35, 3.0);
        job.MoveTo(kTNotch[0].x, kTNotch[0].y);  // T notch into the rectangle's top edge
        job.LineTo(kTNotch[1].x, kTNotch[1].y);
        job.MoveTo(kVNotch[0].x, kVNotch[0].y);  // V notch in the triangle's base
        job.LineTo(kVNotch[1].x, kVNotch[1].y);
        job.LineTo(kVNotch[2].x, kVNotch[2].y);
        job.SetPenStyle(2, 1, 0.35, 3.0);
        job.MoveTo(kGrainLine[0].x, kGrainLine[0].y);  // grain line
        job.LineTo(kGrainLine[1].x, kGrainLine[1].y);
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

// An independent HP-GL reader must accept what every classic driver writes.
TEST(MarkerPlot, HpglReaderAcceptsThePlot) {
    if (std::system("command -v hp2xx >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "hp2xx is not installed (Debian package hp2xx); the plot was not checked by a reader";
    for (const char* type : kClassicTypes) {
        SCOPED_TRACE(type);
        // "FR" (advance the frame) is beyond the HP-GL that hp2xx knows; it
        // ignores that one command on each page that has it.
        const bool advances_frames = std::string(type).ends_with("_FRPG");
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
            if (!advances_frames) {
                EXPECT_NE(counts.find("ignored: 0"), std::string::npos) << counts;
            }
            EXPECT_NE(counts.find("event(s):  0"), std::string::npos) << counts;
        }
        EXPECT_GE(pages, 1u) << report;
        ASSERT_TRUE(fs::exists(image));
        EXPECT_GT(fs::file_size(image), 100u);
    }
}

namespace {

struct Line {
    double x0, y0, x1, y1;
    double length() const { return std::hypot(x1 - x0, y1 - y0); }
};

std::vector<Line> small_marker_lines() {
    std::vector<Line> lines;
    for (const auto* run : {&kRectangle, &kTriangle, &kTNotch, &kVNotch, &kGrainLine})
        for (size_t i = 0; i + 1 < run->size(); ++i)
            lines.push_back({double((*run)[i].x), double((*run)[i].y), double((*run)[i + 1].x),
                             double((*run)[i + 1].y)});
    return lines;
}

// Where a point falls along a line (0 at its start) and how far off it lies.
double along(const Line& l, double x, double y) {
    return ((x - l.x0) * (l.x1 - l.x0) + (y - l.y0) * (l.y1 - l.y0)) / l.length();
}
double off(const Line& l, double x, double y) {
    const double t = std::clamp(along(l, x, y), 0.0, l.length());
    const double px = l.x0 + (l.x1 - l.x0) * t / l.length(), py = l.y0 + (l.y1 - l.y0) * t / l.length();
    return std::hypot(x - px, y - py);
}

// Marker to device: (x + tx, ty - y) with the y axis turned, else (x + tx, y + ty).
struct Placement {
    bool flip_y;
    double tx, ty;
    void to_marker(double dx, double dy, double& x, double& y) const {
        x = dx - tx;
        y = flip_y ? ty - dy : dy - ty;
    }
};

constexpr double kTolerance = 1.0;  // one device unit

// The line a device segment lies on under a placement, or -1.
int line_of(const Placement& p, const hpgl::Segment& s, const std::vector<Line>& lines) {
    double ax, ay, bx, by;
    p.to_marker(s.x0, s.y0, ax, ay);
    p.to_marker(s.x1, s.y1, bx, by);
    for (size_t i = 0; i < lines.size(); ++i)
        if (off(lines[i], ax, ay) <= kTolerance && off(lines[i], bx, by) <= kTolerance)
            return static_cast<int>(i);
    return -1;
}

// Checks that the pen-down segments of a plot are exactly the marker's lines:
// each segment lies on a line within one device unit under one of at most
// `max_placements` placements (a page may be drawn at its own origin), and
// together they cover every line from end to end. Dots (zero-length
// segments) are ignored.
::testing::AssertionResult draws_the_marker(const std::vector<hpgl::Sheet>& sheets, size_t max_placements) {
    const std::vector<Line> lines = small_marker_lines();
    std::vector<std::vector<std::pair<double, double>>> covered(lines.size());
    size_t placements = 0;
    for (size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        std::vector<hpgl::Segment> left;
        for (const hpgl::Segment& s : sheets[sheet].segments)
            if (std::hypot(s.x1 - s.x0, s.y1 - s.y0) > 0.5)
                left.push_back(s);
        while (!left.empty()) {
            // The placement that explains most of what is left, tried from
            // every pairing of a segment end with a line end.
            Placement best{};
            double best_length = 0;
            for (const hpgl::Segment& s : left)
                for (const auto& [dx, dy] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}})
                    for (const Line& l : lines)
                        for (const auto& [mx, my] : {std::pair{l.x0, l.y0}, std::pair{l.x1, l.y1}})
                            for (const bool flip : {true, false}) {
                                const Placement p{flip, dx - mx, flip ? dy + my : dy - my};
                                double length = 0;
                                for (const hpgl::Segment& t : left)
                                    if (line_of(p, t, lines) >= 0)
                                        length += std::hypot(t.x1 - t.x0, t.y1 - t.y0);
                                if (length > best_length) {
                                    best_length = length;
                                    best = p;
                                }
                            }
            if (best_length == 0)
                return ::testing::AssertionFailure()
                       << "sheet " << sheet << ": segment " << left[0].x0 << "," << left[0].y0 << " - " << left[0].x1
                       << "," << left[0].y1 << " is on no line of the marker";
            ++placements;
            std::vector<hpgl::Segment> rest;
            for (const hpgl::Segment& t : left) {
                const int i = line_of(best, t, lines);
                if (i < 0) {
                    rest.push_back(t);
                    continue;
                }
                double ax, ay, bx, by;
                best.to_marker(t.x0, t.y0, ax, ay);
                best.to_marker(t.x1, t.y1, bx, by);
                const double a = along(lines[i], ax, ay), b = along(lines[i], bx, by);
                covered[i].emplace_back(std::min(a, b), std::max(a, b));
            }
            left = std::move(rest);
        }
    }
    if (placements > max_placements)
        return ::testing::AssertionFailure() << placements << " placements for " << max_placements << " pages";
    for (size_t i = 0; i < lines.size(); ++i) {
        auto& spans = covered[i];
        std::sort(spans.begin(), spans.end());
        double reached = 0;
        for (const auto& [a, b] : spans) {
            if (a > reached + kTolerance)
                break;
            reached = std::max(reached, b);
        }
        if (reached < lines[i].length() - kTolerance)
            return ::testing::AssertionFailure() << "line " << lines[i].x0 << "," << lines[i].y0 << " - "
                                                 << lines[i].x1 << "," << lines[i].y1 << " drawn only to "
                                                 << reached << " of " << lines[i].length();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// The reference plots were written by the drivers they check; here a reader
// of its own takes each one back to pen strokes and finds the marker in them,
// every line whole and nothing else, to within one device unit.
TEST(MarkerPlot, ReferencePlotsDrawTheMarkerAndNothingElse) {
    const fs::path golden = fs::path(VX_TEST_DATA_DIR) / "small_marker";
    for (const char* type : kClassicTypes) {
        SCOPED_TRACE(type);
        const auto bytes = platform::read_file(golden / file_name_of(type));
        ASSERT_TRUE(bytes) << "no reference plot";
        const std::vector<hpgl::Sheet> sheets = hpgl::Reader().read(*bytes);
        EXPECT_TRUE(draws_the_marker(sheets, 2));
    }
}

// The checker itself: a plot that moves a notch, drops a line or adds a
// stroke is told apart from the true one.
TEST(MarkerPlot, GeometryCheckNoticesAWrongPlot) {
    const auto bytes = platform::read_file(fs::path(VX_TEST_DATA_DIR) / "small_marker" / "HPGL_VX.plt");
    ASSERT_TRUE(bytes);
    const std::string good = *bytes;
    ASSERT_TRUE(draws_the_marker(hpgl::Reader().read(good), 2));
    struct Row {
        const char* name;
        std::string from, to;
    };
    const Row rows[] = {
        {"notch moved by two units", "PU700,700;PD700,780;", "PU702,700;PD702,780;"},
        {"grain line dropped", "PD1200,1100;", "PU1200,1100;"},
        {"stray stroke", "PU1600,1100;PG;", "PU1600,1100;PD1500,1000;PG;"},
        {"corner off by two", "PD1300,700;", "PD1302,700;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string bad = good;
        const size_t at = bad.find(r.from);
        ASSERT_NE(at, std::string::npos);
        bad.replace(at, r.from.size(), r.to);
        EXPECT_FALSE(draws_the_marker(hpgl::Reader().read(bad), 2));
    }
}
