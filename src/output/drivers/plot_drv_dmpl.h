#pragma once
// DMPL plotters. None selects pens: the line type is the only pen property
// sent, colours are only kept. DMPL, DMPL_DOT and DMPL_SB plot page by page;
// PCUT, ZLL, SNARTRAC_IS and IS110_CUTTER lay every page along one roll.
#include "output/drivers/continuous_driver.h"

class CPlotDrv_DMPL : public CPlotDriver {
public:
    CPlotDrv_DMPL(output::OutputSink* file, const output::DriverHost* job);
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void BeginPlot(int width, int height, int pen) override;
    void EndPage() override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 40.0; }

protected:
    // What follows each command: a line end, or nothing on the one-line member.
    virtual std::string_view eol() const { return "\r\n"; }
};

// Sends "L1," on every pen selection, whatever the line type.
class CPlotDrv_DMPL_DOT : public CPlotDrv_DMPL {
public:
    using CPlotDrv_DMPL::CPlotDrv_DMPL;
    void SelectPen(int pen, int line_type, double width, double dash) override;
};

// The whole file is one line, in thousandths of an inch.
class CPlotDrv_DMPL_SB : public CPlotDrv_DMPL {
public:
    using CPlotDrv_DMPL::CPlotDrv_DMPL;
    void BeginPlot(int width, int height, int pen) override;
    void EndPage() override;
    void EndPlot() override;
    double GetUnitsPerMm() const override { return 1000.0 / 25.4; }

protected:
    std::string_view eol() const override { return {}; }
};

namespace output {

// Items separated by single spaces, no line ends; a pausing device gets four
// pen-up moves across the roll's width between pages.
class DmplContinuousDriver : public ContinuousDriver {
public:
    using ContinuousDriver::ContinuousDriver;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 40.0; }

protected:
    void start_plot(int pen) override;
    void between_pages() override;
    void finish_plot() override;
    virtual std::string_view init() const { return ";:H A L0 ECN U V10 "; }
};

}  // namespace output

class CPlotDrv_DMPL_PCUT : public output::DmplContinuousDriver {
public:
    using DmplContinuousDriver::DmplContinuousDriver;
};

class CPlotDrv_DMPL_ZLL : public output::DmplContinuousDriver {
public:
    using DmplContinuousDriver::DmplContinuousDriver;
    double GetUnitsPerMm() const override { return 1000.0 / 25.4; }

protected:
    std::string_view init() const override { return ";:H A L0 EC1 U V10 "; }
};

// Sends the line type on every pen selection, and the cut tool's as "L2,"/"L0,".
class CPlotDrv_DMPL_SNARTRAC_IS : public output::DmplContinuousDriver {
public:
    using DmplContinuousDriver::DmplContinuousDriver;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void SetPen(int pen, int line_type, double width, double dash) override;
};

class CPlotDrv_DMPL_IS110_CUTTER : public CPlotDrv_DMPL_SNARTRAC_IS {
public:
    using CPlotDrv_DMPL_SNARTRAC_IS::CPlotDrv_DMPL_SNARTRAC_IS;

protected:
    void finish_plot() override;
};
