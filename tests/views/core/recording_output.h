#pragma once
// A DrawOutput that writes down what it is asked to draw, for tests of the
// drawing routines without a device.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "views/core/draw_output.h"
#include "views/core/view_mapping.h"

namespace view_test {

struct Op {
    enum Kind { Move, Line, Dotted, Dxf, Fill, JobPen, JobLine, PixelLine, PixelFill, Text,
                Circle, Arc, JobCircle, JobArc, DxfCircle, DxfArc,
                DeviceMove, DeviceLine, AddPoint, AddNotch, Flush } kind;
    CPoint a;
    CPoint b;
    views::Pen pen;
    uint32_t color = 0;
    views::Brush brush = views::Brush::Solid;
    int count = 0;  // points of a fill or job polyline, line type of a job pen
    std::string text;
    CRect box;  // of an arc; a circle's radius is in `count`
    double dash = 0.0;  // of a job pen
};

class RecordingOutput : public views::DrawOutput {
public:
    explicit RecordingOutput(int mode = views::kOutputScreen, bool printing = false)
        : DrawOutput(mode), m_printing(printing) {}

    void move_to(CPoint p) override { add(Op::Move, p, p); m_at = p; }
    void line_to(CPoint p) override { add(Op::Line, m_at, p); m_at = p; }
    void dotted_line_to(CPoint p) override { add(Op::Dotted, m_at, p); m_at = p; }
    void dxf_line(CPoint a, CPoint b) override { add(Op::Dxf, a, b); }
    void set_job_pen(int line_type, double, double dash) override {
        Op& op = add(Op::JobPen, {}, {});
        op.count = line_type;
        op.dash = dash;
    }
    void job_polyline(const CPoint* p, size_t n) override {
        add(Op::JobLine, n ? p[0] : CPoint(), n ? p[n - 1] : CPoint()).count = static_cast<int>(n);
    }
    void fill_polygon(const CPoint* p, size_t n, uint32_t color, views::Brush brush) override {
        Op& op = add(Op::Fill, p[0], p[0]);
        op.color = color;
        op.brush = brush;
        op.count = static_cast<int>(n);
    }
    void circle(CPoint c, int32_t r) override { add(Op::Circle, c, c).count = r; }
    void job_circle(CPoint c, int32_t r) override { add(Op::JobCircle, c, c).count = r; }
    void dxf_circle(CPoint c, int32_t r) override { add(Op::DxfCircle, c, c).count = r; }
    void arc(const CRect& box, CPoint s, CPoint e) override { add(Op::Arc, s, e).box = box; }
    void job_arc(const CRect& box, CPoint s, CPoint e) override { add(Op::JobArc, s, e).box = box; }
    void dxf_arc(const CRect& box, CPoint s, CPoint e) override { add(Op::DxfArc, s, e).box = box; }
    bool is_printing() const override { return m_printing; }
    const views::ViewMapping* mapping() const override { return &map; }
    void pixel_line(CPoint a, CPoint b) override { add(Op::PixelLine, a, b); }
    void fill_pixel_rect(const CRect& r, uint32_t color) override {
        add(Op::PixelFill, r.TopLeft(), r.BottomRight()).color = color;
    }
    void pixel_text(CPoint at, const std::string& text) override {
        Op& op = add(Op::Text, at, at);
        op.color = text_color();
        op.text = text;
    }

    // The job calls of the cut path and the marks (mode 1).
    void job_device_move(CPoint p) override { add(Op::DeviceMove, p, p); }
    void job_device_line(CPoint p) override { add(Op::DeviceLine, p, p); }
    void job_add_point(CPoint p, int kind, int, double) override { add(Op::AddPoint, p, p).count = kind; }
    void job_add_notch(int kind, const std::array<CPoint, 6>& p) override { add(Op::AddNotch, p[0], p[1]).count = kind; }
    void job_flush_piece() override { add(Op::Flush, {}, {}); }
    std::string job_type_name() const override { return type_name; }
    bool plots_element_marks() const override { return element_marks; }
    bool is_cutter() const override { return cutter; }

    std::vector<Op> of(Op::Kind kind) const {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.kind == kind)
                out.push_back(op);
        return out;
    }

    std::vector<Op> ops;
    views::ViewMapping map;
    bool element_marks = true;
    bool cutter = false;
    std::string type_name = "RECORDING";

private:
    Op& add(Op::Kind kind, CPoint a, CPoint b) {
        ops.push_back({kind, a, b, pen(), 0, views::Brush::Solid, 0, {}, {}, 0.0});
        return ops.back();
    }
    CPoint m_at;
    bool m_printing;
};

}  // namespace view_test
