#include "views/core/pttn_texts.h"

#include <cmath>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "geometry/polygon.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"
#include "geometry/text_lines.h"
#include "model/pttn_transform.h"
#include "views/core/view_mapping.h"

namespace views {

namespace {

using geometry::RoundToInt;
using platform::LogFont;

// The angle of GetTextBoxCorners, with pi as the job code took it.
constexpr double kBoxPi = 3.14159265359;

// Direction of the line from a to b in [0, 2 pi), y downwards.
double line_angle(CPoint a, CPoint b) {
    if (a == b)
        return 0.0;
    double angle = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
    if (angle < 0)
        angle += 2 * geometry::kPi;
    return angle;
}

CPoint shifted(CPoint p, CPoint by) { return {p.x + by.x, p.y + by.y}; }

CPoint element_point(const CPttnElement& e, size_t i, const CPttn& piece) {
    const CGradedItem& item = e.m_listItems[i];
    return model::PttnPointToMarker(piece, CGradedItem::At(item.m_arX, 0), CGradedItem::At(item.m_arY, 0));
}

bool has_two_point_line(const CPttn& piece) {
    return piece.m_pTwoPointLine && piece.m_pTwoPointLine->m_listItems.size() >= 2;
}

bool screen_mode(int mode) { return mode == kOutputScreen || mode == kOutputBuffer; }

CPoint to_screen(const ViewMapping& map, CPoint p) {
    map.MarkerToScreen(p);
    return p;
}

CPoint to_marker(const ViewMapping& map, CPoint p) {
    map.ScreenToMarker(p);
    return p;
}

}  // namespace

std::vector<std::string> split_crlf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    lines.push_back(text.substr(from));
    return lines;
}

PttnTexts::PttnTexts(const ViewSettings& settings, const TextFonts& fonts, const PttnDrawer& pieces,
                     const TextMeasurer& screen)
    : m_settings(settings), m_fonts(fonts), m_pieces(pieces), m_screen(screen) {}

const TextMeasurer& PttnTexts::measurer(const DrawOutput& out) const {
    const TextMeasurer* own = out.measurer();
    return own ? *own : m_screen;
}

GrainTexts PttnTexts::expand_grain_texts(const CPttn& piece) const {
    const auto& pr = m_settings.Preferences;
    const CPttn::LabelOptions options{m_view.m_reverse_mark, pr.PlotBackFlag != 0, {}};
    const bool back_mark_on_upper = pr.DownText.find("&P") == std::string::npos;
    return {piece.FormatDescription(pr.UpText, back_mark_on_upper, options),
            piece.FormatDescription(pr.DownText, false, options)};
}

int32_t PttnTexts::GetTextDrawHeight(bool buffer_view, int32_t size, bool proportion, double scale) const {
    const double s = std::abs(double(size));
    double v = s * scale;
    if (proportion) {
        const double view_scale = buffer_view ? m_view.m_buffer_scale_y : m_view.m_dScaleY;
        v = std::abs(s * view_scale) / m_view.m_screen_dpi_y * 25.4 * 100;
    }
    int32_t h = RoundToInt(v);
    const auto& f = m_settings.Fonts;
    if (h < f.MinTextSize)
        h = f.MinTextSize;
    if (f.MaxTextSize != 0 && h > f.MaxTextSize)
        h = f.MaxTextSize;
    if (f.IgnoreSmallText) {
        if (h < f.IgnoreSmallTextSize)
            h = 0;
    } else if (h < 50) {
        h = 50;
    }
    return h;
}

GrainTextExtents PttnTexts::MeasurePttnTexts(const DrawOutput& out, const CPttn& piece) const {
    return measure(out, expand_grain_texts(piece));
}

