#include <gtest/gtest.h>

#include <string>

#include "driver_rig.h"
#include "output/drivers/plot_drv_other.h"

namespace {

// The calls of the worked example: two pens, a polyline and a text stroke.
void worked_example(CPlotDriver& d) {
    d.BeginPlot(8000, 6000, 1);
    d.SelectPen(1, 0, 0.35, 3.0);
    d.MoveTo(400, 400);
    d.LineTo(2000, 400);
    d.LineTo(2000, 1200);
    d.SelectPen(2, 1, 0.35, 3.0);
    d.MoveTo(2400, 400);
    d.LineTo(2480, 560);
    d.EndPage();
}

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty())
            out.push_back(' ');
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

}  // namespace

TEST(Hpgl2Drivers, WorkedExample) {
    DriverRig rig("HPGL/2");
    worked_example(*rig.driver);
    EXPECT_EQ(rig.take(),
              "\x1b%-1BBPIN\r\nPS8000,6000\r\nDFPAPU\r\nSP1\r\nPU0,0PD0,0\r\nSP1\r\nLT\r\nPW0.35\r\nPU400,400\r\n"
              "PD2000,400\r\nPD2000,1200\r\nSP2\r\nLT2,3,1\r\nPU2400,400\r\nPD2480,560\r\nPUSP0PG;\r\n");
}

TEST(Hpgl2Drivers, PenAndLineTypeRules) {
    DriverRig rig("HPGL/2");
    rig->BeginPlot(8000, 6000, 9);
    EXPECT_NE(rig.take().find("\r\nSP1\r\n"), std::string::npos);
    rig->SelectPen(3, 0, 0.5, 3.0);
    rig.take();
    rig->SelectPen(3, 0, 0.5, 3.0);
    EXPECT_EQ(rig.take(), "SP3\r\n");
    rig->SelectPen(3, 7, 0.5, 3.0);  // no command, but remembered
    EXPECT_EQ(rig.take(), "SP3\r\n");
    rig->SelectPen(3, 0, 0.5, 3.0);
    EXPECT_EQ(rig.take(), "SP3\r\nLT\r\n");
    rig->SelectPen(3, 1, 0.5, 2.5);
    EXPECT_EQ(rig.take(), "SP3\r\nLT2,3,1\r\n");
    rig->SelectPen(-1, 0, 0.5, 3.0);
    EXPECT_EQ(rig.take(), "");
    rig->SetPen(1, 3, 0.5, 2.0);
    EXPECT_EQ(rig.take(), "SP4\r\nLT5,2,1\r\n");
    EXPECT_EQ(rig->current_pen(), 4);
    EXPECT_EQ(rig->current_line_type(), 1);
    EXPECT_EQ(rig->pen_set(), 1);

    DriverRig tall("HPGL/2");
    tall->BeginPlot(6000, 8000, -3);
    EXPECT_EQ(tall.take(), "\x1b%-1BBPIN\r\nPS6000,8000\r\nRO90\r\nDFPAPU\r\nSP-3\r\nPU0,0PD0,0\r\n");
    tall->BeginPage(6000, 8000, 10);
    EXPECT_EQ(tall.take(), "DFSP2\r\n");
    tall->EndPlot();
    EXPECT_EQ(tall.take(), "PU;FR;\r\n");
}

TEST(Hpgl2Drivers, PenColours) {
    DriverRig rig("HPGL/2");
    rig->BeginPlot(8000, 6000, 1);
    rig->SelectPen(1, 0, 0.35, 3.0);
    rig.take();
    rig->DefinePenColor(1, 200);
    EXPECT_EQ(rig.take(), "PC1,200,0,0\r\n");
    rig->DefinePenColor(1, 200);
    EXPECT_EQ(rig.take(), "");
    rig->SelectPen(2, 0, 0.35, 3.0);
    rig.take();
    rig->DefinePenColor(1, 200);
    EXPECT_EQ(rig.take(), "PC1,200,0,0\r\n");
    rig->DefinePenColor(2, 0x00336699);
    EXPECT_EQ(rig.take(), "PC2,153,102,51\r\n");
    rig->DefinePenColor(-1, 200);
    EXPECT_EQ(rig.take(), "");
}

