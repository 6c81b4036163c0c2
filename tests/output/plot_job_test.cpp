#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/driver_factory.h"
#include "output/plot_job.h"
#include "output/test_support.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/string_table.h"

using namespace output;
namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p) {
    auto bytes = platform::read_file(p);
    return bytes ? *bytes : std::string("<missing>");
}

// 40 units a millimetre: pages 4000 wide and 2000 high, no margins or join marks.
PlotSettings settings_for(std::string type, const fs::path& folder = {}) {
    PlotSettings s;
    s.type_name = std::move(type);
    s.page_length = 100;
    s.paper_width = 50;
    s.join_gap = 0;
    s.output_folder = folder;
    return s;
}

PlotJobArgs args_for(double extent_x, double extent_y, std::string path) {
    PlotJobArgs a;
    a.extent_x = extent_x;
    a.extent_y = extent_y;
    a.path = std::move(path);
    return a;
}

std::unique_ptr<CPlotJob> make_job(const PlotSettings& s, const PlotJobArgs& a) {
    auto job = CPlotJob::Create(s, a);
    EXPECT_TRUE(job) << job.status().message_id() << " " << job.status().detail();
    return job ? std::move(*job) : nullptr;
}

}  // namespace

TEST(PlotSettings, ReadsLinesOrDefaults) {
    const fs::path program = "/opt/vx";
    std::string seventeen;
    for (const char* line : {"Plotter A", "A0", "  HPGL_SB  ", "914", "-1", "10", "12", "7", "150", "100100",
                             "99900", "0", "/data/plots", "1", "1", "0", "0"})
        seventeen += std::string(line) + "\r\n";
    const PlotSettings s = parse_plot_settings(seventeen, program);
    EXPECT_EQ(s.type_name, "HPGL_SB");
    EXPECT_EQ(s.paper_width, 914);
    EXPECT_EQ(s.page_length, -1);
    EXPECT_EQ(s.top_margin, 10);
    EXPECT_EQ(s.bottom_margin, 12);
    EXPECT_EQ(s.offset_x, 7);
    EXPECT_EQ(s.join_gap, 150);
    EXPECT_EQ(s.correction_x, 100100);
    EXPECT_EQ(s.correction_y, 99900);
    EXPECT_EQ(s.no_rotation, 0);
    EXPECT_EQ(s.output_folder, fs::path("/data/plots"));
    EXPECT_FALSE(s.create_output_folder);
    EXPECT_EQ(s.outline_text, 1);
    EXPECT_EQ(s.device_option, 1);

    struct Row { const char* name; std::string text; std::string type; fs::path folder; };
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "HPGL_SB\n";
    std::string dotted = seventeen;
    dotted.replace(dotted.find("/data/plots"), 11, ".\\plots");
    std::string windows = seventeen;
    windows.replace(windows.find("/data/plots"), 11, "D:\\Plot Files\\");
    const std::string long_first = std::string(1500, 'x') + "\n" + seventeen.substr(seventeen.find('\n') + 1);
    for (const Row& r : {Row{"sixteen lines give every default", sixteen, "HPGL_VX_MJ", program / "Plot"},
                         Row{"a line past 999 bytes counts as two", long_first, "A0", "0"},
                         Row{"empty file", "", "HPGL_VX_MJ", program / "Plot"},
                         Row{"a folder starting with a dot", dotted, "HPGL_SB", program / "Plot"},
                         Row{"a stored Windows folder", windows, "HPGL_SB", "/Plot Files/"}}) {
        SCOPED_TRACE(r.name);
        const PlotSettings d = parse_plot_settings(r.text, program);
        EXPECT_EQ(d.type_name, r.type);
        EXPECT_EQ(d.output_folder, r.folder);
    }
    const PlotSettings missing = read_plot_settings("/nonexistent/plotset.ini", program);
    EXPECT_EQ(missing.paper_width, 1600);
    EXPECT_EQ(missing.join_gap, 200);
    EXPECT_EQ(missing.correction_x, 100000);
}

