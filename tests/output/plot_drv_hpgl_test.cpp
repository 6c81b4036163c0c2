#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "output/driver_factory.h"
#include "output/drivers/plot_drv_hpgl.h"
#include "output/test_support.h"

using namespace output;

namespace {

struct FakeHost : DriverHost {
    int width = 4000;
    PlotTextFont font = log_font(200);
    void GetCorrectionFactors(double* fx, double* fy) const override { *fx = *fy = 1.0; }
    int total_width() const override { return width; }
    PlotTextFont text_font() const override { return font; }
};

struct Rig {
    MemorySink sink;
    FakeHost host;
    std::unique_ptr<CPlotDriver> driver;

    explicit Rig(std::string_view type, int first = 0, int last = 0, int pause = 0) {
        auto made = create_driver(type, &sink, &host);
        EXPECT_TRUE(made) << type;
        driver = std::move(*made);
        driver->SetPageRange(first, last);
        driver->SetDeviceOption(pause);
        if (auto* vx = dynamic_cast<CPlotDrv_HPGL_VX*>(driver.get()))
            vx->SetTurnLimit(8 * 3.14159265 / 180);
    }
};

constexpr char kEtx = '\x03';

}  // namespace

// One page: two pens, a polyline with a sharp and a slight turn, a line, and
// on the device-text member a label.
TEST(HpglDrivers, WorkedExampleBytes) {
    struct Row { const char* type; std::string bytes; };
    const Row rows[] = {
        {"HPGL_VX_MJ", std::string("IN;SP1;LT;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;SP2;LT2,3,1;PU600,2400;"
                                   "PD3000,2400;PU700,2600;PA700,2600;DI1.000000,0.000000;SI0.500000,0.500000;"
                                   "LO3;LBAB") + kEtx + "PU4000,0;PG;"},
        {"HPGL_VX", "IN;SP1;LT;PU400,200;PD2000,200;PD2000,1000,2010,1800;SP2;LT2,3,1;PU600,2400;PD3000,2400;"
                    "PU4000,2400;PG;"},
        {"HPGL_VX1", "IN;SP1;LT;PU400,200;PD2000,200;PD2000,1000,2010,1800;SP2;LT2,3,1;PU600,2400;PD3000,2400;"
                     "PU4000,2400;PG;"},
        {"HPGL_VXP", "IN;PU0,0;LT;SP1;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;LT2,3,1;SP2;PU600,2400;"
                     "PD3000,2400;PU4000,0;PG;"},
        {"HPGL_VXQ", "IN;DF;PA;PU;SP1;PU0,0;PD0,0;LT;SP1;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;LT2,3,1;"
                     "SP2;PU600,2400;PD3000,2400;PU4000,0;PG;"},
        {"HPGL_LL", "IN;DF;PA;PU;SP1;PU0,0;PD0,0;LT;SP1;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;LT2,3,1;"
                    "SP2;PU600,2400;PD3000,2400;PU4000,0;PG;"},
        {"HPGL_CT", "IN;DF;PA;PU;SP1;PU-2000,-1500;PD-2000,-1500;LT;SP1;PU-1600,-1300;PD0,-1300;PD0,-500;"
                    "PD10,300;LT2,3,1;SP2;PU-1400,900;PD1000,900;PU2000,0;SP0;"},
        {"HPGL_LL_FRPG", "IN;DF;PA;PU;SP1;LT;SP1;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;LT2,3,1;SP2;"
                         "PU600,2400;PD3000,2400;PU4000,3000;PU;SP0;FR;PG;"},
        {"HPGL_CT_FRPG", "IN;DF;PA;PU;SP1;LT;SP1;PU-1600,-1300;PD0,-1300;PD0,-500;PD10,300;LT2,3,1;SP2;"
                         "PU-1400,900;PD1000,900;PU4000,-3000;PUSP0;"},
        {"HPGL_SB", "IN;PU0,0;PD0,0;SP1;LT;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;SP2;LT2,3,1;PU600,2400;"
                    "PD3000,2400;PU4000,0;PG;"},
        {"HPGL_LINGQI", "IN;DF;PA;PU0,0;PD0,0;SP1;LT;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;SP2;LT2,3,1;"
                        "PU600,2400;PD3000,2400;PU4000,0;SP0;PG;"},
        {"HPGL_LIYU", "IN;DF;PA;PU0,0;PD0,0;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;PU600,2400;PD3000,2400;"
                      "PU4000,0;"},
        {"HPGL_EVOLUTION", "IN;DF;PA;PU0,0;PD0,0;SP1;LT;PU400,200;PD2000,200,2000,1000,2010,1800;SP2;LT2,3,1;"
                           "PU600,2400;PD3000,2400;PU4000,0;SP0;PG;"},
        {"HPGL_AOKE", "IN;DF;PA;PU;SP1;PU0,0;PD0,0;SP1;LT;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;SP2;"
                      "LT2,3,1;PU600,2400;PD3000,2400;PU4000,0;SP0;"},
        {"HPGL_KERI", "IN;DF;PA;PU;SP1;PU0,0;PD0,0;SP1;LT;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;SP2;"
                      "LT2,3,1;PU600,2400;PD3000,2400;PU4000,0;SP0;"},
        {"HPGL_LITU", "IN;DF;PA;PU;SP1;LT;PU400,200;PD2000,200,2000,1000,2010,1800;SP2;LT2,3,1;PU600,2400;"
                      "PD3000,2400;PU0,0;SP0;"},
        {"HPGL_ASC_137A", "IN;SP1;PA;PU0,0;PD0,0;SP1;LT;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;SP1;"
                          "LT2,3.000000,1;PU600,2400;PD3000,2400;PU4000,0;PU;!PG400;EC;PG2;"},
        {"HPGL_GRAPHTEC", "IN;DF;SP1;PA;PU0,0;PD0,0;SP1;LT;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;SP1;"
                          "LT2,0.300000,1;PU600,2400;PD3000,2400;PU4000,0;PG;"},
        {"HPGL_GRAPHTEC_NEW", "IN;IP0,0,1000,1000;SC0,1000,0,1000;SP1;LT;PU0,0;PD0,0;LT;PU400,200;PD2000,200;"
                              "PD2000,1000;PD2010,1800;LT3,40;PU600,2400;PD3000,2400;PU4000,0;PG;"},
        {"HPGL_MIMAKI", "IN;DF;SP2;PA;PU0,0;PD0,0;SP2;LT;PU400,200;PD2000,200;PD2000,1000;PD2010,1800;SP2;"
                        "LT2,0.300000,1;PU600,2400;PD3000,2400;PU4000,0;PG;"},
        {"HPGL_MUTOH", "IN;DF;PA;PU;PS4000;SP1;LT;PU-1600,-1300;PD0,-1300;PD0,-500;PD10,300;SP2;LT2,3,1;"
                       "PU-1400,900;PD1000,900;PU1000,0;SP0;PG;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        Rig rig(r.type);
        CPlotDriver& d = *rig.driver;
        d.BeginPlot(4000, 3000, 1);
        d.SelectPen(1, 0, 0.35, 3.0);
        d.MoveTo(400, 200);
        d.LineTo(2000, 200);
        d.LineTo(2000, 1000);
        d.LineTo(2010, 1800);
        d.SelectPen(2, 1, 0.35, 3.0);
        d.MoveTo(600, 2400);
        d.LineTo(3000, 2400);
        if (std::string_view(r.type) == "HPGL_VX_MJ")
            d.Text(700, 2600, "AB");
        d.EndPage();
        EXPECT_EQ(rig.sink.bytes(), r.bytes);
    }
}

TEST(HpglDrivers, ConstantAnswers) {
    struct Row { const char* type; double units; int merges; int marks; };
    const double mil = 1000.0 / 25.4;
    for (const Row& r : {Row{"HPGL_VX_MJ", 40, 1, 0}, Row{"HPGL_VX1", 40, 1, 0}, Row{"HPGL_VXP", 40, 1, 0},
                         Row{"HPGL_VXQ", 40, 1, 0}, Row{"HPGL_SB", 40, 1, 0}, Row{"HPGL_LINGQI", 40, 1, 0},
                         Row{"HPGL_EVOLUTION", 40, 1, 0}, Row{"HPGL_LIYU", 40, 0, 0}, Row{"HPGL_LL_FRPG", 40, 0, 0},
                         Row{"HPGL_CT_FRPG", 40, 0, 0}, Row{"HPGL_LL", mil, 0, 0}, Row{"HPGL_CT", mil, 0, 0},
                         Row{"HPGL_MUTOH", mil, 0, 1}, Row{"HPGL_ASC_137A", 40, 0, 1}, Row{"HPGL_GRAPHTEC", 40, 0, 1},
                         Row{"HPGL_GRAPHTEC_NEW", 40, 0, 1}, Row{"HPGL_MIMAKI", 40, 0, 1}, Row{"HPGL_KERI", 40, 0, 1},
                         Row{"HPGL_LITU", 40, 0, 1}}) {
        SCOPED_TRACE(r.type);
        Rig rig(r.type);
        EXPECT_DOUBLE_EQ(rig.driver->GetUnitsPerMm(), r.units);
        EXPECT_EQ(rig.driver->MergesPens(), r.merges);
        EXPECT_EQ(rig.driver->PlotsElementMarks(), r.marks);
        EXPECT_EQ(rig.driver->IsCutter(), 0);
        EXPECT_EQ(rig.driver->current_pen(), -1);
    }
}

// Pages of a continuous plot follow each other along x; the pause and the end
// of the plot come only where a row or the plot ends.
TEST(HpglDrivers, PagesAndPauses) {
    struct Row { const char* name; const char* type; int first; int last; int pause; std::string bytes; };
    const Row rows[] = {
        {"continuous, second page shifted, pause between", "HPGL_SB", 0, 1, 1,
         "IN;PU0,0;PD0,0;PU10,20;NR;PU4010,20;PU6500,0;PG;"},
        {"range from page 2 starts there at x = 0", "HPGL_SB", 2, 3, 0, "IN;PU0,0;PD0,0;PU10,20;PU4010,20;PU6500,0;PG;"},
        {"litu draws every page from 0", "HPGL_LITU", 0, 1, 1, "IN;DF;PA;PU;SP1;LT;PU10,20;PG;PU10,20;PU0,0;SP0;"},
        {"mutoh centres the row and ends after the furthest x", "HPGL_MUTOH", 0, 1, 0,
         "IN;DF;PA;PU;PS4000;SP1;PU-1990,-1480;PU2010,-1480;PU2010,0;SP0;PG;"},
        {"frame per page", "HPGL_VXP", 0, 1, 1, "IN;PU0,0;PU10,20;PU4000,0;PG;NR;IN;PU0,0;PU10,20;PU2500,0;PG;"},
        {"frame per row ends each frame", "HPGL_LL_FRPG", 0, 1, 0,
         "IN;DF;PA;PU;SP1;PU10,20;PU;SP0;FR;PG;PU10,20;PU2500,3000;PU;SP0;FR;PG;"},
        {"aoke pauses with a time", "HPGL_AOKE", 0, 1, 1,
         "IN;DF;PA;PU;SP1;PU0,0;PD0,0;PU10,20;NR3600;PU4010,20;PU6500,0;SP0;"},
        {"vx_mj restarts each page", "HPGL_VX_MJ", 0, 1, 0, "IN;PU10,20;PU4000,0;PG;IN;SP1;PU0,0;PU10,20;PU2500,0;PG;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig(r.type, r.first, r.last, r.pause);
        rig.host.width = 4000;
        CPlotDriver& d = *rig.driver;
        d.BeginPlot(4000, 3000, 1);
        d.MoveTo(10, 20);
        d.EndPlot();
        d.BeginPage(2500, 3000, 1);
        d.MoveTo(10, 20);
        d.EndPage();
        EXPECT_EQ(rig.sink.bytes(), r.bytes);
    }
}

TEST(HpglDrivers, PenQuirks) {
    struct Row { const char* name; const char* type; std::string bytes; int pen_after; };
    auto pens = [](CPlotDriver& d, const char* name) {
        const std::string_view n(name);
        if (n == "mimaki cut tool twice repeats the line type") {
            d.SetPen(1, 1, 0.35, 3.0);
            d.SetPen(1, 1, 0.35, 3.0);
        } else if (n == "only pen 2 is tool 2") {
            for (int p : {0, 1, 3, 9, 2})
                d.SelectPen(p, 0, 0.35, 3.0);
        } else if (n == "graphtec_new remembers pen 1") {
            d.SelectPen(5, 0, 0.35, 3.0);
        } else if (n == "sb cut tool writes no pen") {
            d.SetPen(3, 2, 0.35, 3.0);
            d.SetPen(-1, 2, 0.35, 3.0);
            d.SetPen(3, 0, 0.35, 3.0);
        } else if (n == "aoke tools 4 and 2") {
            d.SetPen(1, 1, 0.35, 3.0);
            d.SetPenAgain(1, 1, 0.35, 3.0);
        } else if (n == "litu skips an unchanged tool") {
            d.SetPen(1, 0, 0.35, 3.0);
            d.SetPen(1, 0, 0.35, 3.0);
            d.SetPenAgain(1, 0, 0.35, 3.0);
        } else if (n == "line type outside 0 to 3") {
            d.SelectPen(1, 7, 0.35, 3.0);
        }
    };
    const Row rows[] = {
        {"mimaki cut tool twice repeats the line type", "HPGL_MIMAKI", "SP8;LT2,0.300000,1;SP8;LT2,0.300000,1;", 8},
        {"only pen 2 is tool 2", "HPGL_VX_MJ", "SP1;LT;SP1;SP1;SP1;SP2;", 2},
        {"graphtec_new remembers pen 1", "HPGL_GRAPHTEC_NEW", "SP1;LT;", 1},
        {"sb cut tool writes no pen", "HPGL_SB", "LT2,2,1;LT;", -1},
        {"aoke tools 4 and 2", "HPGL_AOKE", "SP4;LT;SP2;LT;", 2},
        {"litu skips an unchanged tool", "HPGL_LITU", "SP4;LT;SP3;LT;", 3},
        {"line type outside 0 to 3", "HPGL_CT", "SP1;", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig(r.type);
        pens(*rig.driver, r.name);
        EXPECT_EQ(rig.sink.bytes(), r.bytes);
        EXPECT_EQ(rig.driver->current_pen(), r.pen_after);
    }
}

TEST(HpglDrivers, AokeInitialPenKeepsTheSignOfTheRemainder) {
    for (const auto& [pen, expected] : {std::pair{9, "SP1;"}, std::pair{-3, "SP-3;"}}) {
        Rig rig("HPGL_AOKE");
        rig.driver->BeginPlot(100, 100, pen);
        EXPECT_NE(rig.sink.bytes().find(std::string("PU;") + expected), std::string::npos) << rig.sink.bytes();
    }
}

TEST(HpglDrivers, TurnMergingOfVx) {
    struct Row { const char* name; int glyph; std::vector<CPoint> path; std::string bytes; };
    const Row rows[] = {
        {"2 degrees across the -x direction continues", 0, {{1000, 0}, {0, 0}, {-1000, -35}},
         "PU1000,0;PD0,0,-1000,-35;"},
        {"straight on continues", 0, {{0, 0}, {1000, 0}, {2000, 0}}, "PU0,0;PD1000,0,2000,0;"},
        {"50 degrees inside a glyph continues", 1, {{0, 0}, {1000, 0}, {1643, 766}}, "PU0,0;PD1000,0,1643,766;"},
        {"50 degrees outside a glyph breaks", 0, {{0, 0}, {1000, 0}, {1643, 766}}, "PU0,0;PD1000,0;PD1643,766;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig("HPGL_VX");
        rig.driver->SetTextStroke(r.glyph);
        rig.driver->MoveTo(r.path[0].x, r.path[0].y);
        for (size_t i = 1; i < r.path.size(); ++i)
            rig.driver->LineTo(r.path[i].x, r.path[i].y);
        rig.driver->MoveTo(0, 0);
        EXPECT_EQ(rig.sink.bytes(), r.bytes + "PU0,0;");
    }
    // A limit of exactly the turn breaks the run.
    Rig exact("HPGL_VX");
    static_cast<CPlotDrv_HPGL_VX&>(*exact.driver).SetTurnLimit(std::atan2(100.0, 0.0));
    exact.driver->MoveTo(0, 0);
    exact.driver->LineTo(100, 0);
    exact.driver->LineTo(100, 100);
    EXPECT_EQ(exact.sink.bytes(), "PU0,0;PD100,0;PD100,100");
    // Two moves in a row write no run end; a page without lines ends at the last line's y.
    Rig moves("HPGL_VX", 0, 1);
    moves.driver->BeginPlot(500, 500, 1);
    moves.driver->MoveTo(1, 2);
    moves.driver->MoveTo(3, 4);
    moves.driver->LineTo(5, 77);
    moves.driver->EndPlot();
    moves.driver->BeginPage(500, 500, 1);
    moves.driver->EndPage();
    EXPECT_EQ(moves.sink.bytes(), "IN;PU1,2;PU3,4;PD5,77;PU500,77;PG;IN;SP1;PU0,0;PU500,77;PG;");
}

TEST(HpglDrivers, DeviceTextDirectionAndSize) {
    struct Row { PlotTextFont font; const char* commands; };
    for (const Row& r : {Row{log_font(200), "DI1.000000,0.000000;SI0.500000,0.500000;"},
                         Row{log_font(-200), "DI1.000000,0.000000;SI0.500000,0.500000;"},
                         Row{log_font(0, 0, 900), "DI0.000000,1.000000;SI0.500000,0.500000;"},
                         Row{log_font(400, 200, 450), "DI0.707107,0.707107;SI0.500000,1.000000;"}}) {
        SCOPED_TRACE(r.commands);
        Rig rig("HPGL_VX_MJ");
        rig.host.font = r.font;
        rig.driver->Text(1, 2, "X");
        EXPECT_EQ(rig.sink.bytes(), std::string("PU1,2;PA1,2;") + r.commands + "LO3;LBX" + kEtx);
    }
}

// A label is outside input: an ETX inside it would end the label and let the
// rest run as commands, an ESC would start a device command.
TEST(HpglDrivers, DeviceTextCannotEndTheLabel) {
    Rig rig("HPGL_VX_MJ");
    rig.driver->Text(0, 0, "A\x03PG;\x1b.B\r\n\x7f" "C");
    const std::string& out = rig.sink.bytes();
    const std::string label = out.substr(out.find("LB") + 2);
    EXPECT_EQ(label, std::string("APG;.BC") + kEtx);
    // Chinese text goes out in the device's GBK code page.
    Rig chinese("HPGL_VX_MJ");
    chinese.driver->Text(0, 0, "裁床");
    EXPECT_NE(chinese.sink.bytes().find("LB\xb2\xc3\xb4\xb2\x03"), std::string::npos);
}