GrainTextExtents PttnTexts::measure(const DrawOutput& out, const GrainTexts& texts) const {
    if (texts.empty())
        return {};
    const int mode = out.mode();
    const LogFont& base = screen_mode(mode) ? m_fonts.m_fontMark : m_fonts.m_fontPlot;
    double inches = std::abs(double(base.lfHeight)) / m_view.m_screen_dpi_y;
    const auto& f = m_settings.Fonts;
    if (f.MaxTextSize > 0 && inches > f.MaxTextSize / 2540.0)
        inches = f.MaxTextSize / 2540.0;
    if (f.MinTextSize > 0 && inches < f.MinTextSize / 2540.0)
        inches = f.MinTextSize / 2540.0;
    const double sign = base.lfHeight < 0 ? -1.0 : 1.0;

    GrainTextExtents result;
    result.font_mm = inches * 25.4;
    LogFont font = base;
    font.lfEscapement = font.lfOrientation = 0;
    const auto measure_both = [&](const TextMeasurer& m, CSize& a, CSize& b) {
        a = texts.upper.empty() ? CSize() : m.MeasureText(font, texts.upper);
        b = texts.lower.empty() ? CSize() : m.MeasureText(font, texts.lower);
    };
    CSize a;
    CSize b;
    switch (mode) {
    case kOutputPlot: {
        const double upm = out.units_per_mm();
        font.lfHeight = std::abs(RoundToInt(inches * 25.4 * upm));
        int lines = 0;
        a = texts.upper.empty() ? CSize() : out.job_text_extent(texts.upper, font.lfHeight, &lines);
        b = texts.lower.empty() ? CSize() : out.job_text_extent(texts.lower, font.lfHeight, &lines);
        const double k = upm * out.plot_scale();
        const auto conv = [k](int32_t v) { return k > 0 ? RoundToInt(v * 100.0 / k) : 0; };
        a = {conv(a.cx), conv(a.cy)};
        b = {conv(b.cx), conv(b.cy)};
        break;
    }
    case kOutputDxf:
        font.lfHeight = RoundToInt(m_view.m_screen_dpi_y * inches * sign);
        measure_both(m_screen, a, b);
        break;
    default: {
        const bool printing = mode == kOutputScreen && out.is_printing();
        const int res = printing ? out.dpi_y() : m_view.m_screen_dpi_y;
        font.lfHeight = RoundToInt(res * inches * sign);
        measure_both(measurer(out), a, b);
        double sx = m_view.m_dScaleX;
        double sy = m_view.m_dScaleY;
        if (mode == kOutputBuffer) {
            sx = m_view.m_buffer_scale_x;
            sy = m_view.m_buffer_scale_y;
        } else if (const ViewMapping* map = out.mapping()) {
            sx = map->m_dScaleX;
            sy = map->m_dScaleY;
        }
        const auto cx = [sx](int32_t v) { return sx > 0 ? RoundToInt(v / sx) : 0; };
        const auto cy = [sy](int32_t v) { return sy > 0 ? RoundToInt(v / sy) : 0; };
        a = {cx(a.cx), cy(a.cy)};
        b = {cx(b.cx), cy(b.cy)};
        break;
    }
    }
    result.w1 = a.cx;
    result.h1 = a.cy;
    result.w2 = b.cx;
    result.h2 = b.cy;
    result.text_height = font.lfHeight;
    return result;
}

GrainLineEnds PttnTexts::grain_line_ends_for(const DrawOutput& out, const CPttn& piece) {
    const EndsCache c = m_ends_cache;
    m_ends_cache.piece = nullptr;
    if (c.piece == &piece && c.out == &out && c.x == piece.m_offset_x && c.y == piece.m_offset_y &&
        c.angle == piece.m_dAngle)
        return c.ends;
    return m_pieces.GetGrainLineEnds(out.mode(), piece, MeasurePttnTexts(out, piece));
}

bool PttnTexts::IsTextLineInsidePttn(const DrawOutput& out, const CPttn& piece) const {
    const GrainLineEnds ends = m_pieces.GetGrainLineEnds(out.mode(), piece, MeasurePttnTexts(out, piece));
    return line_inside(piece, ends.start, ends.end);
}

bool PttnTexts::line_inside(const CPttn& piece, CPoint a, CPoint b) {
    const auto& ring = piece.m_ptsOutline;
    return geometry::point_in_polygon(ring.data(), ring.size(), a) >= 0 &&
           geometry::point_in_polygon(ring.data(), ring.size(), b) >= 0;
}