TEST(PlotJob, NumberedOutputName) {
    TempDir dir;
    std::ofstream(dir.path / "m.plt") << "old";
    std::ofstream(dir.path / "m1.plt") << "old";
    {
        auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), args_for(50, 20, "C:\\x\\m.mkr"));
        ASSERT_TRUE(job);
        EXPECT_EQ(job->GetOutPath(), dir.path / "m2.plt");
        // Nothing is visible under the name until the output is complete.
        EXPECT_FALSE(fs::exists(dir.path / "m2.plt"));
        job->BeginNextPage(1);
        job->EndPage();
        EXPECT_TRUE(job->status());
        EXPECT_EQ(read(dir.path / "m2.plt"), "IN;PU2000,0;PG;");
    }
    EXPECT_EQ(read(dir.path / "m.plt"), "old");
    EXPECT_EQ(free_output_name(dir.path / "m", ".cut"), dir.path / "m.cut");
    EXPECT_EQ(dir.entries(), 3u);

    // Without an output folder the file goes beside the given path.
    auto beside = make_job(settings_for("HPGL_VX_MJ"), args_for(50, 20, (dir.path / "m.mkr").string()));
    EXPECT_EQ(beside->GetOutPath(), dir.path / "m3.plt");

    // A given path is used unchanged and replaced once the output is complete.
    PlotJobArgs given = args_for(50, 20, (dir.path / "m.plt").string());
    given.to_file = 0;
    auto replace = make_job(settings_for("HPGL_VX_MJ", dir.path), given);
    replace->BeginNextPage(1);
    EXPECT_EQ(read(dir.path / "m.plt"), "old");
    replace->EndPage();
    EXPECT_EQ(read(dir.path / "m.plt"), "IN;PU2000,0;PG;");
}

// A name taken by someone else while the plot was written is not overwritten.
TEST(PlotJob, NameTakenMeanwhileMovesOn) {
    TempDir dir;
    auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), args_for(50, 20, "m"));
    job->BeginNextPage(1);
    std::ofstream(dir.path / "m.plt") << "theirs";
    job->EndPage();
    EXPECT_TRUE(job->status());
    EXPECT_EQ(read(dir.path / "m.plt"), "theirs");
    EXPECT_EQ(job->GetOutPath(), dir.path / "m1.plt");
    EXPECT_EQ(read(dir.path / "m1.plt"), "IN;PU2000,0;PG;");
}

TEST(PlotJob, ProbeOpensNothing) {
    TempDir dir;
    auto job = make_job(settings_for("HPGL_LL", dir.path), PlotJobArgs{});
    ASSERT_TRUE(job);
    EXPECT_EQ(job->IsCutter(), 0);
    EXPECT_DOUBLE_EQ(job->GetUnitsPerMm(), 1000 / 25.4);
    EXPECT_EQ(dir.entries(), 0u);
    EXPECT_TRUE(job->Close());
}

TEST(PlotJob, RefusesBeforeWritingAnything) {
    TempDir dir;
    struct Row { const char* name; PlotSettings settings; int message; };
    PlotSettings zero_correction = settings_for("HPGL_SB", dir.path);
    zero_correction.correction_y = 0;
    PlotSettings no_paper = settings_for("HPGL_SB", dir.path);
    no_paper.paper_width = 10;
    no_paper.top_margin = 6;
    no_paper.bottom_margin = 4;
    PlotSettings huge_margins = settings_for("HPGL_SB", dir.path);  // cancel out, but no device goes that far
    huge_margins.top_margin = 30'000'000;
    huge_margins.bottom_margin = -30'000'000;
    for (const Row& r : {Row{"unknown type", settings_for("HPGL_XYZ", dir.path), kMsgUnknownDeviceType},
                         Row{"type names are case-sensitive", settings_for("hpgl_sb", dir.path), kMsgUnknownDeviceType},
                         Row{"a type without a driver yet", settings_for("TAC_RS274D", dir.path), kMsgDriverNotBuilt},
                         Row{"zero correction", zero_correction, kMsgBadPlotSettings},
                         Row{"margins eat the paper", no_paper, kMsgBadPlotSettings},
                         Row{"margins out of any range", huge_margins, kMsgBadPlotSettings}}) {
        SCOPED_TRACE(r.name);
        auto job = CPlotJob::Create(r.settings, args_for(50, 20, "m"));
        ASSERT_FALSE(job);
        EXPECT_EQ(job.status().message_id(), r.message);
    }
    auto no_folder = CPlotJob::Create(settings_for("HPGL_SB", dir.path / "none"), args_for(50, 20, "m"));
    ASSERT_FALSE(no_folder);
    EXPECT_EQ(no_folder.status().message_id(), kMsgOutputFailed);
    EXPECT_EQ(dir.entries(), 0u);
}

