#include "output/plot_job.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <climits>
#include <system_error>

#include "output/bridged_run.h"
#include "output/driver_factory.h"
#include "output/drivers/plot_drv_hpgl.h"
#include "output/soft_line.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fs = std::filesystem;
using output::PlotJobArgs;
using output::PlotSettings;

namespace {

constexpr double kPi = 3.14159265359;

int clamp_int(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Pages needed for `total` in pages of `page`, a part page counting whole.
int64_t pages_for(int total, int page) { return total / page + (total % page != 0 ? 1 : 0); }

}  // namespace

Result<std::unique_ptr<CPlotJob>> CPlotJob::Create(const PlotSettings& settings, const PlotJobArgs& args) {
    std::unique_ptr<CPlotJob> job(new CPlotJob());
    if (Status s = job->construct(settings, args); !s)
        return s;
    return job;
}

Result<std::unique_ptr<CPlotJob>> CPlotJob::Create(const PlotJobArgs& args) {
    const fs::path file = output::plot_settings_file();
    return Create(output::read_plot_settings(file, file.parent_path()), args);
}

CPlotJob::~CPlotJob() {
    m_pDriver.reset();
    Close();
}

Status CPlotJob::construct(const PlotSettings& settings, const PlotJobArgs& args) {
    m_nPenColor.fill(0xFFFFFFFFu);
    m_dSoftDashLength = std::max(args.soft_dash, 0.1);
    m_dSoftGapLength = std::max(args.soft_gap, 0.1);
    if (m_dSoftDashLength + m_dSoftGapLength < 0.5)
        m_dSoftDashLength = m_dSoftGapLength = 0.25;
    m_nLineTypeCreateMode = args.line_type_create_mode;
    m_bOutlineTextArg = args.outline_text;
    m_nLanguageCategory = args.language_category;
    m_bRightToLeft = args.right_to_left;
    m_bOutlineText = settings.outline_text;
    m_bToFile = args.to_file;
    m_strOutPath = std::string(platform::trim_blanks(args.path));
    m_strTypeName = settings.type_name;

    // Everything that can refuse the run is checked before a file is made.
    const output::DeviceType* type = output::find_device_type(m_strTypeName);
    if (!type)
        return Status::error(output::kMsgUnknownDeviceType, m_strTypeName);
    if (settings.correction_x <= 0 || settings.correction_y <= 0)
        return Status::error(output::kMsgBadPlotSettings, "correction");
    m_dCorrX = 100000.0 / settings.correction_x;
    m_dCorrY = 100000.0 / settings.correction_y;
    m_bNoRotation = settings.no_rotation;

    double page_length = settings.page_length;
    double paper_width = settings.paper_width;
    if (settings.page_length == -1)
        page_length = m_strTypeName == "FLYPEN" ? 380.0 : m_strTypeName == "ACCUPLOT" ? 411.48 : 500.0;

    auto driver = output::create_driver(m_strTypeName, &m_file, this);
    if (!driver)
        return driver.status();
    if (!args.font_folder.empty()) {
        auto fonts = output::LoadStrokeFonts(args.font_folder, m_nLanguageCategory);
        if (!fonts)
            return fonts.status();
        m_fonts = *fonts;
    }
    m_pDriver = std::move(*driver);
    if (m_strTypeName == "HPGL/2_1PAGE" || m_strTypeName == "HPGL/2_PROJET") {
        page_length = RoundToIntSat(args.extent_x) + 1.0;
    } else if (m_strTypeName == "HPGL_KERI") {
        page_length = RoundToIntSat(args.extent_x) + 100.0;
        paper_width = RoundToIntSat(args.extent_y) + 100.0;
    } else if (type->cutter) {
        page_length = RoundToIntSat(args.extent_x) + 1.0;
        paper_width = RoundToIntSat(args.extent_y) + 1.0;
    } else if (m_strTypeName == "HPGL_VX" || m_strTypeName == "HPGL_VX1") {
        static_cast<CPlotDrv_HPGL_VX&>(*m_pDriver).SetTurnLimit(8 * 3.14159265 / 180);
    } else if (m_strTypeName == "HPGL_VX_MJ") {
        m_bDeviceText = 1;
    }
    m_snap_origin_edges = m_strTypeName == "GGT_RS274D" || m_strTypeName == "GGT_XLC7000_RS274D" ||
                          m_strTypeName == "OROX_RS274D";

    const double u = m_pDriver->GetUnitsPerMm();
    m_dBridgeLength = u * args.bridge_length;
    m_dCutLength = u * args.cut_length;
    m_dBridgeDash = args.bridge_dash;

    if (Status s = compute_layout(settings, args.extent_x, args.extent_y, page_length, paper_width); !s)
        return s;
    SetPageRange(0, m_nPageCount - 1);
    m_pDriver->SetPageGrid(m_nPagesAcross, m_nPagesDown);
    m_pDriver->SetDeviceOption(settings.device_option);
    return open_output(settings, args, type->cutter);
}

Status CPlotJob::compute_layout(const PlotSettings& settings, double extent_x, double extent_y, double page_length,
                                double paper_width) {
    const double u = m_pDriver->GetUnitsPerMm();
    const double kx = m_dCorrX;
    const double ky = m_dCorrY;
    if (!m_pDriver->IsCutter()) {
        m_nTopMargin = RoundToIntSat(u * (settings.top_margin * ky));
        m_nBottomMargin = RoundToIntSat(u * (settings.bottom_margin * ky));
        m_nOffsetX = RoundToIntSat(u * (settings.offset_x * kx));
        m_nJoinGap = RoundToIntSat(u * (settings.join_gap * kx));
    }
    // The settings come from a file. Every length is kept below 2^30 device
    // units (26 km at 40 a millimetre), so that drivers may add two of them.
    const int64_t total_x = int64_t{RoundToIntSat(u * (kx * (m_bNoRotation ? extent_x : extent_y)))} + m_nOffsetX;
    const int64_t total_y = RoundToIntSat(u * (ky * (m_bNoRotation ? extent_y : extent_x)));
    const int64_t margins = int64_t{m_nTopMargin} + m_nBottomMargin;
    const int64_t page_y = RoundToIntSat(u * (paper_width * ky)) - margins;
    const int64_t page_x = RoundToIntSat(u * (page_length * kx));
    constexpr int64_t limit = int64_t{1} << 30;
    auto within = [&](int64_t v) { return v >= -limit && v <= limit; };
    if (page_x <= 0 || page_y <= 0 || total_x < 0 || total_y < 0 || !within(page_x) || !within(page_y + margins) ||
        !within(total_x) || !within(total_y) || !within(m_nTopMargin) || !within(m_nBottomMargin) ||
        !within(m_nOffsetX) || !within(m_nJoinGap))
        return Status::error(output::kMsgBadPlotSettings, "page size");
    m_sizeTotal = CSize(static_cast<int>(total_x), static_cast<int>(total_y));
    m_sizePage = CSize(static_cast<int>(page_x), static_cast<int>(page_y));
    m_pDriver->SetPageSize(m_sizePage.cx, clamp_int(page_y + margins));
    const int64_t across = pages_for(m_sizeTotal.cx, m_sizePage.cx);
    const int64_t down = pages_for(m_sizeTotal.cy, m_sizePage.cy);
    if (across * down > INT32_MAX || down * page_y > INT32_MAX)
        return Status::error(output::kMsgBadPlotSettings, "too many pages");
    m_nPagesAcross = static_cast<int>(across);
    m_nPagesDown = static_cast<int>(down);
    m_nPageCount = m_nPagesAcross * m_nPagesDown;
    m_nSpareY = m_nPagesDown * m_sizePage.cy - m_sizeTotal.cy;
    return {};
}

Status CPlotJob::open_output(const PlotSettings& settings, const PlotJobArgs& args, bool cutter) {
    if (m_strOutPath.empty() || std::abs(RoundToIntSat(args.extent_x)) < 1 ||
        std::abs(RoundToIntSat(args.extent_y)) < 1)
        return {};
    Status opened;
    if (!m_bToFile) {
        opened = m_file.open(m_strOutPath);
    } else {
        const fs::path given = platform::from_windows_path(m_strOutPath);
        fs::path folder = settings.output_folder.empty() ? given.parent_path() : settings.output_folder;
        if (settings.create_output_folder) {
            std::error_code ec;
            fs::create_directories(folder, ec);
        }
        opened = m_file.open_numbered(folder / given.stem(), cutter ? ".cut" : ".plt");
    }
    if (!opened)
        return Status::error(output::kMsgOutputFailed, opened.detail());
    m_strOutPath = m_file.path().string();
    return {};
}

fs::path CPlotJob::GetOutPath() const { return m_file.is_open() ? m_file.path() : fs::path(m_strOutPath); }

Status CPlotJob::Close() {
    if (m_file.is_open()) {
        if (Status s = m_file.close(); !s && m_status)
            m_status = Status::error(output::kMsgOutputFailed, s.detail());
        m_strOutPath = m_file.path().string();
    }
    m_status = status();
    return m_status;
}

Status CPlotJob::status() const {
    if (m_status && !m_file.status())
        return Status::error(output::kMsgOutputFailed, m_file.status().detail());
    if (m_status && m_pDriver && !m_pDriver->status())
        return m_pDriver->status();
    return m_status;
}

void CPlotJob::Discard() { m_file.discard(); }

void CPlotJob::ToDevice(int x, int y, int* dx, int* dy) const {
    if (m_bNoRotation) {
        *dx = RoundToIntSat(x * m_dCorrX);
        *dy = RoundToIntSat(y * m_dCorrY) + m_nSpareY;
    } else {
        *dx = RoundToIntSat(y * m_dCorrX);
        *dy = RoundToIntSat(m_sizeTotal.cy - x * m_dCorrY + m_nSpareY);
    }
}

CPoint CPlotJob::FromDevice(int dx, int dy) const {
    if (m_bNoRotation)
        return {RoundToIntSat(dx / m_dCorrX), RoundToIntSat((double(dy) - m_nSpareY) / m_dCorrY)};
    return {RoundToIntSat((double(m_sizeTotal.cy) + m_nSpareY - dy) / m_dCorrY), RoundToIntSat(dx / m_dCorrX)};
}

int CPlotJob::flip(int page_y) const { return clamp_int(int64_t{m_sizePage.cy} - page_y + m_nBottomMargin); }

CPoint CPlotJob::to_page(int x, int y) const {
    CPoint p;
    ToDevice(x, y, &p.x, &p.y);
    return p - m_rcPage.TopLeft();
}

CPoint CPlotJob::to_driver(int x, int y) const {
    const CPoint p = to_page(x, y);
    return {p.x, flip(p.y)};
}

int CPlotJob::OutCode(const CRect& r, double x, double y) {
    return (x < r.left ? 1 : 0) | (x > r.right ? 2 : 0) | (y < r.top ? 4 : 0) | (y > r.bottom ? 8 : 0);
}

bool CPlotJob::ClipSegment(const CRect& r, CPoint& a, CPoint& b) {
    int code_a = OutCode(r, a.x, a.y);
    int code_b = OutCode(r, b.x, b.y);
    // Each pass puts one end on a boundary; rounding can at most add a pass per side.
    for (int pass = 0; pass < 16 && (code_a | code_b) != 0; ++pass) {
        if (code_a & code_b)
            return false;
        CPoint& p = code_a != 0 ? a : b;
        int& code = code_a != 0 ? code_a : code_b;
        const double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
        if (code & 1) {
            p = CPoint(r.left, a.y + RoundToIntSat((y2 - y1) / (x2 - x1) * (r.left - x1)));
        } else if (code & 2) {
            p = CPoint(r.right, a.y + RoundToIntSat((y2 - y1) / (x2 - x1) * (r.right - x1)));
        } else if (code & 4) {
            p = CPoint(a.x + RoundToIntSat((x2 - x1) / (y2 - y1) * (r.top - y1)), r.top);
        } else {
            p = CPoint(a.x + RoundToIntSat((x2 - x1) / (y2 - y1) * (r.bottom - y1)), r.bottom);
        }
        code = OutCode(r, p.x, p.y);
    }
    return (code_a | code_b) == 0;
}

void CPlotJob::send_pen() {
    m_bPenDirty = 0;
    const int line_type = m_nLineTypeCreateMode != 0 ? 0 : m_nLineType;
    if (m_nPenMode == 1)
        m_pDriver->SetPen(m_nPen, line_type, m_dPenWidth, m_dDashLength);
    else if (m_nPenMode == 2)
        m_pDriver->SetPenAgain(m_nPen, line_type, m_dPenWidth, m_dDashLength);
    else
        m_pDriver->SelectPen(m_nPen, line_type, m_dPenWidth, m_dDashLength);
}

int CPlotJob::MoveTo(int x, int y) {
    m_ptCur = to_page(x, y);
    m_ptSent = m_ptCur + CPoint(1, 0);
    return m_ptSent.x;
}

int CPlotJob::LineTo(int x, int y) {
    const CPoint e = to_page(x, y);
    CPoint a = m_ptCur;
    CPoint b = e;
    if (ClipSegment(CRect(0, 0, m_sizePage.cx, m_sizePage.cy), a, b)) {
        CPoint s = m_ptCur;
        if (m_snap_origin_edges) {
            if (s.x == 0)
                s.x = 1;
            if (s.y == 0)
                s.y = 1;
        }
        const bool move = m_ptCur != m_ptSent || s.x < 1 || s.x >= m_sizePage.cx || s.y < 1 ||
                          s.y >= m_sizePage.cy;
        if (move) {
            if (m_bPenDirty)
                send_pen();
            m_pDriver->MoveTo(a.x, flip(a.y));
        }
        if (m_bPenDirty)
            send_pen();
        m_pDriver->LineTo(b.x, flip(b.y));
    }
    m_ptSent = e;
    m_ptCur = e;
    return e.y;
}

void CPlotJob::request_style(int mode, int pen, int line_type, double width, double dash) {
    if (pen == m_nPen && line_type == m_nLineType && width == m_dPenWidth && dash == m_dDashLength &&
        mode == m_nPenMode)
        return;
    m_nPen = pen;
    m_nLineType = line_type;
    m_dPenWidth = width;
    m_dDashLength = dash;
    m_nPenMode = mode;
    m_bPenDirty = 1;
}

void CPlotJob::SetPenStyle(int pen, int line_type, double width, double dash) {
    request_style(0, pen, line_type, width, dash);
}

void CPlotJob::SetPenStyleClipped(int pen, int line_type, double width, double dash) {
    request_style(1, pen, line_type, width, dash);
}

void CPlotJob::SetPenStyleAlt(int pen, int line_type, double width, double dash) {
    request_style(2, pen, line_type, width, dash);
}

int CPlotJob::SetPenColor(int index, COLORREF colour) {
    if (index >= 0 && index < static_cast<int>(m_nPenColor.size()))
        m_nPenColor[index] = colour;
    return index;
}

void CPlotJob::plain_polyline(const CPoint* points, int count) {
    if (count <= 0)
        return;
    MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        LineTo(points[i].x, points[i].y);
}

namespace {

// The pattern and bridge cutters draw through the job like any caller.
class JobPath : public output::PenPath {
public:
    JobPath(CPlotJob& job, double bridge_dash) : m_job(job), m_bridge_dash(bridge_dash) {}
    void MoveTo(int x, int y) override { m_job.MoveTo(x, y); }
    void LineTo(int x, int y) override { m_job.LineTo(x, y); }
    void Arc(int left, int top, int right, int bottom, CPoint start, CPoint end) override {
        m_job.Arc(left, top, right, bottom, start, end);
    }
    void SetBridgeStyle(bool bridge) override {
        if (bridge)
            m_job.SetPenStyleClipped(1, 2, 0.35, m_bridge_dash);
        else
            m_job.SetPenStyleClipped(1, 0, 0.35, 3.0);
    }

private:
    CPlotJob& m_job;
    double m_bridge_dash;
};

}  // namespace

int CPlotJob::PolylineLength(const CPoint* points, int count) {
    return output::BridgedRun::PolylineLength(points, count);
}

void CPlotJob::DrawBridgedRun(const std::vector<CPoint>& run) {
    JobPath path(*this, m_dBridgeDash);
    // A bridge shorter than a device unit could not be drawn; it counts as none.
    if (m_strTypeName == "WILD" || m_dBridgeLength < 1.0) {
        path.SetBridgeStyle(false);
        plain_polyline(run.data(), static_cast<int>(run.size()));
        return;
    }
    output::BridgedRun bridged(run.data(), static_cast<int>(run.size()), m_dBridgeLength, m_dCutLength,
                               GetUnitsPerMm());
    bridged.Draw(path);
}

void CPlotJob::SoftLinePolyline(const CPoint* points, int count) {
    const auto pattern = output::soft_line_pattern(m_nLineType, GetUnitsPerMm(), m_dSoftDashLength,
                                                   m_dSoftGapLength, m_dDashLength);
    JobPath path(*this, m_dBridgeDash);
    output::SoftLinePolyline(points, count, pattern, m_nLineTypeCreateMode, path);
}

void CPlotJob::Polyline(const CPoint* points, int count) {
    if (count <= 0)
        return;
    if (m_nLineTypeCreateMode != 0 && m_nLineType > 0) {
        SoftLinePolyline(points, count);
        return;
    }
    if (m_pDriver->IsCutter() || m_nLineTypeCreateMode != 0 || m_nPenMode != 1) {
        plain_polyline(points, count);
        return;
    }
    // The cut tool works run by run: each stretch inside the page is handed over whole.
    const CPoint c1 = FromDevice(m_rcPage.left, m_rcPage.top);
    const CPoint c2 = FromDevice(m_rcPage.left + m_sizePage.cx, m_rcPage.top + m_sizePage.cy);
    CRect bounds(c1, c2);
    bounds.NormalizeRect();
    const int pen = m_nPen;
    const int line_type = m_nLineType;
    const double width = m_dPenWidth;
    const double dash = m_dDashLength;
    std::vector<CPoint> run;
    for (int j = 0; j + 1 < count; ++j) {
        CPoint a = points[j];
        CPoint b = points[j + 1];
        if (!ClipSegment(bounds, a, b)) {
            if (!run.empty())
                DrawBridgedRun(run);
            run.clear();
            continue;
        }
        if (!run.empty() && run.back() != a) {
            DrawBridgedRun(run);
            run.clear();
        }
        if (run.empty())
            run.push_back(a);
        run.push_back(b);
    }
    if (!run.empty())
        DrawBridgedRun(run);
    SetPenStyleClipped(pen, m_nLineTypeCreateMode != 0 ? 0 : line_type, width, dash);
}

void CPlotJob::Rectangle(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    LineTo(x1, y2);
    LineTo(x2, y2);
    LineTo(x2, y1);
    LineTo(x1, y1);
}

void CPlotJob::Circle(int cx, int cy, int radius) {
    const double r = radius;
    double step = std::acos(1.0 - 1.0 / r);
    const double min_step = 3 * kPi / 180;
    const double max_step = 10 * kPi / 180;
    if (std::isnan(step))
        step = min_step;
    step = std::clamp(step, min_step, max_step);
    const int n = static_cast<int>(std::ceil(2 * kPi / step - 1e-9));
    MoveTo(static_cast<int>(cx + r), cy);
    for (int k = 1; k <= n; ++k) {
        const double a = k == n ? 2 * kPi : k * step;
        LineTo(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a)));
    }
}