TEST(Hpgl2Drivers, ContinuousRoll) {
    DriverRig rig("HPGL/2_PROJET", 0, 2);
    rig->BeginPlot(8000, 6000, 1);
    EXPECT_EQ(rig.take(), "\x1b%-1BBPIN\r\nDFPAPU\r\nSP1\r\nPU0,0PD0,0\r\n");
    rig->SelectPen(5, 3, 0.35, 3.0);
    EXPECT_EQ(rig.take(), "SP1\r\nLT5,3,1\r\nPW0.35\r\n");
    rig->SelectPen(5, 3, 0.35, 3.0);
    EXPECT_EQ(rig.take(), "");
    rig->EndPlot();
    EXPECT_EQ(rig.take(), "");
    rig->BeginPage(8000, 6000, 1);
    rig->MoveTo(0, 0);
    EXPECT_EQ(rig.take(), "PU8000,0\r\n");
    rig->EndPage();
    EXPECT_EQ(rig.take(), "");
    rig->BeginPage(8000, 6000, 1);
    rig->LineTo(0, 0);
    EXPECT_EQ(rig.take(), "PD16000,0\r\n");
    rig->EndPage();
    EXPECT_EQ(rig.take(), "PUSP0PG;\r\n");

    DriverRig jet("HPGL/2_STREAMJET");
    jet->BeginPlot(8000, 6000, 1);
    EXPECT_EQ(jet.take(), "IN\r\nDFPAPU\r\nSP1\r\nPU0,0PD0,0\r\n");
    jet->SelectPen(1, 2, 0.7, 3.0);
    EXPECT_EQ(jet.take(), "SP1\r\nLT7,3,1\r\nPW0.10\r\n");
    jet->SelectPen(1, 3, 0.9, 3.0);
    EXPECT_EQ(jet.take(), "LT4,3,1\r\n");
}

TEST(DmplDrivers, WorkedExample) {
    DriverRig dmpl("DMPL");
    worked_example(*dmpl.driver);
    EXPECT_EQ(dmpl.take(),
              ";:ECNA\r\nL0,\r\nU400,400,\r\nD2000,400,\r\nD2000,1200,\r\nL5,\r\nU2400,400,\r\nD2480,560,\r\n"
              "UF8000\r\n@\r\n");
    DriverRig pcut("DMPL_PCUT");
    worked_example(*pcut.driver);
    EXPECT_EQ(pcut.take(), ";:H A L0 ECN U V10 U400,400 D2000,400 D2000,1200 U2400,400 D2480,560 U8000,0 F @ ");
}

TEST(DmplDrivers, LineTypesPerMember) {
    DriverRig dmpl("DMPL");
    dmpl->BeginPlot(8000, 6000, 1);
    dmpl.take();
    dmpl->SelectPen(1, 2, 0.35, 3.0);
    EXPECT_EQ(dmpl.take(), "L2,\r\n");
    dmpl->SelectPen(1, 2, 0.35, 9.0);  // another dash alone sends nothing
    EXPECT_EQ(dmpl.take(), "");
    dmpl->EndPlot();
    EXPECT_EQ(dmpl.take(), "UF8000\r\n");

    DriverRig dot("DMPL_DOT");
    dot->SelectPen(1, 0, 0.35, 3.0);
    dot->SelectPen(1, 3, 0.35, 3.0);
    EXPECT_EQ(dot.take(), "L1,\r\nL1,\r\n");

    DriverRig sb("DMPL_SB");
    worked_example(*sb.driver);
    sb->EndPlot();
    const std::string line = sb.take();
    EXPECT_EQ(line, ";:H A L0 EC1 U,L0,U400,400,D2000,400,D2000,1200,L5,U2400,400,D2480,560,UF,@UF,");
    EXPECT_EQ(line.find('\n'), std::string::npos);

    DriverRig snar("DMPL_SNARTRAC_IS");
    snar->SelectPen(1, 3, 0.35, 3.0);
    snar->SelectPen(1, 3, 0.35, 3.0);
    snar->SetPen(1, 1, 0.35, 3.0);
    snar->SetPen(1, 0, 0.35, 3.0);
    EXPECT_EQ(snar.take(), "L7,\r\nL7,\r\nL2,\r\nL0,\r\n");
    EXPECT_EQ(snar->current_line_type(), 3);  // the cut tool's type is not stored
}