void PttnTexts::GetTextBoxCorners(const DrawOutput& out, const LogFont& font, const std::string& text, int height,
                                  int& lines, int x, int y, CPoint& bl, CPoint& tr, CPoint& br) const {
    const CSize extent = out.job_text_extent(text, height, &lines);
    const double a = -double(font.lfEscapement) / 1800.0 * kBoxPi;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const auto turn = [&](double dx, double dy) {
        return CPoint(RoundToInt(x + dx * c - dy * s), RoundToInt(y + dx * s + dy * c));
    };
    bl = turn(0, extent.cy);
    tr = turn(extent.cx, 0);
    br = turn(extent.cx, extent.cy);
}

PttnTexts::Corners PttnTexts::box_for(const DrawOutput& out, const LogFont& font, const std::string& text,
                                      CPoint anchor) const {
    Corners box;
    const double esc = geometry::DegToRad(font.lfEscapement / 10.0);
    const auto turned = [&](CPoint at, CSize size) {
        std::array<CPoint, 4> p;
        p[0] = at;
        p[1] = model::RotatePointAbout(at.x, at.y, at.x + size.cx, at.y, esc);
        p[2] = model::RotatePointAbout(at.x, at.y, at.x, at.y + size.cy, esc);
        p[3] = model::RotatePointAbout(at.x, at.y, at.x + size.cx, at.y + size.cy, esc);
        return p;
    };
    switch (out.mode()) {
    case kOutputPlot: {
        int lines = 0;
        box.p[0] = anchor;
        GetTextBoxCorners(out, font, text, font.lfHeight, lines, anchor.x, anchor.y, box.p[2], box.p[1], box.p[3]);
        break;
    }
    case kOutputDxf: {
        LogFont tenth = font;
        tenth.lfHeight = font.lfHeight / 10;
        const CSize size = m_screen.MeasureText(tenth, text);
        box.p = turned({0, 0}, {size.cx * 10, size.cy * 10});
        break;
    }
    default: {
        const CSize size = m_screen.MeasureText(font, text);
        const ViewMapping* map = out.mapping();
        if (!map) {
            box.p = turned(anchor, size);
            break;
        }
        box.p = turned(to_screen(*map, anchor), size);
        for (CPoint& p : box.p)
            p = to_marker(*map, p);
        break;
    }
    }
    return box;
}

