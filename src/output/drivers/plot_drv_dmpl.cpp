#include "output/drivers/plot_drv_dmpl.h"

using output::Command;

namespace {

// Line types 0 to 3; any other sends nothing.
std::string line_type_command(int type, std::string_view eol) {
    static constexpr const char* kCodes[] = {"L0,", "L5,", "L2,", "L7,"};
    if (type < 0 || type > 3)
        return {};
    return std::string(kCodes[type]).append(eol);
}

}  // namespace

CPlotDrv_DMPL::CPlotDrv_DMPL(output::OutputSink* file, const output::DriverHost* job) : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_DMPL::SelectPen(int pen, int line_type, double width, double dash) {
    if (pen < 0)
        return;
    if (line_type != m_line_type)
        write(line_type_command(line_type, eol()));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_DMPL::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    write(";:ECNA\r\n");
}

void CPlotDrv_DMPL::EndPage() { write(Command() << "UF" << m_page_size.x << "\r\n@\r\n"); }
void CPlotDrv_DMPL::EndPlot() { write(Command() << "UF" << m_page_size.x << "\r\n"); }
void CPlotDrv_DMPL::MoveTo(int x, int y) { write(Command() << 'U' << x << ',' << y << ',' << eol()); }
void CPlotDrv_DMPL::LineTo(int x, int y) { write(Command() << 'D' << x << ',' << y << ',' << eol()); }

void CPlotDrv_DMPL_DOT::SelectPen(int pen, int line_type, double width, double dash) {
    if (pen < 0)
        return;
    write("L1,\r\n");
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_DMPL_SB::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    write(";:H A L0 EC1 U,");
}

void CPlotDrv_DMPL_SB::EndPage() { write("UF,@"); }
void CPlotDrv_DMPL_SB::EndPlot() { write("UF,"); }

namespace output {

void DmplContinuousDriver::SelectPen(int pen, int line_type, double width, double dash) {
    if (pen >= 0)
        CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void DmplContinuousDriver::MoveTo(int x, int y) { write(Command() << 'U' << x + m_nPageOffsetX << ',' << y << ' '); }
void DmplContinuousDriver::LineTo(int x, int y) { write(Command() << 'D' << x + m_nPageOffsetX << ',' << y << ' '); }

void DmplContinuousDriver::start_plot(int) { write(init()); }

void DmplContinuousDriver::between_pages() {
    if (!page_pause())
        return;
    Command c;
    for (int i = 0; i < 4; ++i)
        c << 'U' << m_nPlotEndX << ",0 U" << m_nPlotEndX << ',' << m_page_size.y << ' ';
    write(c);
}

void DmplContinuousDriver::finish_plot() { write(Command() << 'U' << m_nPlotEndX << ",0 F @ "); }

}  // namespace output

void CPlotDrv_DMPL_SNARTRAC_IS::SelectPen(int pen, int line_type, double width, double dash) {
    if (pen < 0)
        return;
    write(line_type_command(line_type, "\r\n"));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_DMPL_SNARTRAC_IS::SetPen(int, int line_type, double, double) {
    write(line_type != 0 ? "L2,\r\n" : "L0,\r\n");
    m_pen_set = 1;
}

void CPlotDrv_DMPL_IS110_CUTTER::finish_plot() {
    write(Command() << 'U' << m_nPlotEndX << ",0 F" << m_nPlotEndX << " H@");
}
