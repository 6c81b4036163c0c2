#include "output/drivers/plot_drv_hpgl.h"

#include <algorithm>
#include <cmath>

using output::Command;

namespace {

// The line-type commands of the family: which pattern numbers a member uses
// for types 1 to 3, and whether the dash goes out as rounded millimetres,
// "%f" millimetres or "%f" centimetres.
enum class LineTypes { A4, A5, F, F5, F4, G, K, KL };

std::string line_type_command(LineTypes set, int type, double dash) {
    switch (set) {
    case LineTypes::G:
        switch (type) {
        case 0: return "LT;";
        case 1: return "LT3,40;";
        case 2: return "LT2,20;";
        case 3: return "LT5,50;";
        default: return {};
        }
    case LineTypes::K:
    case LineTypes::KL:
        switch (type) {
        case 0: return "LT;";
        case 1: return "LT2,3,1;";
        case 2: return "LT2,2,1;";
        default: return set == LineTypes::KL ? "LT;" : "";
        }
    default:
        break;
    }
    if (type == 0)
        return "LT;";
    if (type < 0 || type > 3)
        return {};
    const bool four = set == LineTypes::A4 || set == LineTypes::F4;
    Command c;
    c << "LT" << (type == 3 ? (four ? "4," : "5,") : "2,");
    if (set == LineTypes::A4 || set == LineTypes::A5)
        c << CPlotDriver::RoundToIntSat(dash);
    else
        c << (set == LineTypes::F ? dash : dash / 10);
    c << ",1;";
    return c.bytes();
}

Command pen_up(int x, int y) { return Command() << "PU" << x << ',' << y << ';'; }
Command pen_down(int x, int y) { return Command() << "PD" << x << ',' << y << ';'; }
Command select(int pen) { return Command() << "SP" << pen << ';'; }
Command advance_paper(int x, int y) { return pen_up(x, y) << "PG;"; }

// "HPGL_VX_MJ" and "HPGL_VX": tool 2 or tool 1, then the line type when it changed.
Command vx_pen(int pen, int line_type, double dash, int old_line_type, double old_dash) {
    Command c;
    c << (pen == 2 ? "SP2;" : "SP1;");
    if (line_type != old_line_type || dash != old_dash)
        c << line_type_command(LineTypes::A4, line_type, dash);
    return c;
}

// The line type first, then the pen when it changed.
Command type_then_pen(LineTypes set, int pen, int line_type, double dash, int old_pen, int old_line_type,
                      double old_dash) {
    Command c;
    if (line_type != old_line_type || dash != old_dash)
        c << line_type_command(set, line_type, dash);
    if (pen != old_pen && pen >= 0)
        c << "SP" << pen << ';';
    return c;
}

// Lines that continue the last one add a coordinate pair to the open "PD".
void run_line(int& run_open, int x, int y, output::OutputSink* sink) {
    sink->write((Command() << (run_open ? "," : "PD") << x << ',' << y).bytes());
    run_open = 1;
}

void end_run(int& run_open, output::OutputSink* sink) {
    if (run_open)
        sink->write(";");
    run_open = 0;
}

}  // namespace

CPlotDrv_HPGL_VX_MJ::CPlotDrv_HPGL_VX_MJ(output::OutputSink* file, const output::DriverHost* job)
    : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_HPGL_VX_MJ::SelectPen(int pen, int line_type, double width, double dash) {
    write(vx_pen(pen, line_type, dash, m_line_type, m_dash_length));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_VX_MJ::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    write("IN;");
}

int CPlotDrv_HPGL_VX_MJ::BeginPage(int width, int height, int pen) {
    const int page = CPlotDriver::BeginPage(width, height, pen);
    write(Command() << "IN;SP1;" << pen_up(0, 0).bytes());
    return page;
}

