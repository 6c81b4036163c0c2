#pragma once
// Where the marker and piece drawing goes. One routine draws a piece element
// for every output: it asks mode() which form the output wants (the screen
// draws notches into the outline, a DXF file gets one LINE per edge, a plot
// job gets whole polylines and its own pens) and sends marker coordinates
// (hundredths of a millimetre); the output maps them to its device.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "geometry/size.h"
#include "platform/log_font.h"

namespace views {

struct ViewMapping;
class TextMeasurer;

inline constexpr int kOutputScreen = 0;  // the marker view (screen, print preview or printer)
inline constexpr int kOutputPlot = 1;    // a plot or cut job
inline constexpr int kOutputDxf = 2;     // a DXF export
inline constexpr int kOutputBuffer = 3;  // the buffer marker view
// The view's device drawn directly: moves and lines only, without the
// current points of mode 0; arcs and point arrays draw nothing.
inline constexpr int kOutputDirect = 4;

// Pen styles as the device numbers them; a value above 4 draws nothing.
inline constexpr int kPenSolid = 0;
inline constexpr int kPenDash = 1;
inline constexpr int kPenDot = 2;
inline constexpr int kPenDashDot = 3;
inline constexpr int kPenDashDotDot = 4;

struct Pen {
    int style = kPenSolid;
    int width = 1;        // pixels
    uint32_t color = 0;   // 0x00BBGGRR
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class Brush { Solid, HatchForward, HatchBackward };

class DrawOutput {
public:
    explicit DrawOutput(int mode) : m_mode(mode) {}
    virtual ~DrawOutput() = default;
    DrawOutput(const DrawOutput&) = delete;
    DrawOutput& operator=(const DrawOutput&) = delete;

    int mode() const { return m_mode; }

    // Lines in marker coordinates with the current pen (modes 0, 1, 3).
    virtual void move_to(CPoint p) = 0;
    virtual void line_to(CPoint p) = 0;
    // A line with a dotted copy of the current pen.
    virtual void dotted_line_to(CPoint p) { line_to(p); }
    // A move to the first point and lines to the others; overridden where a
    // device draws a whole polyline faster.
    virtual void polyline(const CPoint* points, size_t count);
    // The same, closed back to the first point.
    virtual void polygon(const CPoint* points, size_t count);

    // Mode 2: one LINE entity.
    virtual void dxf_line(CPoint, CPoint) {}
    // Mode 1: the job's pen (line type 0 solid, 1-3 patterns; width and
    // pattern length in millimetres) and one job polyline.
    virtual void set_job_pen(int /*line_type*/, double /*width_mm*/, double /*dash_mm*/) {}
    virtual void job_polyline(const CPoint* points, size_t count) { polyline(points, count); }

    // Circles and elliptic arcs, in marker coordinates. An arc is given as
    // the rectangle of its ellipse and two points whose directions from the
    // centre start and end it, swept counter-clockwise on the screen.
    // Mode 0: drawn on the device; mode 1: the job's circle (radius 0 a dot)
    // and arc; mode 2: CIRCLE and ARC entities. The buffer view draws neither.
    virtual void circle(CPoint /*centre*/, int32_t /*radius*/) {}
    virtual void arc(const CRect& /*box*/, CPoint /*start*/, CPoint /*end*/) {}
    virtual void job_circle(CPoint /*centre*/, int32_t /*radius*/) {}
    virtual void job_arc(const CRect& /*box*/, CPoint /*start*/, CPoint /*end*/) {}
    virtual void dxf_circle(CPoint /*centre*/, int32_t /*radius*/) {}
    virtual void dxf_arc(const CRect& /*box*/, CPoint /*start*/, CPoint /*end*/) {}