double CPlotJob::AngleOf(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    if (dx == 0)
        return dy == 0 ? 0.0 : dy > 0 ? kPi / 2 : 3 * kPi / 2;
    double a = std::atan(dy / dx);
    if (dx < 0)
        a += kPi;
    else if (dy < 0)
        a += 2 * kPi;
    return a;
}

void CPlotJob::Arc(int left, int top, int right, int bottom, CPoint start, CPoint end) {
    const double cx = (double(left) + right) / 2;
    const double cy = (double(top) + bottom) / 2;
    const double r = (double(right) - left) / 2;
    double a0 = AngleOf(cx, cy, start.x, start.y);
    double a1 = AngleOf(cx, cy, end.x, end.y);
    if (start == end) {
        a0 = 0;
        a1 = -2 * kPi;
    } else {
        while (a1 >= a0)
            a1 -= 2 * kPi;
    }
    const double step = 2 * kPi / 120;
    const int n = std::max(1, static_cast<int>(std::ceil((a0 - a1) / step - 1e-9)));
    MoveTo(static_cast<int>(cx + r * std::cos(a0)), static_cast<int>(cy + r * std::sin(a0)));
    for (int k = 1; k <= n; ++k) {
        const double a = k == n ? a1 : a0 - k * step;
        LineTo(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a)));
    }
}