TEST(PlotJob, PageLayout) {
    struct Row {
        const char* name;
        const char* type;
        int page_length;
        double extent_x, extent_y;
        int across, down;
        int page_width;
    };
    for (const Row& r : {Row{"exact multiple", "HPGL_SB", 100, 300, 50, 3, 1, 4000},
                         Row{"part page counts", "HPGL_SB", 100, 300.1, 50.1, 4, 2, 4000},
                         Row{"roll length defaults to 500 mm", "HPGL_SB", -1, 1200, 10, 3, 1, 20000},
                         Row{"keri: one page as long as the plot", "HPGL_KERI", 100, 1234.4, 10, 1, 1, 1334 * 40},
                         Row{"aoke keeps the page length", "HPGL_AOKE", 100, 1234.4, 10, 13, 1, 4000}}) {
        SCOPED_TRACE(r.name);
        PlotSettings s = settings_for(r.type);
        s.page_length = r.page_length;
        auto job = make_job(s, args_for(r.extent_x, r.extent_y, ""));
        ASSERT_TRUE(job);
        int across = 0, down = 0;
        double w = 0, h = 0;
        job->GetPageLayout(&across, &down, &w, &h);
        EXPECT_EQ(across, r.across);
        EXPECT_EQ(down, r.down);
        EXPECT_EQ(job->GetPageCount(), r.across * r.down);
        EXPECT_EQ(job->page_size().cx, r.page_width);
    }
}

// Pages are started and ended so that the device advances within a row and
// finishes at the end of a row; the last page of the range closes the file.
TEST(PlotJob, PageSequence) {
    const std::string plot = "IN;DF;PA;PU;SP1;";
    const std::string row_end = "PU;SP0;FR;PG;";
    const std::string last = "PU2000,2000;PU;SP0;FR;PG;";  // the last column is half a page
    struct Row { const char* name; int first, last; int pages; std::string bytes; };
    for (const Row& r : {Row{"whole grid", 0, 5, 6,
                             plot + row_end + row_end + last + plot + row_end + row_end + last},
                         Row{"one page of the range", 4, 4, 1, plot + "PU4000,2000;PU;SP0;FR;PG;"}}) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        auto job = make_job(settings_for("HPGL_LL_FRPG", dir.path), args_for(250, 80, "m"));
        ASSERT_EQ(job->GetPageCount(), 6);
        if (r.first != 0 || r.last != 5)
            job->SetPageRange(r.first, r.last);
        for (int i = 0; i < r.pages; ++i) {
            EXPECT_TRUE(fs::exists(job->GetOutPath()) == false);
            job->BeginNextPage(1);
            job->EndPage();
        }
        EXPECT_EQ(read(dir.path / "m.plt"), r.bytes);
    }
}

TEST(PlotJob, PageRects) {
    auto job = make_job(settings_for("HPGL_SB"), args_for(250, 80, ""));
    struct Row { int index; CRect rect; };
    for (const Row& r : {Row{0, {0, 2000, 4000, 4000}}, Row{2, {8000, 2000, 10000, 4000}},
                         Row{3, {0, 0, 4000, 2000}}, Row{5, {8000, 0, 10000, 2000}}}) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(job->GetPageRect(r.index), r.rect);
    }
    // The spare height of the last row (4000 - 3200) lies below the plot.
    EXPECT_EQ(job->GetPageRectInput(3), CRect(0, -800, 4000, 1200));
    EXPECT_EQ(job->GetPlotSizeMm(), CSize(250, 80));
    job->SetPageRect(100, 100, 200, 200);
    int offset = 0;
    EXPECT_EQ(job->ClassifyInPageRect(100, 100, 200, 200, &offset), 1);
    EXPECT_EQ(job->ClassifyInPageRect(95, 100, 205, 200, &offset), 3);
    EXPECT_EQ(job->ClassifyInPageRect(105, 100, 205, 200, &offset), 2);
    EXPECT_EQ(offset, 5);
    EXPECT_EQ(job->ClassifyInPageRect(0, 100, 100, 200, &offset), 0);
    EXPECT_EQ(job->ClassifyInPageRect(100, 200, 200, 300, &offset), 0);
}

