#include "output/drivers/plot_drv_other.h"

#include <cstdint>

#include "output/drivers/plot_drv_hpgl2.h"

using output::Command;

namespace {

constexpr std::size_t kPacketChars = 94;

// The low 24 (or all 32) bits, most significant byte first.
void put_bytes(std::string& out, std::uint32_t value, int count) {
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::string bytes(std::initializer_list<unsigned> list) {
    std::string out;
    for (unsigned b : list)
        out.push_back(static_cast<char>(b));
    return out;
}

}  // namespace

CPlotDrv_WILD::CPlotDrv_WILD(output::OutputSink* file, const output::DriverHost* job) : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_WILD::SelectPen(int pen, int line_type, double width, double dash) {
    if (pen < 0)
        return;
    Command c;
    if (m_pen != 2)
        c << "SP2\r\n";
    if (line_type != m_line_type || dash != m_dash_length)
        c << output::hpgl2_line_type(line_type, dash, {2, 2, 5});
    write(c);
    CPlotDriver::SelectPen(2, line_type, width, dash);
}

void CPlotDrv_WILD::SetPen(int, int line_type, double, double dash) {
    static constexpr const char* kTypes[] = {"LT;", "LT3;", "LT1;", "LT4;"};
    Command c;
    if (m_pen != 1)
        c << "SP1;";
    if ((m_pen != 1 || line_type != m_line_type || dash != m_dash_length) && line_type >= 0 && line_type <= 3)
        c << kTypes[line_type];
    write(c);
    m_pen = 1;
    m_line_type = line_type;
    m_dash_length = dash;
    m_pen_set = 1;
}

void CPlotDrv_WILD::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    write("IN;DF;\r\n");
}

void CPlotDrv_WILD::SetOrigin(int x, int y, int flag) {
    CPlotDriver::SetOrigin(x, y, flag);
    write("IN;DF;\r\n");
}

void CPlotDrv_WILD::EndPage() { write(Command() << "PU" << m_page_size.x << ",0;\r\nNR;"); }
void CPlotDrv_WILD::EndPlot() { write(Command() << "FL " << m_page_size.x << "\r\nFF;\r\n"); }
void CPlotDrv_WILD::MoveTo(int x, int y) { write(Command() << "PU" << x << ',' << y << "\r\n"); }
void CPlotDrv_WILD::LineTo(int x, int y) { write(Command() << "PD" << x << ',' << y << "\r\n"); }

CPlotDrv_TRACEFLYPEN::CPlotDrv_TRACEFLYPEN(output::OutputSink* file, const output::DriverHost* job)
    : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_TRACEFLYPEN::SelectPen(int pen, int line_type, double width, double dash) {
    CPlotDriver::SelectPen(pen, line_type == 0 ? 0 : 1, width, dash);
}

void CPlotDrv_TRACEFLYPEN::write_header(int width, int height) {
    std::string out = bytes({0x46, 0x31, 0, 0, 0, 0, 0, 0, 0, 0});
    put_bytes(out, static_cast<std::uint32_t>(width), 4);
    put_bytes(out, static_cast<std::uint32_t>(height), 4);
    out += bytes({0x88, 0x84, 0x87, 0x80, 0x9E, 0x86, 0x80, 0x9F, 0x46, 0x88, 0x84, 0x87, 0x80, 0x9E, 0x86});
    write(out);
}

void CPlotDrv_TRACEFLYPEN::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    write_header(width, height);
    m_nLineTypeSent = 0;
    m_bDrawing = 0;
    m_nLinesSinceHeader = 0;
}

int CPlotDrv_TRACEFLYPEN::BeginPage(int width, int height, int pen) {
    const int page = CPlotDriver::BeginPage(width, height, pen);
    write_header(width, height);
    m_nLineTypeSent = 0;
    m_bDrawing = 0;
    m_nLinesSinceHeader = 0;
    return page;
}

void CPlotDrv_TRACEFLYPEN::MoveTo(int x, int y) {
    std::string out;
    if (m_bDrawing || m_nLineTypeSent != m_line_type) {
        out.push_back('\x80');
        if (m_nLineTypeSent != m_line_type) {
            out.push_back(m_line_type == 0 ? '\x88' : '\x89');
            m_nLineTypeSent = m_line_type;
        }
    }
    out += bytes({0, 0, 1});
    put_bytes(out, static_cast<std::uint32_t>(x), 3);
    put_bytes(out, static_cast<std::uint32_t>(y), 3);
    write(out);
    m_bDrawing = 0;
}

void CPlotDrv_TRACEFLYPEN::LineTo(int x, int y) {
    std::string out;
    if (!m_bDrawing)
        out.push_back('\x81');
    out += bytes({0, 0, 1});
    put_bytes(out, static_cast<std::uint32_t>(x), 3);
    put_bytes(out, static_cast<std::uint32_t>(y), 3);
    write(out);
    m_bDrawing = 1;
    ++m_nLinesSinceHeader;
}