void CPlotJob::AddPoint(int x, int y, int kind, int subkind, double angle) {
    const CPoint p = to_driver(x, y);
    m_pDriver->AddPoint(p.x, p.y, kind, subkind, angle);
}

void CPlotJob::AddNotch(int kind, const std::array<CPoint, 6>& points) {
    std::array<CPoint, 6> converted;
    for (size_t i = 0; i < points.size(); ++i)
        converted[i] = to_driver(points[i].x, points[i].y);
    m_pDriver->AddNotch(kind, converted);
}

void CPlotJob::AddPieceText(int x, int y, const std::string& text) {
    std::string copy = text;
    // The cutting formats end a field with "*".
    if (m_pDriver->IsCutter())
        std::replace(copy.begin(), copy.end(), '*', ' ');
    const CPoint p = to_driver(x, y);
    m_pDriver->AddPieceText(p.x, p.y, copy);
}

void CPlotJob::SetPieceOffset(int x, int y) {
    const CPoint p = to_driver(x, y);
    m_pDriver->SetPieceOffset(p.x, p.y);
}

int CPlotJob::ReverseWideString(std::u16string& text) {
    int exchanges = 0;
    for (size_t i = 0, j = text.size(); i + 1 < j; ++i, --j) {
        std::swap(text[i], text[j - 1]);
        ++exchanges;
    }
    return exchanges;
}

