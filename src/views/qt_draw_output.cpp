#include "views/qt_draw_output.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

#include "views/qt_font.h"
#include <QPen>
#include <algorithm>
#include <cmath>

#include "geometry/rounding.h"
#include "views/core/output_primitives.h"

namespace views {

namespace {

Qt::PenStyle qt_pen_style(int style) {
    switch (style) {
    case kPenSolid: return Qt::SolidLine;
    case kPenDash: return Qt::DashLine;
    case kPenDot: return Qt::DotLine;
    case kPenDashDot: return Qt::DashDotLine;
    case kPenDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::NoPen;
    }
}

QPen qt_pen(const Pen& pen) {
    QPen q(to_qcolor(pen.color));
    q.setStyle(qt_pen_style(pen.style));
    q.setWidth(pen.width < 1 ? 1 : pen.width);
    q.setCosmetic(true);
    return q;
}

}  // namespace

QColor to_qcolor(uint32_t colorref) {
    return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

QtDrawOutput::QtDrawOutput(QPainter& painter, const ViewMapping& map, int mode, bool printing)
    : DrawOutput(mode), m_painter(painter), m_map(map), m_printing(printing), m_measurer(painter.device()) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setBrush(Qt::NoBrush);
    pen_changed();
}

QtDrawOutput::~QtDrawOutput() {
    // The painter is left as every call used to leave it: the current pen,
    // no brush.
    use_pen();
    if (m_fill_on_painter)
        m_painter.setBrush(Qt::NoBrush);
}

QPoint QtDrawOutput::map(CPoint p) const {
    m_map.MarkerToScreen(p);
    return {p.x, p.y};
}

const QPolygon& QtDrawOutput::mapped(const CPoint* points, size_t count) {
    const ViewMapping& m = m_map;
    // Compared by value: a temporary list may reuse the address of the last.
    if (count == m_mapped_input.size() && std::equal(points, points + count, m_mapped_input.begin()) &&
        m.m_dScaleX == m_mapped_with.m_dScaleX &&
        m.m_dScaleY == m_mapped_with.m_dScaleY && m.m_dShrinkX == m_mapped_with.m_dShrinkX &&
        m.m_dShrinkY == m_mapped_with.m_dShrinkY && m.m_ptScroll == m_mapped_with.m_ptScroll)
        return m_buffer;
    // The mapping of MarkerToScreen with its two scales taken once. Points
    // that land on the pixel of the one before add nothing to the picture; a
    // whole marker in view drops most of them.
    const double kx = m.kx();
    const double ky = m.ky();
    const int dx = kViewBorder - m.m_ptScroll.x;
    const int dy = kViewBorder - m.m_ptScroll.y;
    m_buffer.resize(static_cast<int>(count));
    // Written through the raw block: QPolygon's operator[] checks for a
    // shared copy at every call.
    QPoint* out = m_buffer.data();
    int n = 0;
    QPoint last;
    for (size_t i = 0; i < count; ++i) {
        const QPoint q(geometry::RoundToInt(points[i].x * kx) + dx, geometry::RoundToInt(points[i].y * ky) + dy);
        if (n == 0 || last != q) {
            out[n++] = q;
            last = q;
        }
    }
    m_buffer.resize(n);
    m_mapped_input.assign(points, points + count);
    m_mapped_with = m;
    return m_buffer;
}

void QtDrawOutput::pen_changed() {
    // Routines restore the pen they found; most changes are no change.
    if (pen() == m_applied)
        return;
    m_applied = pen();
    m_qpen = qt_pen(m_applied);
    m_pen_on_painter = false;
}

void QtDrawOutput::use_pen() {
    // A pen reaches the painter only when something is drawn with it: a
    // piece sets and restores pens for lines it may not have (buffer, net
    // line), and every change costs the raster engine a new setup.
    if (m_pen_on_painter)
        return;
    m_painter.setPen(m_qpen);
    m_pen_on_painter = true;
}

void QtDrawOutput::move_to(CPoint p) { m_at = map(p); }

void QtDrawOutput::line_to(CPoint p) {
    use_pen();
    const QPoint to = map(p);
    m_painter.drawLine(m_at, to);
    m_at = to;
}

void QtDrawOutput::dotted_line_to(CPoint p) {
    QPen dotted = m_qpen;
    dotted.setStyle(Qt::DotLine);
    m_painter.setPen(dotted);
    m_pen_on_painter = false;
    const QPoint to = map(p);
    m_painter.drawLine(m_at, to);
    m_at = to;
}

void QtDrawOutput::polyline(const CPoint* points, size_t count) {
    if (count == 0)
        return;
    use_pen();
    const QPolygon& poly = mapped(points, count);
    if (count == 1)
        m_painter.drawPoint(poly[0]);
    else
        m_painter.drawPolyline(poly);
    m_at = poly.last();
}

void QtDrawOutput::polygon(const CPoint* points, size_t count) {
    if (count == 0)
        return;
    // An open polyline and its closing line: the raster engine strokes them
    // faster than an unfilled polygon.
    use_pen();
    const QPolygon& poly = mapped(points, count);
    m_painter.drawPolyline(poly);
    m_painter.drawLine(poly.last(), poly.first());
    m_at = poly.first();
}

void QtDrawOutput::fill_polygon(const CPoint* points, size_t count, uint32_t color, Brush brush) {
    if (count < 3)
        return;
    const Qt::BrushStyle style = brush == Brush::Solid          ? Qt::SolidPattern
                                 : brush == Brush::HatchForward ? Qt::FDiagPattern
                                                                : Qt::BDiagPattern;
    m_painter.setPen(Qt::NoPen);
    m_pen_on_painter = false;
    // Nothing else this output draws fills, so the brush stays on the
    // painter until the next fill or the end, and is set again only when it
    // changes.
    if (!m_fill_on_painter || color != m_fill_color || brush != m_fill_brush) {
        m_painter.setBrush(QBrush(to_qcolor(color), style));
        m_fill_on_painter = true;
        m_fill_color = color;
        m_fill_brush = brush;
    }
    m_painter.drawPolygon(mapped(points, count));
}

void QtDrawOutput::circle(CPoint centre, int32_t radius) {
    // The painter has no 16-bit coordinate range: a circle reaching past it
    // is drawn where it meets the device.
    CRect r;
    MapScreenCircle(m_map, centre, radius, r);
    use_pen();
    // An outline only: the brush of a fill must not reach it.
    if (m_fill_on_painter) {
        m_painter.setBrush(Qt::NoBrush);
        m_fill_on_painter = false;
    }
    m_painter.drawEllipse(QRect(r.left, r.top, r.Width(), r.Height()));
}

void QtDrawOutput::arc(const CRect& box, CPoint start, CPoint end) {
    CRect r;
    CPoint s;
    CPoint e;
    // Arcs reaching past the 16-bit range are drawn too (see circle).
    const ScreenArc kind = MapScreenArc(m_map, box, start, end, r, s, e);
    use_pen();
    if (kind == ScreenArc::Line) {
        m_painter.drawLine(s.x, s.y, e.x, e.y);
        m_painter.drawLine(e.x, e.y, s.x, s.y);
        return;
    }
    // Counter-clockwise on the screen from the direction of the start point
    // to that of the end point; Qt counts angles that way from 3 o'clock in
    // sixteenths of a degree.
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    const double from = std::atan2(cy - s.y, s.x - cx) * 180.0 / geometry::kPi;
    const double to = std::atan2(cy - e.y, e.x - cx) * 180.0 / geometry::kPi;
    double span = std::fmod(to - from + 720.0, 360.0);
    if (span == 0.0)
        span = 360.0;
    m_painter.drawArc(QRect(r.left, r.top, r.Width(), r.Height()), geometry::RoundToInt(from * 16),
                      geometry::RoundToInt(span * 16));
}

bool QtDrawOutput::new_page() {
    auto* paged = dynamic_cast<QPagedPaintDevice*>(m_painter.device());
    if (!paged || !paged->newPage())
        return false;
    // The current point belongs to the page before.
    m_at = QPoint();
    return true;
}

void QtDrawOutput::pixel_line(CPoint a, CPoint b) {
    use_pen();
    m_painter.drawLine(a.x, a.y, b.x, b.y);
}

void QtDrawOutput::fill_pixel_rect(const CRect& r, uint32_t color) {
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), to_qcolor(color));
}

