#pragma once
// A plot or cut job as the drawing output of mode 1: the piece and mark
// routines hand it marker coordinates, which it maps to the job's device
// units with the plot scale, the x offset of the run and the fabric's
// shrinkage, and passes on to the job.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "views/core/draw_output.h"

class CPlotJob;

namespace views {

// Marker coordinates (hundredths of a millimetre) to plot units: a tenth of
// a millimetre is added on both axes before scaling, so nothing lands on the
// paper's very edge; the fabric's shrinkage lengthens what is plotted.
struct PlotMapping {
    double units_per_mm = 40.0;   // the job's device units a millimetre
    double m_dPlotScale = 1.0;    // 1.0 real size
    int m_nPlotOffsetX = 0;       // device units added to every x
    double shrink_x = 0.0;        // percent
    double shrink_y = 0.0;

    CPoint MarkerToPlotPoint(CPoint marker) const;
    // Corner by corner, not normalised.
    CRect MarkerToPlotRect(const CRect& marker) const;
    // A length along x (a circle's radius), without the offset and the tenth.
    int32_t MarkerToPlotLength(int32_t length) const;
};

class PlotJobOutput : public DrawOutput {
public:
    // The job is not owned. `dash_length` is "DashLength" (hundredths of a
    // millimetre), the pattern of dotted lines.
    PlotJobOutput(CPlotJob& job, const PlotMapping& mapping, int32_t dash_length = 300);

    PlotMapping m_map;
    int32_t m_dash_length;

    void move_to(CPoint p) override;
    void line_to(CPoint p) override;
    void dotted_line_to(CPoint p) override;
    void polyline(const CPoint* points, size_t count) override;
    void set_job_pen(int line_type, double width_mm, double dash_mm) override;
    void job_polyline(const CPoint* points, size_t count) override;
    void job_circle(CPoint centre, int32_t radius) override;
    void job_arc(const CRect& box, CPoint start, CPoint end) override;

    void job_text_font(const platform::LogFont& font) override;
    void job_text(CPoint plot, const std::string& text) override;
    void job_driver_text(CPoint plot, const std::string& text) override;
    CSize job_text_extent(const std::string& text, int h, int* lines) const override;
    CPoint marker_to_plot(CPoint marker) const override { return m_map.MarkerToPlotPoint(marker); }
    CRect marker_to_plot_rect(const CRect& marker) const override { return m_map.MarkerToPlotRect(marker); }
    double units_per_mm() const override { return m_map.units_per_mm; }
    double plot_scale() const override { return m_map.m_dPlotScale; }
    bool is_cutter() const override;

    void job_device_move(CPoint plot) override;
    void job_device_line(CPoint plot) override;
    void job_add_point(CPoint plot, int kind, int subkind, double angle) override;
    void job_add_notch(int kind, const std::array<CPoint, 6>& plot) override;
    void job_flush_piece() override;
    std::string job_type_name() const override;
    bool plots_element_marks() const override;

private:
    // The pen the job draws with now; pen 1 before any was chosen.
    int job_pen() const;

    CPlotJob& m_job;
};

}  // namespace views