CPlotJob& CPlotJob::SetTextFont(const platform::LogFont& font) {
    m_logFont = font;
    m_nTextHeight = static_cast<int>(std::min<int64_t>(std::abs(int64_t{font.lfHeight}), INT32_MAX));
    m_dTextAngle = font.lfEscapement * kPi / 1800;
    return *this;
}

std::string CPlotJob::ToFontBytes(const std::string& text) const {
    if (m_nLanguageCategory == output::kLanguageThai)
        return platform::utf8_to_tis620(text);
    if (m_nLanguageCategory == output::kLanguageTraditionalChinese)
        return platform::utf8_to_big5(text);
    return platform::utf8_to_gbk(text);
}

void CPlotJob::Text(CPoint p, const std::string& text) {
    const bool outline = m_bOutlineText || m_bOutlineTextArg;
    if (m_bDeviceText && outline) {
        const CPoint d = to_driver(p.x, p.y);
        m_pDriver->Text(d.x, d.y, text);
        return;
    }
    const bool vx = m_strTypeName == "HPGL_VX" || m_strTypeName == "HPGL_VX1";
    const int line_type = m_pDriver->current_line_type();
    const double width = m_pDriver->current_width();
    const double dash = m_pDriver->current_dash();
    if (vx)
        SetPenStyle(2, 0, 0.35, 3.0);
    if (outline) {
        DrawOutlineText(p, text);
    } else if (m_nLanguageCategory == output::kLanguageThai) {
        DrawThaiStrokeText(p.x, p.y, ToFontBytes(text));
    } else {
        DrawStrokeText(p.x, p.y, ToFontBytes(text));
    }
    if (vx)
        SetPenStyle(1, line_type, width, dash);
}