TEST(DmplDrivers, ContinuousPagesAndPause) {
    DriverRig rig("DMPL_PCUT", 0, 1);
    rig->BeginPlot(8000, 6000, 1);
    rig->EndPlot();
    rig->BeginPage(5000, 6000, 1);
    rig.take();
    rig->MoveTo(100, 50);
    EXPECT_EQ(rig.take(), "U8100,50 ");
    rig->EndPage();
    EXPECT_EQ(rig.take(), "U13000,0 F @ ");

    DriverRig paused("DMPL_PCUT", 0, 2, 1);
    paused->BeginPlot(8000, 6000, 1);
    paused->BeginPage(5000, 6000, 1);
    paused.take();
    paused->EndPlot();
    std::string four;
    for (int i = 0; i < 4; ++i)
        four += "U13000,0 U13000,6000 ";
    EXPECT_EQ(paused.take(), four);

    DriverRig is110("DMPL_IS110_CUTTER");
    is110->BeginPlot(8000, 6000, 1);
    EXPECT_EQ(is110.take(), ";:H A L0 ECN U V10 ");
    is110->EndPage();
    EXPECT_EQ(is110.take(), "U8000,0 F8000 H@");
    DriverRig zll("DMPL_ZLL");
    zll->BeginPlot(8000, 6000, 1);
    EXPECT_EQ(zll.take(), ";:H A L0 EC1 U V10 ");
    EXPECT_DOUBLE_EQ(zll->GetUnitsPerMm(), 1000.0 / 25.4);
}

TEST(DmplDrivers, NegativePenWritesNothing) {
    for (const char* type : {"DMPL", "DMPL_DOT", "DMPL_SB", "DMPL_PCUT", "DMPL_ZLL", "DMPL_SNARTRAC_IS",
                             "DMPL_IS110_CUTTER"}) {
        DriverRig rig(type);
        rig->SelectPen(-1, 1, 0.35, 3.0);
        EXPECT_EQ(rig.take(), "") << type;
        EXPECT_EQ(rig->current_line_type(), -1) << type;
    }
}

TEST(WildDriver, PensAndSections) {
    DriverRig rig("WILD");
    rig->BeginPlot(8000, 6000, 1);
    EXPECT_EQ(rig.take(), "IN;DF;\r\n");
    rig->SelectPen(1, 0, 0.35, 3.0);
    rig->SelectPen(3, 0, 0.35, 3.0);
    EXPECT_EQ(rig.take(), "SP2\r\nLT\r\n");
    rig->SetPen(1, 0, 0.35, 3.0);
    EXPECT_EQ(rig.take(), "SP1;LT;");
    rig->SetPen(1, 0, 0.35, 3.0);
    EXPECT_EQ(rig.take(), "");
    rig->SetPenAgain(1, 2, 0.35, 3.0);
    EXPECT_EQ(rig.take(), "LT1;");
    rig->MoveTo(10, 20);
    rig->LineTo(30, 40);
    EXPECT_EQ(rig.take(), "PU10,20\r\nPD30,40\r\n");
    rig->SetOrigin(20000, 6000, 0);
    EXPECT_EQ(rig.take(), "IN;DF;\r\n");
    rig->SetPosition(12000, 6000, 0);
    rig->EndPlot();
    EXPECT_EQ(rig.take(), "FL 12000\r\nFF;\r\n");
    rig->EndPage();
    EXPECT_EQ(rig.take(), "PU12000,0;\r\nNR;");
}

TEST(FlypenDrivers, TraceflypenBytes) {
    DriverRig rig("TRACEFLYPEN");
    rig->BeginPlot(1000, 2000, 1);
    EXPECT_EQ(hex(rig.take()),
              "46 31 00 00 00 00 00 00 00 00 00 00 03 E8 00 00 07 D0 88 84 87 80 9E 86 80 9F 46 88 84 87 80 9E 86");
    rig->MoveTo(5, 5);  // no pen selected yet: line type -1
    EXPECT_EQ(hex(rig.take()), "80 89 00 00 01 00 00 05 00 00 05");

    DriverRig fresh("TRACEFLYPEN");
    fresh->BeginPlot(1000, 2000, 1);
    fresh->SelectPen(1, 0, 0.35, 3.0);
    fresh.take();
    fresh->MoveTo(1000, 2000);
    EXPECT_EQ(hex(fresh.take()), "00 00 01 00 03 E8 00 07 D0");
    fresh->LineTo(1500, 2000);
    EXPECT_EQ(hex(fresh.take()), "81 00 00 01 00 05 DC 00 07 D0");
    fresh->LineTo(1500, 2500);
    EXPECT_EQ(hex(fresh.take()), "00 00 01 00 05 DC 00 09 C4");
    fresh->SelectPen(1, 3, 0.35, 3.0);
    fresh->MoveTo(0, 0);
    EXPECT_EQ(hex(fresh.take()), "80 89 00 00 01 00 00 00 00 00 00");
    fresh->EndPage();
    EXPECT_EQ(hex(fresh.take()),
              "80 9F 46 1A 00 03 01 00 00 9F 46 9E 9F 46 9E 9F 46 2F 00 03 E8 9F 46 9E 9F 46 9E 9F 49 49 53");
    fresh->EndPlot();
    EXPECT_EQ(hex(fresh.take()), "80 9F 46 1A 00 03 01 00 00 9F 46 9E 9F 46 9E 9F 46 2F 00 03 E8 9F");
}

