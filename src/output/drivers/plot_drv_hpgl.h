#pragma once
// The classic HP-GL plotters. Three page models: a frame per page (VX_MJ, VX,
// VXP: every page from the device origin, ended by "PG;"), a continuous plot
// (pages laid end to end along x, initialised on the first page and ended on
// the last) and a frame per row (LL_FRPG, CT_FRPG).
#include "output/drivers/continuous_driver.h"
#include "output/plot_driver.h"

class CPlotDrv_HPGL_VX_MJ : public CPlotDriver {
public:
    CPlotDrv_HPGL_VX_MJ(output::OutputSink* file, const output::DriverHost* job);
    int MergesPens() const override { return 1; }
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void BeginPlot(int width, int height, int pen) override;
    void SetOriginPt(std::int32_t x) override;
    void EndPage() override;
    int BeginPage(int width, int height, int pen) override;
    void SetOption(int x) override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    // Control characters are left out: one would end the label early or start a device command.
    void Text(int x, int y, const std::string& text) override;
    double GetUnitsPerMm() const override { return 40.0; }
};

class CPlotDrv_HPGL_VX : public CPlotDriver {
public:
    CPlotDrv_HPGL_VX(output::OutputSink* file, const output::DriverHost* job);
    int MergesPens() const override { return 1; }
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void DefinePenColor(int pen, COLORREF colour) override;
    void BeginPlot(int width, int height, int pen) override;
    void SetOriginPt(std::int32_t x) override;
    void EndPage() override;
    int BeginPage(int width, int height, int pen) override;
    void SetOption(int x) override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    // Keeps one "PD" run open while the path turns by less than the turn limit.
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 40.0; }

    // Radians; the job sets 8 degrees. Seven times as much inside a stroked glyph.
    void SetTurnLimit(double radians) { m_dTurnLimit = radians; }

private:
    void end_run();
    void advance(int x);

    int m_nRunState = 0;
    double m_dTurnLimit = 0.0;
    CPoint m_ptPrev;
    CPoint m_ptCur;
    int m_nLastY = 0;
};

class CPlotDrv_HPGL_VXP : public CPlotDriver {
public:
    CPlotDrv_HPGL_VXP(output::OutputSink* file, const output::DriverHost* job);
    int MergesPens() const override { return 1; }
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void BeginPlot(int width, int height, int pen) override;
    void EndPage() override;
    int BeginPage(int width, int height, int pen) override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 40.0; }
};

// A frame per row: every row of pages is initialised and ended by itself.
class CPlotDrv_HPGL_LL_FRPG : public CPlotDriver {
public:
    CPlotDrv_HPGL_LL_FRPG(output::OutputSink* file, const output::DriverHost* job);
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void BeginPlot(int width, int height, int pen) override;
    void EndPage() override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 40.0; }
};

// As LL_FRPG with the origin in the page's centre.
class CPlotDrv_HPGL_CT_FRPG : public CPlotDrv_HPGL_LL_FRPG {
public:
    using CPlotDrv_HPGL_LL_FRPG::CPlotDrv_HPGL_LL_FRPG;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void EndPage() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
};

namespace output {

// The classic HP-GL continuous plot: "PU"/"PD" moves shifted by the page's
// place on the roll; a pausing device is told "NR;" between pages and the
// paper is advanced past the plot on the last.
class HpglContinuousDriver : public ContinuousDriver {
public:
    using ContinuousDriver::ContinuousDriver;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

protected:
    void between_pages() override;                // "NR;" when the device pauses
    void finish_plot() override;                  // "PU E,0;PG;"
    void start_with_mark(std::string_view init);  // init, then "PU x0,0;PD x0,0;"
};

}  // namespace output

class CPlotDrv_HPGL_LL : public output::HpglContinuousDriver {
public:
    using HpglContinuousDriver::HpglContinuousDriver;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    double GetUnitsPerMm() const override { return 1000.0 / 25.4; }

protected:
    void start_plot(int pen) override;
    void between_pages() override;
};

class CPlotDrv_HPGL_VXQ : public CPlotDrv_HPGL_LL {
public:
    using CPlotDrv_HPGL_LL::CPlotDrv_HPGL_LL;
    int MergesPens() const override { return 1; }
    double GetUnitsPerMm() const override { return 40.0; }
};

// Origin in the page's centre.
class CPlotDrv_HPGL_CT : public output::HpglContinuousDriver {
public:
    using HpglContinuousDriver::HpglContinuousDriver;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 1000.0 / 25.4; }

protected:
    void start_plot(int pen) override;
    void finish_plot() override;
};

// Sends no pen commands at all.
class CPlotDrv_HPGL_LIYU : public output::HpglContinuousDriver {
public:
    using HpglContinuousDriver::HpglContinuousDriver;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    double GetUnitsPerMm() const override { return 40.0; }

protected:
    void start_plot(int pen) override;
    void between_pages() override {}
    void finish_plot() override;
};

// The cut tool of pen mode 1 only changes the line type.
class CPlotDrv_HPGL_SB : public output::HpglContinuousDriver {
public:
    using HpglContinuousDriver::HpglContinuousDriver;
    int MergesPens() const override { return 1; }
    void SetPen(int pen, int line_type, double width, double dash) override;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    double GetUnitsPerMm() const override { return 40.0; }

protected:
    void start_plot(int pen) override;
};