namespace {

// Characters in reverse order, each kept whole.
std::string reverse_characters(const std::string& utf8) {
    std::vector<std::string_view> chars;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 1;
        while (i + n < utf8.size() && (static_cast<uint8_t>(utf8[i + n]) & 0xC0) == 0x80)
            ++n;
        chars.emplace_back(utf8.data() + i, n);
        i += n;
    }
    std::string out;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        out += *it;
    return out;
}

}  // namespace

void CPlotJob::DrawOutlineText(CPoint p, const std::string& text) {
    if (!m_glyphSource)
        return;
    const std::string ordered = m_bRightToLeft ? reverse_characters(text) : text;
    const int code_page = m_nLanguageCategory == output::kLanguageThai                ? 874
                          : m_nLanguageCategory == output::kLanguageTraditionalChinese ? 950
                                                                                       : 936;
    std::vector<output::Contour> contours;
    output::COutlineText outline(*m_glyphSource, code_page);
    if (!outline.TextToContours(p.x, p.y, ToFontBytes(ordered), m_logFont, &contours))
        return;
    for (const output::Contour& c : contours)
        plain_polyline(c.data(), static_cast<int>(c.size()));
}

void CPlotJob::DrawStrokeText(int x, int y, std::string_view bytes) {
    if (!m_fonts)
        return;
    JobPath path(*this, m_dBridgeDash);
    auto flag = [](void* driver, bool on) { static_cast<CPlotDriver*>(driver)->SetTextStroke(on ? 1 : 0); };
    output::DrawStrokeText(*m_fonts, {x, y, m_nTextHeight, m_dTextAngle}, bytes, path, flag, m_pDriver.get());
}