// Drawing on one page of 4000 x 2000: the driver sees y flipped, pens sent
// once before the first line that needs them, and pen-up moves only where the
// device's pen is not already at the start.
TEST(PlotJob, LinesClipsAndPens) {
    struct Op { char kind; int x, y; };
    struct Row { const char* name; std::vector<Op> ops; std::string bytes; };
    const Row rows[] = {
        {"two lines inside: one move", {{'M', 100, 100}, {'L', 200, 100}, {'L', 200, 200}},
         "PU100,1900;PD200,1900;PD200,1800;"},
        {"zero-length line", {{'M', 300, 300}, {'L', 300, 300}}, "PU300,1700;PD300,1700;"},
        {"outside lines move the position only",
         {{'M', 5000, 100}, {'L', 6000, 100}, {'L', 6000, 500}, {'L', 100, 500}}, "PU4000,1500;PD100,1500;"},
        {"a line ending on the right edge is whole; the next starts with a move",
         {{'M', 3000, 100}, {'L', 4000, 100}, {'L', 4000, 200}}, "PU3000,1900;PD4000,1900;PU4000,1900;PD4000,1800;"},
        {"a line leaving the page is cut at the edge", {{'M', 1000, 1000}, {'L', 1000, 3000}}, "PU1000,1000;PD1000,0;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), args_for(100, 50, "m"));
        job->BeginNextPage(1);
        job->SetPenStyle(1, 0, 0.35, 3.0);
        job->SetPenStyle(1, 0, 0.35, 3.0);
        for (const Op& op : r.ops)
            op.kind == 'M' ? job->MoveTo(op.x, op.y) : job->LineTo(op.x, op.y);
        job->EndPage();
        const std::string out = read(dir.path / "m.plt");
        const std::string expected_start = std::string("IN;") + (r.bytes.empty() ? "" : "SP1;LT;");
        EXPECT_EQ(out, expected_start + r.bytes + "PU4000,0;PG;");
    }
}

TEST(PlotJob, CirclesArcsAndDashes) {
    auto count = [](const std::string& s, const std::string& what) {
        size_t n = 0;
        for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
            ++n;
        return n;
    };
    struct Row { const char* name; std::function<void(CPlotJob&)> draw; size_t lines; };
    const Row rows[] = {
        {"radius 1000: steps of 3 degrees", [](CPlotJob& j) { j.Circle(2000, 1000, 1000); }, 120},
        {"radius 10: steps of 10 degrees", [](CPlotJob& j) { j.Circle(2000, 1000, 10); }, 36},
        {"equal arc ends: the full circle", [](CPlotJob& j) { j.Arc(1000, 0, 3000, 2000, {3000, 1000}, {3000, 1000}); },
         120},
        {"quarter arc clockwise", [](CPlotJob& j) { j.Arc(1000, 0, 3000, 2000, {2000, 2000}, {3000, 1000}); }, 30},
        {"dash period below 10 units is solid",
         [](CPlotJob& j) {
             const CPoint pts[] = {{0, 100}, {1000, 100}};
             j.DashedPolyline(pts, 2, 2, 0.2);
         },
         1},
        {"pattern 2 of 100 units: a dash each 100 across a corner",
         [](CPlotJob& j) {
             const CPoint pts[] = {{0, 100}, {250, 100}, {250, 400}};
             j.DashedPolyline(pts, 3, 2, 2.5);
         },
         6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), args_for(100, 50, "m"));
        job->BeginNextPage(1);
        job->SetPenStyle(1, 0, 0.35, 3.0);
        r.draw(*job);
        job->EndPage();
        EXPECT_EQ(count(read(dir.path / "m.plt"), "PD"), r.lines);
    }
    // The dash pattern starts drawn, continues past the corner, and the pen style comes back.
    TempDir dir;
    auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), args_for(100, 50, "m"));
    job->BeginNextPage(1);
    job->SetPenStyle(1, 1, 0.35, 3.0);
    job->MoveTo(0, 0);
    job->LineTo(1, 0);
    const CPoint pts[] = {{0, 100}, {250, 100}, {250, 400}};
    job->DashedPolyline(pts, 3, 2, 2.5);
    job->LineTo(260, 400);
    job->EndPage();
    EXPECT_EQ(read(dir.path / "m.plt"),
              "IN;SP1;LT2,3,1;PU0,2000;PD1,2000;SP1;LT;PU0,1900;PD10,1900;PU100,1900;PD110,1900;PU200,1900;"
              "PD210,1900;PU250,1850;PD250,1840;PU250,1750;PD250,1740;PU250,1650;PD250,1640;SP1;LT2,3,1;"
              "PD260,1600;PU4000,0;PG;");

    // A dash end at 15 of 22 units along (11, 19) lies at x 7.5, which rounds up to 8.
    TempDir halves;
    job = make_job(settings_for("HPGL_VX_MJ", halves.path), args_for(100, 50, "m"));
    job->BeginNextPage(1);
    job->SetPenStyle(1, 0, 0.35, 3.0);
    job->MoveTo(0, 0);
    job->LineTo(1, 0);
    const CPoint slanted[] = {{0, 100}, {11, 119}};
    job->DashedPolyline(slanted, 2, 1, 0.75);
    job->EndPage();
    EXPECT_EQ(read(halves.path / "m.plt"), "IN;SP1;LT;PU0,2000;PD1,2000;PU0,1900;PD8,1887;PU4000,0;PG;");
}

