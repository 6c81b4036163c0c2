#include "views/qt_draw_output.h"

#include <QPen>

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
    : DrawOutput(mode), m_painter(painter), m_map(map), m_printing(printing) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setBrush(Qt::NoBrush);
    pen_changed();
}

QPoint QtDrawOutput::map(CPoint p) const {
    m_map.MarkerToScreen(p);
    return {p.x, p.y};
}

const QPolygon& QtDrawOutput::mapped(const CPoint* points, size_t count) {
    m_buffer.resize(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
        m_buffer[static_cast<int>(i)] = map(points[i]);
    return m_buffer;
}

void QtDrawOutput::pen_changed() { m_painter.setPen(qt_pen(pen())); }

void QtDrawOutput::move_to(CPoint p) { m_at = map(p); }

void QtDrawOutput::line_to(CPoint p) {
    const QPoint to = map(p);
    m_painter.drawLine(m_at, to);
    m_at = to;
}

void QtDrawOutput::dotted_line_to(CPoint p) {
    QPen dotted = m_painter.pen();
    dotted.setStyle(Qt::DotLine);
    const QPen saved = m_painter.pen();
    m_painter.setPen(dotted);
    line_to(p);
    m_painter.setPen(saved);
}

void QtDrawOutput::polyline(const CPoint* points, size_t count) {
    if (count == 0)
        return;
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
    const QPolygon& poly = mapped(points, count);
    m_painter.drawPolygon(poly);
    m_at = poly.first();
}

void QtDrawOutput::fill_polygon(const CPoint* points, size_t count, uint32_t color, Brush brush) {
    if (count < 3)
        return;
    const Qt::BrushStyle style = brush == Brush::Solid          ? Qt::SolidPattern
                                 : brush == Brush::HatchForward ? Qt::FDiagPattern
                                                                : Qt::BDiagPattern;
    const QPen saved = m_painter.pen();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QBrush(to_qcolor(color), style));
    m_painter.drawPolygon(mapped(points, count));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(saved);
}

void QtDrawOutput::fill_rect(const CRect& r, uint32_t color) {
    CRect pixels = r;
    m_map.MarkerToScreenRect(pixels);
    fill_pixel_rect(pixels, color);
}

void QtDrawOutput::pixel_line(CPoint a, CPoint b) { m_painter.drawLine(a.x, a.y, b.x, b.y); }

void QtDrawOutput::fill_pixel_rect(const CRect& r, uint32_t color) {
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), to_qcolor(color));
}

}  // namespace views