void CPlotDrv_HPGL_VX_MJ::SetOriginPt(std::int32_t x) { write(advance_paper(x, 0)); }
void CPlotDrv_HPGL_VX_MJ::SetOption(int x) { write(advance_paper(x, 0)); }
void CPlotDrv_HPGL_VX_MJ::EndPage() { write(advance_paper(m_page_size.x, 0)); }
void CPlotDrv_HPGL_VX_MJ::EndPlot() { write(advance_paper(m_page_size.x, 0)); }
void CPlotDrv_HPGL_VX_MJ::MoveTo(int x, int y) { write(pen_up(x, y)); }
void CPlotDrv_HPGL_VX_MJ::LineTo(int x, int y) { write(pen_down(x, y)); }

void CPlotDrv_HPGL_VX_MJ::Text(int x, int y, const std::string& text) {
    const output::PlotTextFont font = m_pJob ? m_pJob->text_font() : output::PlotTextFont{};
    const double angle = font.lfEscapement / 1800.0 * 3.1415926;
    const double units_per_cm = GetUnitsPerMm() * 10;
    const double height = font.lfHeight == 0 ? 0.5 : std::abs(font.lfHeight) / units_per_cm;
    const double width = font.lfWidth == 0 ? height : std::abs(font.lfWidth) / units_per_cm;
    write(pen_up(x, y) << "PA" << x << ',' << y << ';');
    write(Command() << "DI" << std::cos(angle) << ',' << std::sin(angle) << ';');
    write(Command() << "SI" << width << ',' << height << ';');
    Command label;
    label << "LO3;LB";
    for (const char c : output::device_text_bytes(text))
        label << c;
    label << '\x03';
    write(label);
}

CPlotDrv_HPGL_VX::CPlotDrv_HPGL_VX(output::OutputSink* file, const output::DriverHost* job)
    : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_HPGL_VX::end_run() {
    if (m_nRunState != 0)
        write(";");
    m_nRunState = 0;
}

void CPlotDrv_HPGL_VX::advance(int x) {
    end_run();
    write(advance_paper(x, m_nLastY));
}

void CPlotDrv_HPGL_VX::SelectPen(int pen, int line_type, double width, double dash) {
    end_run();
    write(vx_pen(pen, line_type, dash, m_line_type, m_dash_length));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

// The device keeps no colours; only an open run is closed.
void CPlotDrv_HPGL_VX::DefinePenColor(int, COLORREF) { end_run(); }

void CPlotDrv_HPGL_VX::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    write("IN;");
}

int CPlotDrv_HPGL_VX::BeginPage(int width, int height, int pen) {
    end_run();
    const int page = CPlotDriver::BeginPage(width, height, pen);
    write(Command() << "IN;SP1;" << pen_up(0, 0).bytes());
    return page;
}

void CPlotDrv_HPGL_VX::SetOriginPt(std::int32_t x) { advance(x); }
void CPlotDrv_HPGL_VX::SetOption(int x) { advance(x); }
void CPlotDrv_HPGL_VX::EndPage() { advance(m_page_size.x); }
void CPlotDrv_HPGL_VX::EndPlot() { advance(m_page_size.x); }

void CPlotDrv_HPGL_VX::MoveTo(int x, int y) {
    end_run();
    write(pen_up(x, y));
    m_ptCur = CPoint(x, y);
}

void CPlotDrv_HPGL_VX::LineTo(int x, int y) {
    const double limit = m_bTextStroke ? m_dTurnLimit * 7 : m_dTurnLimit;
    bool continues = false;
    if (m_nRunState != 0) {
        constexpr double pi = 3.14159265;
        const double incoming = std::atan2(double(m_ptCur.y) - m_ptPrev.y, double(m_ptCur.x) - m_ptPrev.x);
        const double outgoing = std::atan2(double(y) - m_ptCur.y, double(x) - m_ptCur.x);
        double turn = incoming - outgoing;
        while (turn > pi)
            turn -= 2 * pi;
        while (turn < -pi)
            turn += 2 * pi;
        continues = std::abs(turn) < limit;
    }
    if (continues) {
        write(Command() << ',' << x << ',' << y);
        m_nRunState = 2;
    } else {
        write(Command() << (m_nRunState != 0 ? ";PD" : "PD") << x << ',' << y);
        m_nRunState = 1;
    }
    m_ptPrev = m_ptCur;
    m_ptCur = CPoint(x, y);
    m_nLastY = y;
}