void QtDrawOutput::pixel_text(CPoint at, const std::string& text) {
    m_painter.setPen(to_qcolor(text_color()));
    m_pen_on_painter = false;
    m_painter.drawText(QPoint(at.x, at.y + m_painter.fontMetrics().ascent()), QString::fromStdString(text));
}

void QtDrawOutput::pixel_font_text(CPoint at, const std::string& text, const platform::LogFont& font) {
    if (text.empty() || font.lfHeight == 0)
        return;
    platform::LogFont unturned = font;
    unturned.lfEscapement = unturned.lfOrientation = 0;
    if (!m_has_text_font || !(unturned == m_text_lf)) {
        m_text_font = qfont_from_log_font(unturned, m_painter.font());
        m_text_lf = unturned;
        m_has_text_font = true;
    }
    m_painter.setPen(to_qcolor(text_color()));
    m_pen_on_painter = false;
    m_painter.setFont(m_text_font);
    const int ascent = m_painter.fontMetrics().ascent();
    if (font.lfEscapement % 3600 == 0) {
        m_painter.drawText(QPoint(at.x, at.y + ascent), QString::fromStdString(text));
        return;
    }
    const QTransform kept = m_painter.transform();
    m_painter.translate(at.x, at.y);
    // The escapement turns counter-clockwise on a screen whose y grows downwards.
    m_painter.rotate(-font.lfEscapement / 10.0);
    m_painter.drawText(QPoint(0, ascent), QString::fromStdString(text));
    m_painter.setTransform(kept);
}

}  // namespace views