void CPlotJob::DrawThaiStrokeText(int x, int y, std::string_view bytes) {
    if (!m_fonts)
        return;
    JobPath path(*this, m_dBridgeDash);
    output::DrawThaiStrokeText(*m_fonts, {x, y, m_nTextHeight, m_dTextAngle}, bytes, path);
}

CSize CPlotJob::GetTextExtent(std::string_view bytes, int h, int* lines) const {
    *lines = 0;
    if (!m_fonts)
        return {};
    if (m_nLanguageCategory == output::kLanguageThai)
        return output::GetThaiTextExtent(*m_fonts, bytes, h, lines);
    return output::GetTextExtent(*m_fonts, bytes, h, lines);
}

void CPlotJob::SetPageRange(int first, int last) {
    m_nFirstPage = first;
    m_nLastPage = last;
    m_nPage = first;
    m_pDriver->SetPageRange(first, last);
}

CRect CPlotJob::GetPageRect(int index) const {
    if (m_nPagesAcross <= 0)
        return {};
    const int W = m_sizePage.cx;
    const int H = m_sizePage.cy;
    const int c = index % m_nPagesAcross;
    const int r = index / m_nPagesAcross;
    return CRect(c * W, H * (m_nPagesDown - r - 1), c == m_nPagesAcross - 1 ? m_sizeTotal.cx : (c + 1) * W,
                 H * (m_nPagesDown - r));
}

CRect CPlotJob::GetPageRectInput(int index) const {
    const CRect d = GetPageRect(index);
    CRect r(FromDevice(d.left, d.top), FromDevice(d.right, d.bottom));
    r.NormalizeRect();
    return r;
}

void CPlotJob::GetPageLayout(int* across, int* down, double* width, double* height) const {
    const double u = GetUnitsPerMm();
    *across = m_nPagesAcross;
    *down = m_nPagesDown;
    *width = m_sizePage.cx / u;
    *height = m_sizePage.cy / u;
}

