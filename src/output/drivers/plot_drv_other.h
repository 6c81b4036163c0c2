#pragma once
// Plotters outside the HP-GL, HP-GL/2 and DMPL families: WILD (an HP-GL
// dialect in 1/100 mm that can also plot a marker in sections), the FLYPEN
// byte protocol in 1/10 mm, and ACCUPLOT (HP-GL in thousandths of an inch
// carried in fixed-size packets with check bytes).
#include <string>

#include "output/plot_driver.h"

class CPlotDrv_WILD : public CPlotDriver {
public:
    CPlotDrv_WILD(output::OutputSink* file, const output::DriverHost* job);
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void SetPen(int pen, int line_type, double width, double dash) override;
    void DefinePenColor(int, COLORREF) override {}
    void BeginPlot(int width, int height, int pen) override;
    void SetOrigin(int x, int y, int flag) override;
    void EndPage() override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 100.0; }
};

// A move after a line is led by 0x80, a line after a move by 0x81; a change of
// line type travels with the next move.
class CPlotDrv_TRACEFLYPEN : public CPlotDriver {
public:
    CPlotDrv_TRACEFLYPEN(output::OutputSink* file, const output::DriverHost* job);
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void BeginPlot(int width, int height, int pen) override;
    int BeginPage(int width, int height, int pen) override;
    void EndPage() override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 10.0; }

protected:
    virtual void write_header(int width, int height);
    void end_sequence(bool page_end);

    int m_bDrawing = 0;
    int m_nLineTypeSent = -1;
    int m_nLinesSinceHeader = 0;
};

// A shorter header, renewed by the first move after more than five lines.
class CPlotDrv_FLYPEN : public CPlotDrv_TRACEFLYPEN {
public:
    using CPlotDrv_TRACEFLYPEN::CPlotDrv_TRACEFLYPEN;
    void MoveTo(int x, int y) override;

protected:
    void write_header(int width, int height) override;
};

class CPlotDrv_ACCUPLOT : public CPlotDriver {
public:
    CPlotDrv_ACCUPLOT(output::OutputSink* file, const output::DriverHost* job);
    void SelectPen(int pen, int line_type, double width, double dash) override;
    void BeginPlot(int width, int height, int pen) override;
    int BeginPage(int width, int height, int pen) override;
    void EndPage() override;
    void EndPlot() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    double GetUnitsPerMm() const override { return 1000.0 / 25.4; }

    // Queues the text; every 94 characters leave as one full packet.
    void SendCommand(std::string_view text);
    // Queues the text and sends whatever is queued as a closing packet,
    // space-padded to the full packet size.
    void SendFinal(std::string_view text);

    const std::string& pending() const { return m_strPacket; }

private:
    void end_with(int advance, std::string_view tail);

    std::string m_strPacket;
};