    // Modes 0 and 3: the device's pen and text colour. Element lines take
    // the text colour as their colour, so the piece's colour set by the
    // dispatcher reaches every element.
    void set_pen(const Pen& pen) {
        m_pen = pen;
        pen_changed();
    }
    Pen pen() const { return m_pen; }
    void set_text_color(uint32_t color) { m_text_color = color; }
    uint32_t text_color() const { return m_text_color; }
    virtual void fill_polygon(const CPoint*, size_t, uint32_t /*color*/, Brush) {}
    virtual bool is_printing() const { return false; }

    // Screen outputs: the mapping of their pixels, and lines and fills given
    // in pixels for what the view places by pixel (the used-length line one
    // pixel right of the mapped length). Null and no-ops elsewhere.
    virtual const ViewMapping* mapping() const { return nullptr; }
    virtual void pixel_line(CPoint, CPoint) {}
    virtual void fill_pixel_rect(const CRect&, uint32_t /*color*/) {}
    // Pixel lines through the points, back to the first when closed.
    virtual void pixel_polyline(const CPoint* points, size_t count, bool closed);
    // One line of text in the text colour, its top-left corner at `at`.
    virtual void pixel_text(CPoint /*at*/, const std::string& /*text*/) {}

    // Texts (piece_texts.h). Modes 0 and 3: one line in the text colour with
    // the top-left of its cell at a pixel, in the font (height in pixels,
    // sign as LOGFONT), turned counter-clockwise about `at` by the font's
    // escapement (tenths of a degree). The resolution texts are sized for
    // (a printer's while printing).
    virtual void pixel_font_text(CPoint /*at*/, const std::string& /*text*/, const platform::LogFont& /*font*/) {}
    virtual int dpi_x() const { return 96; }
    // Measures on the output's own device; null: the caller's screen measurer.
    virtual const TextMeasurer* measurer() const { return nullptr; }
    virtual int dpi_y() const { return 96; }
    // Mode 1: the job's text font (height in plot units), a line of text at
    // a plot point through the job's text or the driver's own (cutters),
    // the extent of a stroke text at height h, and the view's conversion of
    // marker points to plot points with its plot scale.
    virtual void job_text_font(const platform::LogFont& /*font*/) {}
    virtual void job_text(CPoint /*plot*/, const std::string& /*text*/) {}
    virtual void job_driver_text(CPoint /*plot*/, const std::string& /*text*/) {}
    virtual CSize job_text_extent(const std::string& /*text*/, int /*h*/, int* lines) const {
        if (lines)
            *lines = 0;
        return {};
    }
    virtual CPoint marker_to_plot(CPoint marker) const { return marker; }
    virtual CRect marker_to_plot_rect(const CRect& marker) const { return marker; }
    virtual double units_per_mm() const { return 1.0; }
    virtual double plot_scale() const { return 1.0; }
    virtual bool is_cutter() const { return false; }
    // Mode 1: what the cutting path and the marks ask of the job besides
    // lines. Points here are plot points (marker_to_plot): moves and lines
    // of the knife, a marked point of a cutter (angle in degrees), a notch
    // of six points; the end of a piece's records; the job's device type
    // name; whether its driver plots the element marks of drill holes.
    virtual void job_device_move(CPoint /*plot*/) {}
    virtual void job_device_line(CPoint /*plot*/) {}
    virtual void job_add_point(CPoint /*plot*/, int /*kind*/, int /*subkind*/, double /*angle*/) {}
    virtual void job_add_notch(int /*kind*/, const std::array<CPoint, 6>& /*plot*/) {}
    virtual void job_flush_piece() {}
    virtual std::string job_type_name() const { return {}; }
    virtual bool plots_element_marks() const { return false; }
    // Mode 2: a text written with the DXF stroke font at a marker point, the
    // font's height in hundredths of a millimetre.
    virtual void dxf_text(CPoint /*at*/, const std::string& /*text*/, const platform::LogFont& /*font*/) {}

protected:
    virtual void pen_changed() {}

private:
    int m_mode;
    Pen m_pen;
    uint32_t m_text_color = 0;
};

}  // namespace views