// Rows of pages get join marks towards their neighbours, in red pen 1.
TEST(PlotJob, JoinMarksFaceTheNeighbouringRows) {
    TempDir dir;
    PlotSettings s = settings_for("HPGL_VX_MJ", dir.path);
    s.join_gap = 20;  // 800 units; marks 1200 x 800, every 2000 units
    auto job = make_job(s, args_for(100, 150, "m"));
    ASSERT_EQ(job->GetPageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        job->BeginNextPage(1);
        job->EndPage();
    }
    // Each page ends with "PG;"; its pen commands as (command, x, y).
    struct Pen { char kind; int x, y; };
    std::vector<std::vector<Pen>> pages(1);
    const std::string out = read(dir.path / "m.plt");
    std::vector<std::string> texts(1);
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find(';', at);
        const std::string cmd = out.substr(at, end - at);
        at = end + 1;
        texts.back() += cmd + ";";
        if (cmd == "PG") {
            pages.emplace_back();
            texts.emplace_back();
        } else if (cmd.size() > 2 && cmd[0] == 'P' && (cmd[1] == 'U' || cmd[1] == 'D')) {
            const size_t comma = cmd.find(',');
            pages.back().push_back({cmd[1], std::stoi(cmd.substr(2, comma - 2)), std::stoi(cmd.substr(comma + 1))});
        }
    }
    ASSERT_EQ(pages.size(), 4u);  // three pages and what follows the last
    struct Row { int page; bool upper; bool lower; };
    for (const Row& r : {Row{0, true, false}, Row{1, true, true}, Row{2, false, true}}) {
        SCOPED_TRACE(r.page);
        const auto& p = pages[r.page];
        const bool upper = std::any_of(p.begin(), p.end(), [](const Pen& c) { return c.kind == 'D' && c.y >= 1600; });
        const bool lower = std::any_of(p.begin(), p.end(), [](const Pen& c) { return c.kind == 'D' && c.y <= 400; });
        EXPECT_EQ(upper, r.upper);
        EXPECT_EQ(lower, r.lower);
        EXPECT_NE(texts[r.page].find("SP1;LT2,2,1;"), std::string::npos) << texts[r.page];
        // Marks stand at multiples of the period (2000 units), never at x = 0.
        for (const Pen& c : p)
            EXPECT_GE(c.x, 2000);
    }
    // One row: no marks, no pen.
    TempDir single;
    auto one = make_job(settings_for("HPGL_VX_MJ", single.path), args_for(100, 50, "m"));
    one->BeginNextPage(1);
    one->EndPage();
    EXPECT_EQ(read(single.path / "m.plt"), "IN;PU4000,0;PG;");
}

TEST(PlotJob, RotationAndCorrection) {
    PlotSettings s = settings_for("HPGL_SB");
    s.no_rotation = 0;
    s.correction_x = 50000;  // x plots at twice the length
    auto job = make_job(s, args_for(40, 30, ""));
    // Turned: plot x runs along device y; total height is the corrected 40 mm.
    EXPECT_EQ(job->total_size(), CSize(2400, 1600));
    int dx = 0, dy = 0;
    job->ToDevice(100, 50, &dx, &dy);
    EXPECT_EQ(dx, 100);
    EXPECT_EQ(dy, 1600 - 100 + (2000 - 1600));
    EXPECT_EQ(job->FromDevice(dx, dy), CPoint(100, 50));
    double fx = 0, fy = 0;
    job->GetCorrectionFactors(&fx, &fy);
    EXPECT_DOUBLE_EQ(fx, 1.0);
    EXPECT_DOUBLE_EQ(fy, 2.0);
    EXPECT_EQ(job->SetPenColor(100, 0x123456), 100);
}