class CPlotDrv_HPGL_LINGQI : public CPlotDrv_HPGL_SB {
public:
    using CPlotDrv_HPGL_SB::CPlotDrv_HPGL_SB;

protected:
    void start_plot(int pen) override;
    void finish_plot() override;
};

// Consecutive lines share one "PD" command.
class CPlotDrv_HPGL_EVOLUTION : public CPlotDrv_HPGL_LINGQI {
public:
    using CPlotDrv_HPGL_LINGQI::CPlotDrv_HPGL_LINGQI;
    void SetPen(int pen, int line_type, double width, double dash) override;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void DefinePenColor(int pen, COLORREF colour) override;
    void BeginPlot(int width, int height, int pen) override;
    int BeginPage(int width, int height, int pen) override;
    void EndPlot() override;
    void EndPage() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

private:
    int m_bRunOpen = 0;
};

// Tool 4 cuts (pen mode 1), tool 2 is the second tool.
class CPlotDrv_HPGL_AOKE : public output::HpglContinuousDriver {
public:
    using HpglContinuousDriver::HpglContinuousDriver;
    int PlotsElementMarks() const override { return 1; }
    void SetPen(int pen, int line_type, double width, double dash) override;
    void SetPenAgain(int pen, int line_type, double width, double dash) override;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    double GetUnitsPerMm() const override { return 40.0; }

protected:
    void start_plot(int pen) override;
    void between_pages() override;
    void finish_plot() override;
};

// Every ordinary pen is tool 1, the cut tool is 2 (ASC_137A, GRAPHTEC) or 8 (MIMAKI).
class CPlotDrv_HPGL_ASC_137A : public output::HpglContinuousDriver {
public:
    using HpglContinuousDriver::HpglContinuousDriver;
    int PlotsElementMarks() const override { return 1; }
    void SetPen(int pen, int line_type, double width, double dash) override;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    double GetUnitsPerMm() const override { return 40.0; }

protected:
    // The line-type command of this member ("%f" dash in mm or in cm).
    virtual std::string line_type_command(int line_type, double dash) const;
    virtual std::string_view select_tool() const { return "SP1;"; }
    virtual std::string_view cut_tool() const { return "SP2;"; }
    virtual int cut_tool_remembered() const { return 2; }
    void start_plot(int pen) override;
    void finish_plot() override;
};

class CPlotDrv_HPGL_GRAPHTEC : public CPlotDrv_HPGL_ASC_137A {
public:
    using CPlotDrv_HPGL_ASC_137A::CPlotDrv_HPGL_ASC_137A;

protected:
    std::string line_type_command(int line_type, double dash) const override;
    void start_plot(int pen) override;
    void finish_plot() override { HpglContinuousDriver::finish_plot(); }
};

class CPlotDrv_HPGL_MIMAKI : public CPlotDrv_HPGL_GRAPHTEC {
public:
    using CPlotDrv_HPGL_GRAPHTEC::CPlotDrv_HPGL_GRAPHTEC;

protected:
    std::string_view select_tool() const override { return "SP2;"; }
    std::string_view cut_tool() const override { return "SP8;"; }
    int cut_tool_remembered() const override { return 8; }
};

// Scales the device to plotter units itself; every ordinary pen is remembered as 1.
class CPlotDrv_HPGL_GRAPHTEC_NEW : public output::HpglContinuousDriver {
public:
    using HpglContinuousDriver::HpglContinuousDriver;
    int PlotsElementMarks() const override { return 1; }
    void SetPen(int pen, int line_type, double width, double dash) override;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    double GetUnitsPerMm() const override { return 40.0; }

protected:
    void start_plot(int pen) override;
};

// Each row centred on x = 0; the plot ends after the furthest point drawn.
class CPlotDrv_HPGL_MUTOH : public output::HpglContinuousDriver {
public:
    using HpglContinuousDriver::HpglContinuousDriver;
    int PlotsElementMarks() const override { return 1; }
    void SetPen(int pen, int line_type, double width, double dash) override;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void BeginPlot(int width, int height, int pen) override;
    int BeginPage(int width, int height, int pen) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 1000.0 / 25.4; }

protected:
    void start_plot(int pen) override;
    void finish_plot() override;

private:
    int m_nMaxX = 0;
};

// Every page from x = 0; lines run on in one "PD" command; tool 4 cuts, tool 3 is the second tool.
class CPlotDrv_HPGL_LITU : public CPlotDriver {
public:
    CPlotDrv_HPGL_LITU(output::OutputSink* file, const output::DriverHost* job);
    int PlotsElementMarks() const override { return 1; }
    void SetPen(int pen, int line_type, double width, double dash) override;
    void SetPenAgain(int pen, int line_type, double width, double dash) override;
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void BeginPlot(int width, int height, int pen) override;
    void EndPage() override;
    int BeginPage(int width, int height, int pen) override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 40.0; }

private:
    void select_tool(int tool);

    int m_bRunOpen = 0;
};