void PttnTexts::DrawPttnTexts(DrawOutput& out, const CPttn& piece) {
    m_ends_cache.piece = nullptr;
    const int mode = out.mode();
    const auto& pr = m_settings.Preferences;
    if (mode == kOutputPlot && (!pr.PlotWovelineDescription || (out.is_cutter() && !pr.CutterWoveDescription)))
        return;
    const GrainTexts texts = expand_grain_texts(piece);
    if (texts.empty())
        return;
    const ViewMapping* map = out.mapping();
    if (screen_mode(mode) && !map)
        return;
    const GrainLineEnds ends = m_pieces.GetGrainLineEnds(mode, piece, measure(out, texts));
    m_ends_cache = {&out, &piece, piece.m_offset_x, piece.m_offset_y, piece.m_dAngle, ends};
    int h = ends.text_height == 0 ? -1 : ends.text_height;
    const CPoint p1 = ends.start;
    const CPoint p2 = ends.end;

    const bool two_point = has_two_point_line(piece);
    const bool keep = !two_point && piece.m_pGrainLine && piece.m_pGrainLine->m_bKeepTextSize;
    CPoint e1;
    double angle = line_angle(p1, p2);
    if (two_point) {
        e1 = element_point(*piece.m_pTwoPointLine, 0, piece);
        angle = line_angle(e1, element_point(*piece.m_pTwoPointLine, 1, piece));
    } else if (keep) {
        angle += geometry::kPi / 2;
    }
    double esc = -angle / geometry::kPi * 1800;
    while (esc < 0)
        esc += 3600;
    while (esc > 3600)
        esc -= 3600;
    if (screen_mode(mode) && m_settings.ShowItems.WoveTextNoBottomUp) {
        const double turn = geometry::NormalizeAngleDeg(-piece.m_dAngle);
        if (turn < -90 || turn > 90)
            esc += 1800;
    }
    const int32_t escapement = RoundToInt(esc);

    // The outline and the line's points in the coordinates of the mode.
    const auto to_mode = [&](CPoint p) {
        if (mode == kOutputPlot)
            return out.marker_to_plot(p);
        if (screen_mode(mode))
            return to_screen(*map, p);
        return p;
    };
    std::vector<CPoint> outline;
    outline.reserve(piece.m_ptsOutline.size());
    CRect bounds(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (const CPoint& p : piece.m_ptsOutline) {
        outline.push_back(to_mode(p));
        const CPoint& q = outline.back();
        bounds = CRect(std::min(bounds.left, q.x), std::min(bounds.top, q.y), std::max(bounds.right, q.x),
                       std::max(bounds.bottom, q.y));
    }
    // Most corners that leave the outline leave its bounds too.
    const auto inside = [&](CPoint q) {
        return q.x >= bounds.left && q.x <= bounds.right && q.y >= bounds.top && q.y <= bounds.bottom &&
               geometry::point_in_polygon(outline.data(), outline.size(), q) >= 0;
    };
    const bool line_in = line_inside(piece, p1, p2);
    const CPoint q1 = mode == kOutputPlot ? out.marker_to_plot(p1) : p1;
    const CPoint q2 = mode == kOutputPlot ? out.marker_to_plot(p2) : p2;
    const CPoint qe = mode == kOutputPlot ? out.marker_to_plot(e1) : e1;
    const CPoint mid = geometry::MidPoint(q1, q2);
    const int step = mode == kOutputPlot ? 10 : 1;
    const LogFont& base = mode == kOutputPlot ? m_fonts.m_fontPlot : m_fonts.m_fontMark;

    for (int which = 0; which < 2; ++which) {
        const bool upper = which == 0;
        const std::string& text = upper ? texts.upper : texts.lower;
        if (text.empty())
            continue;
        LogFont font = base;
        font.lfEscapement = font.lfOrientation = escapement;
        Corners box;
        for (;;) {
            font.lfHeight =
                mode == kOutputDxf ? int32_t(base.lfHeight / double(m_view.m_screen_dpi_x) * 25.4 * 100) : h;
            if (mode == kOutputPlot)
                out.job_text_font(font);
            const CPoint anchor = two_point ? e1 : p1;
            box = box_for(out, font, text, mode == kOutputPlot ? out.marker_to_plot(anchor) : anchor);
            // TL, TR, BL, BR: the upper text sits on the line, the lower hangs below it.
            CPoint from;
            CPoint to;
            if (two_point || keep) {
                from = upper ? box.p[2] : box.p[0];
                to = two_point ? qe : mid;
            } else {
                from = upper ? geometry::MidPoint(box.p[2], box.p[3]) : geometry::MidPoint(box.p[0], box.p[1]);
                to = mid;
            }
            const CPoint by(to.x - from.x, to.y - from.y);
            for (CPoint& p : box.p)
                p = shifted(p, by);
            if (mode == kOutputDxf || !line_in || std::abs(h) <= step)
                break;
            bool outside = false;
            for (const CPoint& p : box.p) {
                const CPoint q = mode == kOutputPlot ? p : to_mode(p);
                if (!inside(q)) {
                    outside = true;
                    break;
                }
            }
            if (!outside)
                break;
            h += h > 0 ? -step : step;
        }

        const int n = geometry::CountTextLines(text);
        if (n <= 0)
            continue;
        const double sx = double(box.p[2].x - box.p[0].x) / n;
        const double sy = double(box.p[2].y - box.p[0].y) / n;
        for (int i = 0; i < n; ++i) {
            const CPoint at(static_cast<int32_t>(box.p[0].x + i * sx), static_cast<int32_t>(box.p[0].y + i * sy));
            const std::string line = geometry::GetTextLine(text, i);
            switch (mode) {
            case kOutputPlot:
                if (out.is_cutter())
                    out.job_driver_text(at, line);
                else
                    out.job_text(at, line);
                break;
            case kOutputDxf:
                out.dxf_text(at, line, font);
                break;
            default:
                out.pixel_font_text(to_screen(*map, at), line, font);
                break;
            }
        }
    }
}

void PttnTexts::DrawPttnLabel(DrawOutput& out, CPttn& piece) {
    const int mode = out.mode();
    if (!m_settings.ShowItems.Text)
        return;
    if (mode == kOutputScreen && piece.m_bSelected && m_view.m_bDragXor)
        return;
    if (piece.m_arTexts.empty())
        return;
    const ViewMapping* map = out.mapping();
    if (screen_mode(mode) && !map)
        return;
    const bool proportion = m_settings.Preferences.ProportionText != 0;
    const double r = geometry::DegToRad(-piece.m_dAngle);
    for (CTextItem& label : piece.m_arTexts[0]) {
        label.m_font.lfWidth = 0;
        const CPoint p = model::PttnPointToMarker(piece, label.m_x, label.m_y);
        const int32_t stored = RoundToInt(std::abs(double(label.m_font.lfHeight)));
        int32_t d = 0;
        switch (mode) {
        case kOutputScreen:
            if (out.is_printing()) {
                const double kept = m_view.m_dScaleY;
                m_view.m_dScaleY = m_view.m_dScaleYBeforePrint;
                d = GetTextDrawHeight(false, stored, proportion, m_view.m_dZoom);
                m_view.m_dScaleY = kept;
            } else {
                d = GetTextDrawHeight(false, stored, proportion, m_view.m_dZoom);
            }
            break;
        case kOutputPlot:
            d = GetTextDrawHeight(false, stored, false, out.plot_scale());
            break;
        case kOutputDxf:
            d = GetTextDrawHeight(false, stored, false, 1.0);
            break;
        default:
            d = GetTextDrawHeight(true, stored, proportion, m_view.m_buffer_zoom);
            break;
        }
        if (d == 0)
            continue;

        LogFont font = label.m_font;
        const int32_t turn = RoundToInt(r * 1800 / geometry::kPi);
        font.lfEscapement += turn;
        font.lfOrientation = mode == kOutputPlot || mode == kOutputDxf ? font.lfEscapement : font.lfOrientation + turn;
        const double a = geometry::DegToRad(font.lfEscapement / 10);
        const std::vector<std::string> lines = split_crlf(label.m_text);
        switch (mode) {
        case kOutputPlot: {
            font.lfHeight = RoundToInt(RoundToInt(d / 100.0) * out.units_per_mm());
            out.job_text_font(font);
            for (size_t i = 0; i < lines.size(); ++i) {
                const CPoint at = model::RotatePointAbout(p.x, p.y, p.x, p.y + d * static_cast<int32_t>(i), a);
                out.job_text(out.marker_to_plot(at), lines[i]);
            }
            break;
        }
        case kOutputDxf:
            font.lfHeight = std::abs(label.m_font.lfHeight);
            out.dxf_text(p, label.m_text, font);
            break;
        default: {
            const int res = mode == kOutputScreen && out.is_printing() ? out.dpi_y() : out.dpi_x();
            int32_t device = RoundToInt(d / 100.0 / 25.4 * res);
            if (label.m_font.lfHeight < 0)
                device = -device;
            font.lfHeight = device;
            const CPoint s = to_screen(*map, p);
            for (size_t i = 0; i < lines.size(); ++i) {
                const int32_t down = std::abs(device) * static_cast<int32_t>(i);
                const CPoint at = model::RotatePointAbout(s.x, s.y, s.x, s.y + down, a);
                out.pixel_font_text(at, lines[i], font);
            }
            break;
        }
        }
    }
}

}  // namespace views

namespace views {

void connect_pttn_texts(PttnDrawer& drawer, PttnTexts& texts) {
    drawer.m_draw_texts = [&texts](DrawOutput& out, CPttn& piece) {
        texts.DrawPttnTexts(out, piece);
        texts.DrawPttnLabel(out, piece);
    };
    drawer.m_grain_line_ends = [&texts](const DrawOutput& out, const CPttn& piece) {
        return texts.grain_line_ends_for(out, piece);
    };
}

}  // namespace views