CPlotDrv_HPGL_VXP::CPlotDrv_HPGL_VXP(output::OutputSink* file, const output::DriverHost* job)
    : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_HPGL_VXP::SelectPen(int pen, int line_type, double width, double dash) {
    write(type_then_pen(LineTypes::A5, pen, line_type, dash, m_pen, m_line_type, m_dash_length));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_VXP::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    write(Command() << "IN;" << pen_up(0, 0).bytes());
}

int CPlotDrv_HPGL_VXP::BeginPage(int width, int height, int pen) {
    const int page = CPlotDriver::BeginPage(width, height, pen);
    write(Command() << "IN;" << pen_up(0, 0).bytes());
    return page;
}

void CPlotDrv_HPGL_VXP::EndPage() { write(advance_paper(m_page_size.x, 0)); }

void CPlotDrv_HPGL_VXP::EndPlot() {
    write(advance_paper(m_page_size.x, 0));
    if (page_pause())
        write("NR;");
}

void CPlotDrv_HPGL_VXP::MoveTo(int x, int y) { write(pen_up(x, y)); }
void CPlotDrv_HPGL_VXP::LineTo(int x, int y) { write(pen_down(x, y)); }

CPlotDrv_HPGL_LL_FRPG::CPlotDrv_HPGL_LL_FRPG(output::OutputSink* file, const output::DriverHost* job)
    : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_HPGL_LL_FRPG::SelectPen(int pen, int line_type, double width, double dash) {
    write(type_then_pen(LineTypes::A5, pen, line_type, dash, m_pen, m_line_type, m_dash_length));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_LL_FRPG::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    write(Command() << "IN;DF;PA;PU;" << select(pen % 8).bytes());
}

void CPlotDrv_HPGL_LL_FRPG::EndPlot() {
    write("PU;SP0;FR;PG;");
    if (page_pause())
        write("NR;");
}

void CPlotDrv_HPGL_LL_FRPG::EndPage() {
    write(pen_up(m_page_size.x, m_page_size.y));
    write("PU;SP0;FR;PG;");
}

void CPlotDrv_HPGL_LL_FRPG::MoveTo(int x, int y) { write(pen_up(x, y)); }
void CPlotDrv_HPGL_LL_FRPG::LineTo(int x, int y) { write(pen_down(x, y)); }