// A plot that cannot be written completely leaves no file under its name
// and says so.
TEST(PlotJob, WriteFailureLeavesNoFile) {
    struct Row { const char* name; int to_file; };
    for (const Row& r : {Row{"a new numbered file", 1}, Row{"a given file keeps its old content", 0}}) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        const fs::path given = dir.path / "given.plt";
        std::ofstream(given) << "old";
        PlotJobArgs a = args_for(100, 50, given.string());
        a.to_file = r.to_file;
        struct rlimit old_limit {};
        getrlimit(RLIMIT_FSIZE, &old_limit);
        auto old_handler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_limit;
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
        Status status;
        {
            auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), a);
            job->BeginNextPage(1);
            for (int i = 0; i < 50; ++i) {
                job->MoveTo(i, i);
                job->LineTo(i + 10, i);
            }
            job->EndPage();
            status = job->status();
        }
        setrlimit(RLIMIT_FSIZE, &old_limit);
        signal(SIGXFSZ, old_handler);
        EXPECT_FALSE(status);
        EXPECT_EQ(status.message_id(), kMsgOutputFailed);
        EXPECT_EQ(dir.entries(), 1u);
        EXPECT_EQ(read(given), "old");
    }
}

TEST(PlotJob, DeviceTextAndPieceRecordsOnAPlotter) {
    TempDir dir;
    PlotJobArgs a = args_for(100, 50, "m");
    a.outline_text = 1;  // the device draws its own letters only in outline mode
    auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), a);
    job->SetTextFont(log_font(400, 200));
    job->BeginNextPage(1);
    job->Text({100, 200}, "A*1");
    job->AddPieceText(0, 0, "A*B");  // plotters keep no piece records
    job->EndPage();
    EXPECT_EQ(read(dir.path / "m.plt"),
              "IN;PU100,1800;PA100,1800;DI1.000000,0.000000;SI0.500000,1.000000;LO3;LBA*1\x03PU4000,0;PG;");
    std::u16string text = u"abc";
    EXPECT_EQ(CPlotJob::ReverseWideString(text), 1);
    EXPECT_EQ(text, u"cba");
}

// Drivers such as this one reset the device at every page; the pen asked for
// on the first page must be sent again on the next, though it did not change.
TEST(PlotJob, PenReachesEveryPage) {
    TempDir dir;
    auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), args_for(200, 50, "m"));
    ASSERT_EQ(job->GetPageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        job->BeginNextPage(1);
        job->SetPenStyle(2, 1, 0.35, 3.0);
        job->MoveTo(4000 * page + 100, 100);
        job->LineTo(4000 * page + 200, 100);
        job->EndPage();
    }
    EXPECT_EQ(read(dir.path / "m.plt"),
              "IN;SP2;LT2,3,1;PU100,1900;PD200,1900;PU4000,0;PG;"
              "IN;SP1;PU0,0;SP2;LT2,3,1;PU100,1900;PD200,1900;PU4000,0;PG;");
}

// Paging by whole pieces: each page ends where the caller says, the last one
// closing the file.
TEST(PlotJob, PagesChosenByTheCaller) {
    TempDir dir;
    auto job = make_job(settings_for("HPGL_VX1", dir.path), args_for(150, 50, "m"));
    ASSERT_EQ(job->GetPageCount(), 2);
    job->BeginPageAt(CRect(0, 0, 3000, 2000), 1, 1);
    job->SetPenStyle(1, 0, 0.35, 3.0);
    job->MoveTo(100, 100);
    job->LineTo(200, 100);
    job->EndPageAdvance(2500, 0);
    job->BeginPageAt(CRect(2500, 0, 6000, 2000), 0, 1);
    EXPECT_EQ(job->page_rect(), CRect(2500, 0, 6000, 2000));
    job->MoveTo(2600, 100);
    job->LineTo(2700, 100);
    EXPECT_TRUE(fs::exists(job->GetOutPath()) == false);
    job->EndPageAdvance(3500, 1);
    EXPECT_EQ(read(dir.path / "m.plt"),
              "IN;SP1;LT;PU100,1900;PD200,1900;PU2500,1900;PG;"
              "IN;SP1;PU0,0;SP1;LT;PU100,1900;PD200,1900;PU3500,1900;PG;");
}

