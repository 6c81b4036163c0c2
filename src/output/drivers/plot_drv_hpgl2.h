#pragma once
// HP-GL/2 plotters in 1/40 mm. "HPGL/2" (and "HPGL/2_1PAGE", for which the job
// makes one page as long as the plot) initialises every page; PROJET and
// STREAMJET lay all pages along one roll, set up once and advanced once.
#include "output/drivers/continuous_driver.h"

class CPlotDrv_HPGL2 : public CPlotDriver {
public:
    CPlotDrv_HPGL2(output::OutputSink* file, const output::DriverHost* job);
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void SetPen(int pen, int line_type, double width, double dash) override;
    void DefinePenColor(int pen, COLORREF colour) override;
    void BeginPlot(int width, int height, int pen) override;
    void EndPage() override;
    int BeginPage(int width, int height, int pen) override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 40.0; }
};

namespace output {

// The HP-GL/2 line-type command: "LT\r\n" for solid, "LT<pattern>,<dash>,1\r\n"
// for types 1 to 3 with the dash in whole millimetres (halves away from zero),
// nothing for any other type.
std::string hpgl2_line_type(int type, double dash, std::array<int, 3> patterns);

// What the two continuous members share: every pen is drawn with device pen 1,
// the initialisation and line-type commands are each member's own.
class Hpgl2ContinuousDriver : public ContinuousDriver {
public:
    using ContinuousDriver::ContinuousDriver;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 40.0; }

protected:
    void start_plot(int pen) override;
    void finish_plot() override;
    virtual std::string_view init() const = 0;
    // Pattern numbers of line types 1, 2 and 3.
    virtual std::array<int, 3> patterns() const = 0;
};

}  // namespace output

class CPlotDrv_HPGL2_PROJET : public output::Hpgl2ContinuousDriver {
public:
    using Hpgl2ContinuousDriver::Hpgl2ContinuousDriver;

protected:
    std::string_view init() const override { return "\33%-1BBPIN\r\n"; }
    std::array<int, 3> patterns() const override { return {2, 2, 5}; }
};

// Draws every line 0.10 mm wide, whatever width is asked for.
class CPlotDrv_HPGL2_STREAMJET : public output::Hpgl2ContinuousDriver {
public:
    using Hpgl2ContinuousDriver::Hpgl2ContinuousDriver;
    void SelectPen(int pen, int line_type, double width, double dash) override;

protected:
    std::string_view init() const override { return "IN\r\n"; }
    std::array<int, 3> patterns() const override { return {2, 7, 4}; }
};
