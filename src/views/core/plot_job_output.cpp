#include "views/core/plot_job_output.h"

#include <vector>

#include "geometry/rounding.h"
#include "output/plot_job.h"

namespace views {

namespace {

using geometry::RoundToInt;

double shrink_factor(double units_per_mm, double shrink) { return units_per_mm / (1.0 - shrink / 100.0); }

}  // namespace

CPoint PlotMapping::MarkerToPlotPoint(CPoint m) const {
    const double fx = shrink_factor(units_per_mm, shrink_x);
    const double fy = shrink_factor(units_per_mm, shrink_y);
    return {RoundToInt((m.x / 100.0 + 0.1) * m_dPlotScale * fx) + m_nPlotOffsetX,
            RoundToInt((m.y / 100.0 + 0.1) * m_dPlotScale * fy)};
}

CRect PlotMapping::MarkerToPlotRect(const CRect& m) const {
    const CPoint a = MarkerToPlotPoint({m.left, m.top});
    const CPoint b = MarkerToPlotPoint({m.right, m.bottom});
    return {a.x, a.y, b.x, b.y};
}

int32_t PlotMapping::MarkerToPlotLength(int32_t length) const {
    return RoundToInt(length / 100.0 * m_dPlotScale * shrink_factor(units_per_mm, shrink_x));
}

PlotJobOutput::PlotJobOutput(CPlotJob& job, const PlotMapping& mapping, int32_t dash_length)
    : DrawOutput(kOutputPlot), m_map(mapping), m_dash_length(dash_length), m_job(job) {}

int PlotJobOutput::job_pen() const {
    const int pen = m_job.GetRequestedPen();
    return pen < 1 ? 1 : pen;
}

void PlotJobOutput::move_to(CPoint p) {
    const CPoint q = m_map.MarkerToPlotPoint(p);
    m_job.MoveTo(q.x, q.y);
}

void PlotJobOutput::line_to(CPoint p) {
    const CPoint q = m_map.MarkerToPlotPoint(p);
    m_job.LineTo(q.x, q.y);
}

void PlotJobOutput::dotted_line_to(CPoint p) {
    // Whatever the pen's style was, it is the standard solid one afterwards.
    const int pen = job_pen();
    m_job.SetPenStyle(pen, 1, 0.35, m_dash_length / 100.0);
    line_to(p);
    m_job.SetPenStyle(pen, 0, 0.35, 3.0);
}

void PlotJobOutput::polyline(const CPoint* points, size_t count) { job_polyline(points, count); }

void PlotJobOutput::set_job_pen(int line_type, double width_mm, double dash_mm) {
    m_job.SetPenStyle(job_pen(), line_type, width_mm, dash_mm);
}

void PlotJobOutput::job_polyline(const CPoint* points, size_t count) {
    if (count == 0)
        return;
    std::vector<CPoint> plot(count);
    for (size_t i = 0; i < count; ++i)
        plot[i] = m_map.MarkerToPlotPoint(points[i]);
    m_job.Polyline(plot.data(), static_cast<int>(plot.size()));
}

void PlotJobOutput::job_circle(CPoint centre, int32_t radius) {
    const CPoint c = m_map.MarkerToPlotPoint(centre);
    m_job.Circle(c.x, c.y, m_map.MarkerToPlotLength(radius));
}

void PlotJobOutput::job_arc(const CRect& box, CPoint start, CPoint end) {
    const CRect r = m_map.MarkerToPlotRect(box);
    m_job.Arc(r.left, r.top, r.right, r.bottom, m_map.MarkerToPlotPoint(start), m_map.MarkerToPlotPoint(end));
}

void PlotJobOutput::job_text_font(const platform::LogFont& font) { m_job.SetTextFont(font); }

void PlotJobOutput::job_text(CPoint plot, const std::string& text) { m_job.Text(plot, text); }

void PlotJobOutput::job_driver_text(CPoint plot, const std::string& text) {
    m_job.AddPieceText(plot.x, plot.y, text);
}

CSize PlotJobOutput::job_text_extent(const std::string& text, int h, int* lines) const {
    return m_job.GetTextExtent(m_job.ToFontBytes(text), h, lines);
}

bool PlotJobOutput::is_cutter() const { return m_job.IsCutter() != 0; }

void PlotJobOutput::job_device_move(CPoint plot) { m_job.MoveTo(plot.x, plot.y); }

void PlotJobOutput::job_device_line(CPoint plot) { m_job.LineTo(plot.x, plot.y); }

void PlotJobOutput::job_add_point(CPoint plot, int kind, int subkind, double angle) {
    m_job.AddPoint(plot.x, plot.y, kind, subkind, angle);
}

void PlotJobOutput::job_add_notch(int kind, const std::array<CPoint, 6>& plot) { m_job.AddNotch(kind, plot); }

void PlotJobOutput::job_flush_piece() { m_job.FlushPiece(); }

std::string PlotJobOutput::job_type_name() const { return m_job.GetTypeName(); }

bool PlotJobOutput::plots_element_marks() const { return m_job.PlotsElementMarks() != 0; }

}  // namespace views