void CPlotDrv_TRACEFLYPEN::end_sequence(bool page_end) {
    std::string out = bytes({0x80, 0x9F, 0x46, 0x1A, 0x00, 0x03, 0x01, 0x00, 0x00, 0x9F, 0x46, 0x9E, 0x9F, 0x46,
                             0x9E, 0x9F, 0x46, 0x2F});
    put_bytes(out, static_cast<std::uint32_t>(m_page_size.x), 3);
    out.push_back('\x9F');
    if (page_end)
        out += bytes({0x46, 0x9E, 0x9F, 0x46, 0x9E, 0x9F, 0x49, 0x49, 0x53});
    write(out);
    m_bDrawing = 0;
}

void CPlotDrv_TRACEFLYPEN::EndPage() { end_sequence(true); }
void CPlotDrv_TRACEFLYPEN::EndPlot() { end_sequence(false); }

void CPlotDrv_FLYPEN::write_header(int width, int height) {
    std::string out = bytes({0x46, 0x31, 0, 0, 0, 0, 0, 0, 0, 0});
    put_bytes(out, static_cast<std::uint32_t>(width), 4);
    put_bytes(out, static_cast<std::uint32_t>(height), 4);
    out += bytes({0x80, 0x88});
    write(out);
}

void CPlotDrv_FLYPEN::MoveTo(int x, int y) {
    if (m_nLinesSinceHeader > 5) {
        std::string out = bytes({0x9F, 0x46, 0x31, 0, 0, 0, 0, 0, 0, 0, 0});
        put_bytes(out, static_cast<std::uint32_t>(m_page_size.x), 4);
        put_bytes(out, static_cast<std::uint32_t>(m_page_size.y), 4);
        out += bytes({0x80, m_line_type == 0 ? 0x88u : 0x89u});
        write(out);
        m_nLineTypeSent = m_line_type;
        m_bDrawing = 0;
        m_nLinesSinceHeader = 0;
    }
    CPlotDrv_TRACEFLYPEN::MoveTo(x, y);
}

CPlotDrv_ACCUPLOT::CPlotDrv_ACCUPLOT(output::OutputSink* file, const output::DriverHost* job)
    : CPlotDriver(file, job) {
    forget_pen();
}

void CPlotDrv_ACCUPLOT::SendCommand(std::string_view text) {
    m_strPacket.append(text);
    while (m_strPacket.size() >= kPacketChars) {
        std::string packet = bytes({0x05, kPacketChars + 32, 0x4E});
        unsigned sum = 0x7E + 0x4E;
        for (std::size_t i = 0; i < kPacketChars; ++i)
            sum += static_cast<unsigned char>(m_strPacket[i]);
        packet.append(m_strPacket, 0, kPacketChars);
        packet.push_back('\0');
        packet.push_back(static_cast<char>(sum & 0xFF));
        write(packet);
        m_strPacket.erase(0, kPacketChars);
    }
}

void CPlotDrv_ACCUPLOT::SendFinal(std::string_view text) {
    SendCommand(text);
    if (m_strPacket.empty())
        return;
    const std::size_t n = m_strPacket.size();
    std::string packet = bytes({0x05, static_cast<unsigned>(n + 32), 0x4E});
    unsigned sum = static_cast<unsigned>(n + 32) + 0x4E;
    for (char c : m_strPacket)
        sum += static_cast<unsigned char>(c);
    packet += m_strPacket;
    put_bytes(packet, sum & 0xFFFF, 2);
    packet.append(kPacketChars - n, ' ');
    write(packet);
    m_strPacket.clear();
}

void CPlotDrv_ACCUPLOT::SelectPen(int pen, int line_type, double width, double dash) {
    if (line_type != m_line_type)
        SendCommand(line_type != 0 ? "LT1;" : "LT0;");
    CPlotDriver::SelectPen(pen, line_type, width, dash);
}

void CPlotDrv_ACCUPLOT::BeginPlot(int width, int height, int pen) {
    CPlotDriver::BeginPlot(width, height, pen);
    const Command init = Command() << "IN;IW0,0," << width << ',' << height << ";SP0;";
    SendCommand(init.bytes());
    SendCommand(init.bytes());
}

int CPlotDrv_ACCUPLOT::BeginPage(int width, int height, int pen) {
    const int page = CPlotDriver::BeginPage(width, height, pen);
    SendCommand((Command() << "IN;IW0,0," << width << ',' << height << ";SP0;").bytes());
    return page;
}

void CPlotDrv_ACCUPLOT::end_with(int advance, std::string_view tail) {
    SendFinal("PU;");
    SendFinal((Command() << "IW" << advance << ",0;PG;" << tail).bytes());
}

void CPlotDrv_ACCUPLOT::EndPage() { end_with(m_page_size.x + 1, is_last_page() ? "EF;" : "SP0;"); }
void CPlotDrv_ACCUPLOT::EndPlot() { end_with(m_page_size.x, "SP0;"); }
void CPlotDrv_ACCUPLOT::MoveTo(int x, int y) { SendCommand((Command() << "PU" << x << ',' << y << ';').bytes()); }
void CPlotDrv_ACCUPLOT::LineTo(int x, int y) { SendCommand((Command() << "PD" << x << ',' << y << ';').bytes()); }
