#pragma once
// The screen output of the marker and piece drawing: marker coordinates go
// through the view's mapping onto a QPainter (a widget, a QImage or a
// printer page). Drawing is not anti-aliased, so one-pixel lines stay sharp.
// Made with kOutputDirect it serves the routines that draw on the view's
// device directly; each output keeps its own current point, so a printer's
// never mixes with the screen's, and dots its own pen for dotted lines.
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <vector>

#include "views/core/draw_output.h"
#include "views/core/view_mapping.h"
#include "views/qt_text_measurer.h"

namespace views {

QColor to_qcolor(uint32_t colorref);

class QtDrawOutput : public DrawOutput {
public:
    // Neither is owned; the mapping is read at every point, so a change of
    // scroll or scale takes effect at once.
    QtDrawOutput(QPainter& painter, const ViewMapping& map, int mode = kOutputScreen, bool printing = false);
    ~QtDrawOutput() override;

    void move_to(CPoint p) override;
    void line_to(CPoint p) override;
    void dotted_line_to(CPoint p) override;
    void polyline(const CPoint* points, size_t count) override;
    void polygon(const CPoint* points, size_t count) override;
    void fill_polygon(const CPoint* points, size_t count, uint32_t color, Brush brush) override;
    void circle(CPoint centre, int32_t radius) override;
    void arc(const CRect& box, CPoint start, CPoint end) override;
    bool is_printing() const override { return m_printing; }
    // Printing: the next page of the printer (or PDF writer) under the
    // painter; false on any other device or when the device refuses.
    bool new_page();
    const ViewMapping* mapping() const override { return &m_map; }
    void pixel_line(CPoint a, CPoint b) override;
    void fill_pixel_rect(const CRect& r, uint32_t color) override;
    void pixel_text(CPoint at, const std::string& text) override;
    void pixel_font_text(CPoint at, const std::string& text, const platform::LogFont& font) override;
    int dpi_x() const override { return m_measurer.dpi_x(); }
    int dpi_y() const override { return m_measurer.dpi_y(); }
    const TextMeasurer* measurer() const override { return &m_measurer; }

protected:
    void pen_changed() override;

private:
    QPoint map(CPoint p) const;
    // Puts the current pen on the painter if another one is there.
    void use_pen();
    // The points mapped into m_buffer, pixel repeats dropped. A fill and
    // the outline drawn over it map the same points once.
    const QPolygon& mapped(const CPoint* points, size_t count);

    QPainter& m_painter;
    const ViewMapping& m_map;
    bool m_printing;
    QPoint m_at;
    QPolygon m_buffer;  // reused: outlines are mapped into it without allocating
    Pen m_applied{-1, 0, 0};  // the current pen, as m_qpen holds it
    QPen m_qpen;
    bool m_pen_on_painter = false;  // false: the painter holds another pen
    bool m_fill_on_painter = false;  // the brush of the last fill is on the painter
    uint32_t m_fill_color = 0;
    Brush m_fill_brush = Brush::Solid;
    std::vector<CPoint> m_mapped_input;  // what m_buffer holds, compared by value
    ViewMapping m_mapped_with;
    QtTextMeasurer m_measurer;  // on the painter's device
    // The font of the last text, made again only when another one is asked for.
    platform::LogFont m_text_lf;
    QFont m_text_font;
    bool m_has_text_font = false;
};

}  // namespace views
