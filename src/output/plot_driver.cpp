#include "output/plot_driver.h"

#include <algorithm>
#include <cmath>

#include "geometry/rounding.h"
#include "platform/codepage.h"

namespace output {

std::string device_text_bytes(std::string_view utf8) {
    std::string bytes = platform::utf8_to_gbk(utf8);
    std::erase_if(bytes, [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
    return bytes;
}

Command& Command::operator<<(double value) {
    char digits[352];  // "%f" of the largest double
    m_bytes.append(digits,
                   std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr);
    return *this;
}

}  // namespace output

CPlotDriver::CPlotDriver(output::OutputSink* file, const output::DriverHost* job)
    : m_pFile(file), m_pJob(job) {}

CPlotDriver::~CPlotDriver() = default;

void CPlotDriver::forget_pen() {
    m_line_type = -1;
    m_pen = -1;
    m_pen_width = -1.0;
}

void CPlotDriver::SetPen(int pen, int line_type, double width, double dash) {
    SelectPen(pen, line_type, width, dash);
    m_pen_set = 1;
}

void CPlotDriver::SetPenAgain(int pen, int line_type, double width, double dash) {
    SetPen(pen, line_type, width, dash);
}

void CPlotDriver::SelectPen(int pen, int line_type, double width, double dash) {
    m_pen = pen;
    m_line_type = line_type;
    m_pen_width = width;
    m_dash_length = dash;
    m_pen_set = 0;
}

void CPlotDriver::DefinePenColor(int pen, COLORREF colour) {
    if (pen < 0)
        return;
    const auto index = static_cast<size_t>(pen);
    if (index >= m_pen_colors.size()) {
        m_pen_colors.resize(index + 1, 0);
        m_pen_color_unset.resize(index + 1, 1);
    }
    m_pen_colors[index] = colour;
    m_pen_color_unset[index] = 0;
}

int CPlotDriver::GetPenColor(int pen, COLORREF* colour) const {
    if (pen <= 0 || static_cast<size_t>(pen) >= m_pen_colors.size() || m_pen_color_unset[pen])
        return 0;
    *colour = m_pen_colors[pen];
    return 1;
}

void CPlotDriver::begin_page_state(int width, int height) {
    forget_pen();
    m_page_size = CPoint(width, height);
    ++m_page_counter;
}

void CPlotDriver::BeginPlot(int width, int height, int) { begin_page_state(width, height); }

int CPlotDriver::BeginPage(int width, int height, int) {
    begin_page_state(width, height);
    return m_page_counter;
}

void CPlotDriver::SetOrigin(int x, int y, int) { m_page_size = CPoint(x, y); }

void CPlotDriver::SetOriginPt(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    m_page_size = CPoint(static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16));
}

void CPlotDriver::SetPosition(int x, int y, int) { m_page_size = CPoint(x, y); }

void CPlotDriver::SetOption(int value) { m_device_option = value; }

void CPlotDriver::SetPageRange(int first, int last) {
    m_first_page = first;
    m_last_page = last;
    m_page_counter = first - 1;
}

void CPlotDriver::SetPageSize(int width, int height) { m_page_size = CPoint(width, height); }

void CPlotDriver::SetPageGrid(int across, int down) {
    m_pages_across = across;
    m_pages_down = down;
}

int CPlotDriver::RoundToIntSat(double v) { return geometry::RoundToIntSat(v); }

int CPlotDriver::SnapToSegment(CPoint p, double tolerance, CPoint a, CPoint b, CPoint* result) const {
    if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) ||
        p.y > std::max(a.y, b.y))
        return 0;
    double kx = 1.0;
    double ky = 1.0;
    if (m_pJob)
        m_pJob->GetCorrectionFactors(&kx, &ky);
    const double limit = tolerance * std::max(kx, ky);
    if (p == a || p == b) {
        *result = p;
        return 1;
    }
    auto squared = [](CPoint u, CPoint v) {
        const double dx = double(u.x) - v.x;
        const double dy = double(u.y) - v.y;
        return dx * dx + dy * dy;
    };
    CPoint candidate = a;
    double distance2 = squared(p, a);
    if (a != b) {
        const double A = double(b.y) - a.y;
        const double B = double(a.x) - b.x;
        const double C = -B * a.y - A * a.x;
        const double n = A * A + B * B;
        const double along = A * p.x + B * p.y + C;
        const CPoint foot(a.x == b.x ? a.x : RoundToIntSat((p.x * B * B - p.y * A * B - A * C) / n),
                          a.y == b.y ? a.y : RoundToIntSat((p.y * A * A - p.x * A * B - B * C) / n));
        if (foot.x >= std::min(a.x, b.x) && foot.x <= std::max(a.x, b.x) && foot.y >= std::min(a.y, b.y) &&
            foot.y <= std::max(a.y, b.y)) {
            candidate = foot;
            distance2 = along * along / n;
        } else if (squared(p, a) > squared(p, b)) {
            candidate = b;
            distance2 = squared(p, b);
        }
    }
    if (std::sqrt(distance2) > limit)
        return 0;
    *result = candidate;
    return 1;
}