void CPlotDrv_HPGL_CT_FRPG::SelectPen(int pen, int line_type, double width, double dash) {
    write(type_then_pen(LineTypes::A4, pen, line_type, dash, m_pen, m_line_type, m_dash_length));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_CT_FRPG::EndPage() {
    write(pen_up(m_page_size.x, -m_page_size.y));
    write("PUSP0;");
}

void CPlotDrv_HPGL_CT_FRPG::MoveTo(int x, int y) {
    write(pen_up(x - m_page_size.x / 2, y - m_page_size.y / 2));
}

void CPlotDrv_HPGL_CT_FRPG::LineTo(int x, int y) {
    write(pen_down(x - m_page_size.x / 2, y - m_page_size.y / 2));
}

namespace output {

void HpglContinuousDriver::MoveTo(int x, int y) { write(pen_up(x + m_nPageOffsetX, y)); }
void HpglContinuousDriver::LineTo(int x, int y) { write(pen_down(x + m_nPageOffsetX, y)); }

void HpglContinuousDriver::between_pages() {
    if (page_pause())
        write("NR;");
}

void HpglContinuousDriver::finish_plot() { write(advance_paper(m_nPlotEndX, 0)); }

void HpglContinuousDriver::start_with_mark(std::string_view init) {
    write(Command() << init << pen_up(m_nPageOffsetX, 0).bytes() << pen_down(m_nPageOffsetX, 0).bytes());
}

}  // namespace output

void CPlotDrv_HPGL_LL::SelectPen(int pen, int line_type, double width, double dash) {
    write(type_then_pen(LineTypes::A5, pen, line_type, dash, m_pen, m_line_type, m_dash_length));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_LL::start_plot(int pen) {
    start_with_mark((Command() << "IN;DF;PA;PU;" << select(pen % 8).bytes()).bytes());
}

void CPlotDrv_HPGL_LL::between_pages() {
    write("PU;");
    if (page_pause())
        write("NR;");
}


void CPlotDrv_HPGL_CT::SelectPen(int pen, int line_type, double width, double dash) {
    write(type_then_pen(LineTypes::A4, pen, line_type, dash, m_pen, m_line_type, m_dash_length));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_CT::MoveTo(int x, int y) {
    write(pen_up(x + m_nPageOffsetX - m_page_size.x / 2, y - m_page_size.y / 2));
}

void CPlotDrv_HPGL_CT::LineTo(int x, int y) {
    write(pen_down(x + m_nPageOffsetX - m_page_size.x / 2, y - m_page_size.y / 2));
}

void CPlotDrv_HPGL_CT::start_plot(int pen) {
    const int x = m_nPageOffsetX - m_page_size.x / 2;
    const int y = -(m_page_size.y / 2);
    write(Command() << "IN;DF;PA;PU;" << select(pen % 8).bytes() << pen_up(x, y).bytes() << pen_down(x, y).bytes());
}

void CPlotDrv_HPGL_CT::finish_plot() { write(pen_up(m_nPlotEndX - m_page_size.x / 2, 0) << "SP0;"); }

void CPlotDrv_HPGL_LIYU::SelectPen(int pen, int line_type, double width, double dash) {
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_LIYU::start_plot(int) { start_with_mark("IN;DF;PA;"); }
void CPlotDrv_HPGL_LIYU::finish_plot() { write(pen_up(m_nPlotEndX, 0)); }

void CPlotDrv_HPGL_SB::SelectPen(int pen, int line_type, double width, double dash) {
    Command c;
    if (pen >= 0)
        c << select(pen).bytes();
    c << line_type_command(LineTypes::A4, line_type, dash);
    write(c);
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_SB::SetPen(int pen, int line_type, double, double) {
    if (pen >= 0)
        write(line_type != 0 ? "LT2,2,1;" : "LT;");
}

void CPlotDrv_HPGL_SB::start_plot(int) { start_with_mark("IN;"); }


void CPlotDrv_HPGL_LINGQI::start_plot(int) { start_with_mark("IN;DF;PA;"); }
void CPlotDrv_HPGL_LINGQI::finish_plot() { write(pen_up(m_nPlotEndX, 0) << "SP0;PG;"); }

void CPlotDrv_HPGL_EVOLUTION::SetPen(int pen, int line_type, double width, double dash) {
    end_run(m_bRunOpen, m_pFile);
    CPlotDrv_HPGL_LINGQI::SetPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_EVOLUTION::SelectPen(int pen, int line_type, double width, double dash) {
    end_run(m_bRunOpen, m_pFile);
    CPlotDrv_HPGL_LINGQI::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_EVOLUTION::DefinePenColor(int pen, COLORREF colour) {
    end_run(m_bRunOpen, m_pFile);
    CPlotDriver::DefinePenColor(pen, colour);
}

void CPlotDrv_HPGL_EVOLUTION::BeginPlot(int width, int height, int pen) {
    end_run(m_bRunOpen, m_pFile);
    CPlotDrv_HPGL_LINGQI::BeginPlot(width, height, pen);
}

int CPlotDrv_HPGL_EVOLUTION::BeginPage(int width, int height, int pen) {
    end_run(m_bRunOpen, m_pFile);
    return CPlotDrv_HPGL_LINGQI::BeginPage(width, height, pen);
}

void CPlotDrv_HPGL_EVOLUTION::EndPlot() {
    end_run(m_bRunOpen, m_pFile);
    CPlotDrv_HPGL_LINGQI::EndPlot();
}

void CPlotDrv_HPGL_EVOLUTION::EndPage() {
    end_run(m_bRunOpen, m_pFile);
    CPlotDrv_HPGL_LINGQI::EndPage();
}

void CPlotDrv_HPGL_EVOLUTION::MoveTo(int x, int y) {
    end_run(m_bRunOpen, m_pFile);
    CPlotDrv_HPGL_LINGQI::MoveTo(x, y);
}

void CPlotDrv_HPGL_EVOLUTION::LineTo(int x, int y) { run_line(m_bRunOpen, x + m_nPageOffsetX, y, m_pFile); }

void CPlotDrv_HPGL_AOKE::SelectPen(int pen, int line_type, double width, double dash) {
    Command c;
    c << select(pen).bytes();
    if (line_type != m_line_type)
        c << line_type_command(LineTypes::K, line_type, dash);
    write(c);
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_AOKE::SetPen(int, int, double, double) {
    write("SP4;LT;");
    m_pen = 4;
    m_line_type = 0;
}

void CPlotDrv_HPGL_AOKE::SetPenAgain(int, int, double, double) {
    write("SP2;LT;");
    m_pen = 2;
    m_line_type = 0;
}

void CPlotDrv_HPGL_AOKE::start_plot(int pen) {
    start_with_mark((Command() << "IN;DF;PA;PU;" << select(pen % 8).bytes()).bytes());
}

void CPlotDrv_HPGL_AOKE::between_pages() {
    if (page_pause())
        write("NR3600;");
}

void CPlotDrv_HPGL_AOKE::finish_plot() { write(pen_up(m_nPlotEndX, 0) << "SP0;"); }

std::string CPlotDrv_HPGL_ASC_137A::line_type_command(int line_type, double dash) const {
    return ::line_type_command(LineTypes::F, line_type, dash);
}

void CPlotDrv_HPGL_ASC_137A::SelectPen(int pen, int line_type, double width, double dash) {
    Command c;
    c << select_tool();
    if (!(m_pen == 1 && line_type == m_line_type && dash == m_dash_length))
        c << line_type_command(line_type, dash);
    write(c);
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_ASC_137A::SetPen(int, int line_type, double, double dash) {
    Command c;
    c << cut_tool();
    if (!(m_pen == 2 && line_type == m_line_type && dash == m_dash_length))
        c << line_type_command(line_type, dash);
    write(c);
    m_pen = cut_tool_remembered();
    m_line_type = line_type;
    m_dash_length = dash;
}

void CPlotDrv_HPGL_ASC_137A::start_plot(int) {
    start_with_mark((Command() << "IN;" << select_tool() << "PA;").bytes());
    m_pen = 1;
}

void CPlotDrv_HPGL_ASC_137A::finish_plot() { write(pen_up(m_nPlotEndX, 0) << "PU;!PG400;EC;PG2;"); }

std::string CPlotDrv_HPGL_GRAPHTEC::line_type_command(int line_type, double dash) const {
    return ::line_type_command(LineTypes::F5, line_type, dash);
}

void CPlotDrv_HPGL_GRAPHTEC::start_plot(int) {
    start_with_mark((Command() << "IN;DF;" << select_tool() << "PA;").bytes());
    m_pen = 1;
}


void CPlotDrv_HPGL_GRAPHTEC_NEW::SelectPen(int, int line_type, double, double dash) {
    Command c;
    if (m_pen != 1)
        c << "SP1;";
    if (!(m_pen == 1 && line_type == m_line_type && dash == m_dash_length))
        c << line_type_command(LineTypes::G, line_type, dash);
    write(c);
    m_pen = 1;
    m_line_type = line_type;
    m_dash_length = dash;
}

void CPlotDrv_HPGL_GRAPHTEC_NEW::SetPen(int, int, double, double dash) {
    if (m_pen != 2)
        write("SP2;LT;");
    m_pen = 2;
    m_line_type = 0;
    m_dash_length = dash;
}

void CPlotDrv_HPGL_GRAPHTEC_NEW::start_plot(int) {
    start_with_mark("IN;IP0,0,1000,1000;SC0,1000,0,1000;SP1;LT;");
    m_pen = 1;
}


void CPlotDrv_HPGL_MUTOH::SelectPen(int pen, int line_type, double width, double dash) {
    Command c;
    const bool new_pen = pen != m_pen && pen >= 0;
    if (new_pen)
        c << select(pen).bytes();
    if (new_pen || line_type != m_line_type || dash != m_dash_length)
        c << line_type_command(LineTypes::A4, line_type, dash);
    write(c);
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_MUTOH::SetPen(int, int line_type, double, double dash) {
    Command c;
    if (m_pen != 2)
        c << "SP2;";
    if (!(m_pen == 2 && line_type == m_line_type && dash == m_dash_length))
        c << line_type_command(LineTypes::F4, line_type, dash);
    write(c);
    m_pen = 2;
    m_line_type = line_type;
    m_dash_length = dash;
}

void CPlotDrv_HPGL_MUTOH::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    const int length = m_pJob ? m_pJob->total_width() : width;
    m_nPageOffsetX = RoundToIntSat(-length / 2.0);
    m_nPlotEndX = m_nPageOffsetX + width;
    m_nMaxX = 0;
    if (is_first_page())
        start_plot(pen);
}

int CPlotDrv_HPGL_MUTOH::BeginPage(int width, int height, int pen) {
    const int page = HpglContinuousDriver::BeginPage(width, height, pen);
    m_nMaxX = 0;
    return page;
}

void CPlotDrv_HPGL_MUTOH::start_plot(int pen) {
    const int length = m_pJob ? m_pJob->total_width() : m_page_size.x;
    write(Command() << "IN;DF;PA;PU;PS" << length << ';');
    if (pen >= 0) {
        write(select(pen % 8));
        m_pen = pen % 8;
    }
}

void CPlotDrv_HPGL_MUTOH::MoveTo(int x, int y) {
    m_nMaxX = std::max(m_nMaxX, x);
    write(pen_up(x + m_nPageOffsetX, y - m_page_size.y / 2));
}

void CPlotDrv_HPGL_MUTOH::LineTo(int x, int y) {
    m_nMaxX = std::max(m_nMaxX, x);
    write(pen_down(x + m_nPageOffsetX, y - m_page_size.y / 2));
}

void CPlotDrv_HPGL_MUTOH::finish_plot() { write(pen_up(m_nPageOffsetX + m_nMaxX, 0) << "SP0;PG;"); }

CPlotDrv_HPGL_LITU::CPlotDrv_HPGL_LITU(output::OutputSink* file, const output::DriverHost* job)
    : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_HPGL_LITU::SelectPen(int pen, int line_type, double width, double dash) {
    end_run(m_bRunOpen, m_pFile);
    if (pen != m_pen || line_type != m_line_type)
        write(select(pen) << line_type_command(LineTypes::KL, line_type, dash));
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_HPGL_LITU::select_tool(int tool) {
    end_run(m_bRunOpen, m_pFile);
    if (m_pen != tool || m_line_type != 0)
        write(select(tool) << "LT;");
    m_pen = tool;
    m_line_type = 0;
}

void CPlotDrv_HPGL_LITU::SetPen(int, int, double, double) { select_tool(4); }
void CPlotDrv_HPGL_LITU::SetPenAgain(int, int, double, double) { select_tool(3); }

void CPlotDrv_HPGL_LITU::BeginPlot(int width, int height, int pen) {
    end_run(m_bRunOpen, m_pFile);
    CPlotDriver::BeginPlot(width, height, pen);
    if (is_first_page()) {
        write(Command() << "IN;DF;PA;PU;" << select(pen).bytes() << "LT;");
        m_pen = pen;
        m_line_type = 0;
    }
}

int CPlotDrv_HPGL_LITU::BeginPage(int width, int height, int pen) {
    end_run(m_bRunOpen, m_pFile);
    return CPlotDriver::BeginPage(width, height, pen);
}

void CPlotDrv_HPGL_LITU::EndPlot() {
    end_run(m_bRunOpen, m_pFile);
    if (page_pause())
        write("PG;");
}

void CPlotDrv_HPGL_LITU::EndPage() {
    end_run(m_bRunOpen, m_pFile);
    if (is_last_page())
        write("PU0,0;SP0;");
}

void CPlotDrv_HPGL_LITU::MoveTo(int x, int y) {
    end_run(m_bRunOpen, m_pFile);
    write(pen_up(x, y));
}

void CPlotDrv_HPGL_LITU::LineTo(int x, int y) { run_line(m_bRunOpen, x, y, m_pFile); }
