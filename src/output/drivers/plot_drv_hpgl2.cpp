#include "output/drivers/plot_drv_hpgl2.h"

#include <charconv>

using output::Command;

namespace output {

std::string hpgl2_line_type(int type, double dash, std::array<int, 3> patterns) {
    if (type == 0)
        return "LT\r\n";
    if (type < 1 || type > 3)
        return {};
    return (Command() << "LT" << patterns[type - 1] << ',' << CPlotDriver::RoundToIntSat(dash) << ",1\r\n").bytes();
}

}  // namespace output

namespace {

using output::hpgl2_line_type;

constexpr std::array<int, 3> kHpgl2Patterns{2, 2, 5};

// "PW%4.2f": two decimals, at least four characters wide, whatever the locale.
std::string pen_width_command(double width) {
    char digits[352];
    const auto end = std::to_chars(digits, digits + sizeof digits, width, std::chars_format::fixed, 2).ptr;
    std::string text(digits, end);
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), ' ');
    return (Command() << "PW" << text << "\r\n").bytes();
}

Command pen_up(int x, int y) { return Command() << "PU" << x << ',' << y << "\r\n"; }
Command pen_down(int x, int y) { return Command() << "PD" << x << ',' << y << "\r\n"; }
Command select(int pen) { return Command() << "SP" << pen << "\r\n"; }
// The page's first pen and the origin mark every initialisation ends with.
Command start_page(int pen) { return Command() << "DFPAPU\r\n" << select(pen % 8).bytes() << "PU0,0PD0,0\r\n"; }

}  // namespace

CPlotDrv_HPGL2::CPlotDrv_HPGL2(output::OutputSink* file, const output::DriverHost* job) : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_HPGL2::SelectPen(int pen, int line_type, double width, double dash) {
    if (pen < 0)
        return;
    Command c = select(pen);
    if (line_type != m_line_type || dash != m_dash_length)
        c << hpgl2_line_type(line_type, dash, kHpgl2Patterns);
    if (width != m_pen_width)
        c << pen_width_command(width);
    write(c);
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL2::SetPen(int, int line_type, double, double dash) {
    Command c = select(4);
    if (line_type != m_line_type || dash != m_dash_length)
        c << hpgl2_line_type(line_type, dash, kHpgl2Patterns);
    write(c);
    m_pen = 4;
    m_pen_set = 1;
}

void CPlotDrv_HPGL2::DefinePenColor(int pen, COLORREF colour) {
    if (pen < 0)
        return;
    COLORREF held = 0;
    if (pen == m_pen && GetPenColor(pen, &held) && held == colour)
        return;
    write(Command() << "PC" << pen << ',' << (colour & 0xFF) << ',' << ((colour >> 8) & 0xFF) << ','
                    << ((colour >> 16) & 0xFF) << "\r\n");
    CPlotDriver::DefinePenColor(pen, colour);
}

void CPlotDrv_HPGL2::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    Command c;
    c << "\33%-1BBPIN\r\n" << "PS" << width << ',' << height << "\r\n";
    if (width < height)
        c << "RO90\r\n";
    c << start_page(pen).bytes();
    write(c);
}

void CPlotDrv_HPGL2::EndPage() { write("PUSP0PG;\r\n"); }

int CPlotDrv_HPGL2::BeginPage(int width, int height, int pen) {
    const int page = CPlotDriver::BeginPage(width, height, pen);
    write(Command() << "DFSP" << pen % 8 << "\r\n");
    return page;
}

void CPlotDrv_HPGL2::EndPlot() { write("PU;FR;\r\n"); }
void CPlotDrv_HPGL2::MoveTo(int x, int y) { write(pen_up(x, y)); }
void CPlotDrv_HPGL2::LineTo(int x, int y) { write(pen_down(x, y)); }

namespace output {

void Hpgl2ContinuousDriver::SelectPen(int pen, int line_type, double width, double dash) {
    if (pen < 0)
        return;
    Command c;
    if (pen != m_pen)
        c << "SP1\r\n";
    if (line_type != m_line_type || dash != m_dash_length)
        c << hpgl2_line_type(line_type, dash, patterns());
    if (width != m_pen_width)
        c << pen_width_command(width);
    write(c);
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void Hpgl2ContinuousDriver::MoveTo(int x, int y) { write(pen_up(x + m_nPageOffsetX, y)); }
void Hpgl2ContinuousDriver::LineTo(int x, int y) { write(pen_down(x + m_nPageOffsetX, y)); }

void Hpgl2ContinuousDriver::start_plot(int pen) { write(Command() << init() << start_page(pen).bytes()); }

void Hpgl2ContinuousDriver::finish_plot() { write("PUSP0PG;\r\n"); }

}  // namespace output

void CPlotDrv_HPGL2_STREAMJET::SelectPen(int pen, int line_type, double, double dash) {
    Hpgl2ContinuousDriver::SelectPen(pen, line_type, 0.1, dash);
}