CSize CPlotJob::GetPlotSizeMm() const {
    const double u = GetUnitsPerMm();
    return {RoundToIntSat(m_sizeTotal.cx / u), RoundToIntSat(m_sizeTotal.cy / u)};
}

void CPlotJob::BeginNextPage(int pen) {
    if (m_nPagesAcross <= 0)
        return;  // a probe job has no pages
    const int c = m_nPage % m_nPagesAcross;
    const int w = c == m_nPagesAcross - 1 ? m_sizeTotal.cx - m_sizePage.cx * c : m_sizePage.cx;
    ++m_nPage;
    m_rcPage = GetPageRect(m_nPage - 1);
    const int h = clamp_int(int64_t{m_sizePage.cy} + m_nTopMargin + m_nBottomMargin);
    if (m_nPage % m_nPagesAcross == 1 || m_nPage == m_nFirstPage + 1 || m_nPagesAcross == 1)
        m_pDriver->BeginPlot(w, h, pen);
    else
        m_pDriver->BeginPage(w, h, pen);
    resend_pen_on_new_page();
    COLORREF colour = 0;
    bool had_colour = false;
    draw_join_marks(&colour, &had_colour);
    if (had_colour)
        m_pDriver->DefinePenColor(1, colour);
}

void CPlotJob::BeginPageAt(const CRect& rect, int begin_plot, int pen) {
    ++m_nPage;
    m_rcPage = rect;
    const int h = clamp_int(int64_t{rect.Height()} + m_nTopMargin + m_nBottomMargin);
    if (begin_plot)
        m_pDriver->BeginPlot(rect.Width(), h, pen);
    else
        m_pDriver->BeginPage(rect.Width(), h, pen);
    resend_pen_on_new_page();
    COLORREF colour = 0;
    bool had_colour = false;
    draw_join_marks(&colour, &had_colour);
    if (had_colour)
        SetPenColor(1, colour);
}

// A page start resets the device (several drivers send "IN;"); a style asked
// for on an earlier page must reach the device again before the next line.
void CPlotJob::resend_pen_on_new_page() {
    if (m_nPen != -1 || m_nLineType != -1)
        m_bPenDirty = 1;
}

void CPlotJob::draw_join_marks(COLORREF* pen1_colour, bool* had_colour) {
    if (m_nPagesDown <= 1 || m_nJoinGap <= 0)
        return;
    const int pen = m_pDriver->current_pen();
    const int line_type = m_pDriver->current_line_type();
    const double width = m_pDriver->current_width();
    const double dash = m_pDriver->current_dash();
    *had_colour = m_pDriver->GetPenColor(1, pen1_colour) != 0;
    SetPenStyle(1, 2, 0.35, 2.0);
    m_pDriver->DefinePenColor(1, 255);
    const double u = GetUnitsPerMm();
    const int64_t s = RoundToIntSat(u * (m_dCorrX * 30));
    const int64_t e = RoundToIntSat(u * (m_dCorrY * 20));
    const int64_t g = m_nJoinGap + s;
    const int row = (m_nPage - 1) / m_nPagesAcross;
    auto marks_along = [&](int edge_y) {
        const int64_t y0 = edge_y - RoundToIntSat(e / 2.0);
        // A mark reaching past the int range lies off every page.
        for (int64_t x = m_rcPage.left / g * g; x <= m_rcPage.right; x += g) {
            if (x > 0 && x + s <= INT32_MAX && y0 >= INT32_MIN && y0 + e <= INT32_MAX)
                DrawJoinMark(static_cast<int>(x), static_cast<int>(y0), static_cast<int>(x + s),
                             static_cast<int>(y0 + e));
        }
    };
    if (row != m_nPagesDown - 1)
        marks_along(m_rcPage.top);
    if (row != 0)
        marks_along(m_rcPage.bottom);
    if (pen > 0)
        SetPenStyle(pen, line_type, width, dash);
}

void CPlotJob::close_after_last_page() {
    if (m_nPage >= m_nLastPage + 1 && m_file.is_open())
        Close();
}

void CPlotJob::EndPage() {
    if (m_nPagesAcross <= 0)
        return;
    if (m_nPage % m_nPagesAcross != 0 && m_nPagesAcross > 1 && m_nPage != m_nLastPage + 1)
        m_pDriver->EndPlot();
    else
        m_pDriver->EndPage();
    close_after_last_page();
}

void CPlotJob::EndPageAdvance(int value, int flag) {
    if (flag == 0) {
        m_pDriver->SetOption(value);
        return;
    }
    m_pDriver->SetOriginPt(value);
    close_after_last_page();
}