TEST(PlotJob, ContinuousPagingWindow) {
    TempDir dir;
    auto job = make_job(settings_for("HPGL_SB", dir.path), args_for(150, 50, "m"));
    job->SetOriginOrPosition(3000, 2000, 0, 1);
    EXPECT_EQ(job->page_rect(), CRect(0, 0, 3000, 2000));
    job->SetOriginOrPosition(1000, 2000, 1, 0);
    EXPECT_EQ(job->page_rect(), CRect(3000, 0, 4000, 2000));
    job->SetOriginOrPosition(500, 2000, 0, 0);
    EXPECT_EQ(job->page_rect(), CRect(3000, 0, 3500, 2000));
    job->EndPlotOrPage(0);
    EXPECT_FALSE(fs::exists(dir.path / "m.plt"));
    job->EndPlotOrPage(1);
    EXPECT_TRUE(fs::exists(dir.path / "m.plt"));
    EXPECT_TRUE(job->status());
    // Drawing after the file was closed is reported, not lost silently.
    job->SetPenStyle(1, 0, 0.35, 3.0);
    job->MoveTo(3100, 100);
    job->LineTo(3200, 100);
    EXPECT_EQ(job->status().message_id(), kMsgOutputFailed);
    // A probe job has no pages to begin.
    auto probe = make_job(settings_for("HPGL_SB"), PlotJobArgs{});
    probe->BeginNextPage(1);
    probe->EndPage();
    EXPECT_EQ(probe->GetPageRect(0), CRect());
}

// A device path (here a pipe standing for a plotter port) is written as it
// is, not replaced by a file.
TEST(PlotJob, DevicePathIsWrittenDirectly) {
    TempDir dir;
    const fs::path port = dir.path / "port";
    ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
    const int reader = open(port.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PlotJobArgs a = args_for(100, 50, port.string());
    a.to_file = 0;
    {
        auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), a);
        job->BeginNextPage(1);
        job->EndPage();
        EXPECT_TRUE(job->status());
    }
    char buffer[256];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    close(reader);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "IN;PU4000,0;PG;");
    EXPECT_TRUE(fs::is_fifo(port));
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(PlotJob, RefusalsHaveTexts) {
    platform::StringTable table;
    ASSERT_TRUE(table.load_folder(platform::resource_folder() / "strings" / "zh"));
    for (int id : {kMsgUnknownDeviceType, kMsgDriverNotBuilt, kMsgBadPlotSettings, kMsgOutputFailed}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(table.get(id).empty());
    }
}

TEST(PlotJob, SoftwareLineTypesAndBridgesThroughTheJob) {
    TempDir dir;
    PlotJobArgs a = args_for(100, 50, "soft");
    a.line_type_create_mode = 1;
    auto job = make_job(settings_for("HPGL_VX_MJ", dir.path), a);
    job->BeginNextPage(1);
    job->SetPenStyle(1, 2, 0.35, 3.0);
    const std::vector<CPoint> line{{100, 100}, {400, 100}};
    job->Polyline(line.data(), 2);
    job->EndPage();
    // The device gets the solid line type; the dashes are the job's own.
    EXPECT_EQ(read(dir.path / "soft.plt"),
              "IN;SP1;LT;PU100,1900;PD160,1900;PU220,1900;PD280,1900;PU340,1900;PD400,1900;PU4000,0;PG;");

    PlotJobArgs b = args_for(100, 50, "bridged");
    b.bridge_length = 20;
    b.cut_length = 200;
    auto cut = make_job(settings_for("HPGL_VX_MJ", dir.path), b);
    cut->BeginNextPage(1);
    cut->SetPenStyleClipped(1, 0, 0.35, 3.0);
    const std::vector<CPoint> square{{100, 100}, {1300, 100}, {1300, 1300}, {100, 1300}, {100, 100}};
    cut->Polyline(square.data(), 5);
    cut->EndPage();
    // 20 mm bridges (dashed) centred on the corners, 10 mm cuts between them.
    EXPECT_EQ(read(dir.path / "bridged.plt"),
              "IN;SP1;LT2,2,1;PU900,1900;PD1300,1900;PD1300,1500;SP1;LT;PD1300,1100;SP1;LT2,2,1;PD1300,700;"
              "PD900,700;SP1;LT;PD500,700;SP1;LT2,2,1;PD100,700;PD100,1100;SP1;LT;PD100,1500;SP1;LT2,2,1;"
              "PD100,1900;PD500,1900;SP1;LT;PD900,1900;PU4000,0;PG;");
}