TEST(FlypenDrivers, FlypenRenewsItsHeaderAfterSixLines) {
    for (int lines : {5, 6}) {
        DriverRig rig("FLYPEN");
        rig->BeginPlot(1000, 2000, 1);
        EXPECT_EQ(hex(rig.take()), "46 31 00 00 00 00 00 00 00 00 00 00 03 E8 00 00 07 D0 80 88");
        rig->SelectPen(1, 0, 0.35, 3.0);
        rig->MoveTo(0, 0);
        for (int i = 0; i < lines; ++i)
            rig->LineTo(i, i);
        rig.take();
        rig->MoveTo(7, 7);
        const std::string renewed = "9F 46 31 00 00 00 00 00 00 00 00 00 00 03 E8 00 00 07 D0 80 88 ";
        EXPECT_EQ(hex(rig.take()), (lines == 6 ? renewed : std::string("80 ")) + "00 00 01 00 00 07 00 00 07")
            << lines;
    }
}

TEST(AccuplotDriver, Packets) {
    DriverRig rig("ACCUPLOT", 0, 0);
    auto* accu = static_cast<CPlotDrv_ACCUPLOT*>(rig.driver.get());
    rig->BeginPlot(8000, 6000, 1);
    EXPECT_EQ(accu->pending(), "IN;IW0,0,8000,6000;SP0;IN;IW0,0,8000,6000;SP0;");
    accu->SendCommand(std::string(54, 'A'));  // 46 + 54 = 100 characters
    const std::string full = rig.take();
    ASSERT_EQ(full.size(), 99u);
    EXPECT_EQ(full.substr(0, 3), "\x05\x7E\x4E");
    EXPECT_EQ(full.substr(3, 94), "IN;IW0,0,8000,6000;SP0;IN;IW0,0,8000,6000;SP0;" + std::string(48, 'A'));
    EXPECT_EQ(full[97], '\0');
    unsigned sum = 0x7E + 0x4E;
    for (char c : full.substr(3, 94))
        sum += static_cast<unsigned char>(c);
    EXPECT_EQ(static_cast<unsigned char>(full[98]), sum & 0xFF);
    EXPECT_EQ(accu->pending(), std::string(6, 'A'));

    rig->EndPage();  // the last page
    const std::string end = rig.take();
    ASSERT_EQ(end.size(), 2u * (3 + 94 + 2));
    EXPECT_EQ(end.substr(0, 3), "\x05\x29\x4E");
    EXPECT_EQ(end.substr(3, 9), "AAAAAAPU;");
    unsigned first = 0x29 + 0x4E;
    for (char c : std::string("AAAAAAPU;"))
        first += static_cast<unsigned char>(c);
    EXPECT_EQ(static_cast<unsigned char>(end[12]), first >> 8);
    EXPECT_EQ(static_cast<unsigned char>(end[13]), first & 0xFF);
    EXPECT_EQ(end.substr(14, 85), std::string(85, ' '));
    EXPECT_EQ(end.substr(99, 3), "\x05\x2F\x4E");
    EXPECT_EQ(end.substr(102, 15), "IW8001,0;PG;EF;");
    EXPECT_EQ(end.substr(119, 79), std::string(79, ' '));
    EXPECT_EQ(accu->pending(), "");
    accu->SendFinal("");
    EXPECT_EQ(rig.take(), "");
}