void CPlotJob::SetOriginOrPosition(int x, int y, int a, int flag) {
    if (flag != 0) {
        m_rcPage = CRect(0, 0, x, y);
        m_pDriver->SetOrigin(x, y, a);
        return;
    }
    if (a != 0) {
        m_rcPage.left = m_rcPage.right;
        m_rcPage.right += x;
    } else {
        m_rcPage.right = m_rcPage.left + x;
    }
    m_pDriver->SetPosition(x, y, a);
}

void CPlotJob::EndPlotOrPage(int flag) {
    if (flag == 0) {
        m_pDriver->EndPlot();
        return;
    }
    m_pDriver->EndPage();
    Close();
}

void CPlotJob::DashedPolyline(const CPoint* points, int count, int pattern, double period) {
    const double c = period * GetUnitsPerMm();
    if (c < 10 || pattern < 1 || pattern > 3 || count <= 0) {
        Polyline(points, count);
        return;
    }
    std::vector<int> elements;
    if (pattern == 1)
        elements = {RoundToIntSat(0.5 * c), RoundToIntSat(0.5 * c)};
    else if (pattern == 2)
        elements = {RoundToIntSat(0.1 * c), RoundToIntSat(0.9 * c)};
    else
        elements = {RoundToIntSat(0.5 * c), RoundToIntSat(0.2 * c), RoundToIntSat(0.1 * c), RoundToIntSat(0.2 * c)};
    const int old_line_type = m_pDriver->current_line_type();
    SetPenStyle(m_pDriver->current_pen(), 0, m_pDriver->current_width(), 3.0);
    size_t k = 0;
    bool down = true;
    int64_t r = elements[0];
    int64_t carried = 0;
    MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) {
        const CPoint q = points[i - 1];
        const CPoint p = points[i];
        const double dx = double(p.x) - q.x;
        const double dy = double(p.y) - q.y;
        const int64_t s = RoundToIntSat(std::sqrt(dx * dx + dy * dy));
        carried += s;
        while (carried >= r) {
            carried -= r;
            // Multiplied before dividing: the other order loses the exact halves.
            const double along = double(s - carried);
            const int x = q.x + RoundToIntSat(along * dx / double(s));
            const int y = q.y + RoundToIntSat(along * dy / double(s));
            if (down)
                LineTo(x, y);
            else
                MoveTo(x, y);
            k = (k + 1) % elements.size();
            r = elements[k];
            down = !down;
        }
        if (down) {
            LineTo(p.x, p.y);
            r -= carried;
            carried = 0;
        }
    }
    SetPenStyle(m_pDriver->current_pen(), old_line_type, m_pDriver->current_width(), m_pDriver->current_dash());
}

void CPlotJob::DrawJoinMark(int left, int top, int right, int bottom) {
    const CPoint c1 = FromDevice(left, top);
    const CPoint c2 = FromDevice(right, top);
    const CPoint c3 = FromDevice(right, bottom);
    const CPoint c4 = FromDevice(left, bottom);
    const int mid = static_cast<int>((int64_t{top} + bottom) / 2);
    const CPoint m1 = FromDevice(left, mid);
    const CPoint m2 = FromDevice(right, mid);
    MoveTo(c1.x, c1.y);
    LineTo(c2.x, c2.y);
    LineTo(c3.x, c3.y);
    LineTo(c4.x, c4.y);
    LineTo(c1.x, c1.y);
    MoveTo(c1.x, c1.y);
    LineTo(c3.x, c3.y);
    MoveTo(c2.x, c2.y);
    LineTo(c4.x, c4.y);
    MoveTo(m1.x, m1.y);
    LineTo(m2.x, m2.y);
}

int CPlotJob::ClassifyInPageRect(int left, int top, int right, int bottom, int* offset) const {
    const CRect& P = m_rcPage;
    if (right <= P.left || top >= P.bottom || bottom <= P.top)
        return 0;
    if (right <= P.right)
        return 1;
    if (left <= P.left)
        return 3;
    *offset = left - P.left;
    return 2;
}

void CPlotJob::PutImage(const output::PlotImage& image) {
    output::PlotImage converted = image;
    for (CPoint& corner : converted.corners)
        corner = to_driver(corner.x, corner.y);
    m_pDriver->PutImage(converted);
}

void CPlotJob::GetCorrectionFactors(double* fx, double* fy) const {
    *fx = m_bNoRotation ? m_dCorrX : m_dCorrY;
    *fy = m_bNoRotation ? m_dCorrY : m_dCorrX;
}
