#include "output/shape_glyph.h"

#include <algorithm>
#include <cmath>

#include "output/plot_driver.h"

namespace output {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kDeg = kPi / 180;

int R(double v) { return CPlotDriver::RoundToIntSat(v); }

// Font positions of a hostile program stay well inside the int range.
int sat(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30)); }

class Interpreter {
public:
    Interpreter(const GlyphFrame& f, const uint8_t* bytes, int length, bool thai, PenPath& out)
        : m_f(f), m_bytes(bytes), m_length(length), m_thai(thai), m_out(out), m_x(f.start_x) {}

    void run() {
        if (m_length <= 0)
            return;
        const CPoint s = to_plot(m_x, m_y);
        m_out.MoveTo(s.x, s.y);
        while (m_p < m_length) {
            const int code = m_bytes[m_p++];
            if (!step(code))
                return;  // operands beyond the glyph end it
        }
    }

private:
    CPoint to_plot(double u, double v) const {
        return GlyphPoint(u, v, m_f.cell, m_f.x0, m_f.y0, m_f.sin_t, m_f.cos_t, m_f.k);
    }
    bool have(int n) const { return m_length - m_p >= n; }
    int u8() { return m_bytes[m_p++]; }
    int s8() { return static_cast<int8_t>(m_bytes[m_p++]); }

    void output_point() {
        const CPoint p = to_plot(m_x, m_y);
        if (m_pen_up)
            m_out.MoveTo(p.x, p.y);
        else
            m_out.LineTo(p.x, p.y);
    }
    // The arc from `a` to `b` counter-clockwise on the font grid, which is
    // the job's decreasing-angle sense once GlyphPoint has turned y over.
    void arc(double cx, double cy, double r, CPoint a, CPoint b) {
        const CPoint c = to_plot(cx, cy);
        const int pr = R(r / m_f.k);
        const CPoint pa = to_plot(a.x, a.y);
        const CPoint pb = to_plot(b.x, b.y);
        m_out.Arc(c.x - pr, c.y - pr, c.x + pr, c.y + pr, pa, pb);
    }
    void end_arc_at(CPoint e) {
        m_x = e.x;
        m_y = e.y;
        const CPoint p = to_plot(m_x, m_y);
        m_out.MoveTo(p.x, p.y);
    }
    // An arc of radius r round (cx, cy) from angle a0 to a1 (degrees).
    void angle_arc(double r, double cx, double cy, double a0, double a1, bool clockwise) {
        const CPoint c(R(cx), R(cy));
        const CPoint p0(sat(int64_t{c.x} + R(r * std::cos(a0 * kDeg))), sat(int64_t{c.y} + R(r * std::sin(a0 * kDeg))));
        const CPoint p1(sat(int64_t{c.x} + R(r * std::cos(a1 * kDeg))), sat(int64_t{c.y} + R(r * std::sin(a1 * kDeg))));
        if (clockwise)
            arc(c.x, c.y, r, p1, p0);
        else
            arc(c.x, c.y, r, p0, p1);
        end_arc_at(p1);
    }
    void octant_arc(int radius, int octant) {
        const double r = double(m_f.m) * radius;
        const bool cw = (octant & 0x80) != 0;
        const int S = (octant >> 4) & 7;
        const int C = octant & 7;
        const double a0 = 45.0 * S;
        const double a1 = cw ? a0 - 45.0 * C : a0 + 45.0 * C;
        const double cx = m_x - R(r * std::cos(a0 * kDeg));
        const double cy = m_y - R(r * std::sin(a0 * kDeg));
        angle_arc(r, cx, cy, a0, a1, cw);
    }
    // The start offset moves the start angle; the pen lies on the circle at
    // that angle, which fixes the centre as for the octant arc. The end lies
    // C octants on from the start octant and the end offset goes on from
    // there in the arc's own sense.
    void fractional_arc(int start_offset, int end_offset, int radius, int octant) {
        const double r = double(m_f.m) * radius;
        const bool cw = (octant & 0x80) != 0;
        const int S = (octant >> 4) & 7;
        const int C = octant & 7;
        const double a0 = 45.0 * S + 45.0 * start_offset / 256;
        const double sign = cw ? -1.0 : 1.0;
        const double a1 = 45.0 * S + sign * (45.0 * C + 45.0 * end_offset / 256);
        const double cx = m_x - R(r * std::cos(a0 * kDeg));
        const double cy = m_y - R(r * std::sin(a0 * kDeg));
        angle_arc(r, cx, cy, a0, a1, cw);
    }
    void bulge_step(int dx, int dy, int bulge) {
        const double Dx = double(m_f.m) * dx;
        const double Dy = double(m_f.m) * dy;
        if (Dx == 0 && Dy == 0)
            return;
        if (bulge == 0) {
            m_x = sat(int64_t{m_x} + R(Dx));
            m_y = sat(int64_t{m_y} + R(Dy));
            output_point();
            return;
        }
        const double Lc = std::hypot(Dx, Dy);
        const double s = std::abs(bulge) * Lc / 127 / 2;
        const double nx = bulge > 0 ? Dy / Lc : -Dy / Lc;
        const double ny = bulge > 0 ? -Dx / Lc : Dx / Lc;
        double cx = 0, cy = 0, radius = 0;
        const CPoint end(sat(int64_t{m_x} + R(Dx)), sat(int64_t{m_y} + R(Dy)));
        if (CircleThroughPoints(0, 0, Dx / 2 + s * nx, Dy / 2 + s * ny, Dx, Dy, &cx, &cy, &radius)) {
            const double ccx = m_x + R(cx);
            const double ccy = m_y + R(cy);
            const CPoint pen(m_x, m_y);
            if (bulge > 0)
                arc(ccx, ccy, radius, pen, end);
            else
                arc(ccx, ccy, radius, end, pen);
        }
        end_arc_at(end);
    }

    bool step(int code) {
        const bool skip = m_vertical_only;
        switch (code) {
        case 0:
            return true;
        case 1:
            m_pen_up = false;
            return true;
        case 2:
            m_pen_up = true;
            return true;
        case 3:
        case 4:
            if (!have(1))
                return false;
            ++m_p;
            m_vertical_only = false;
            return true;
        case 5:
        case 6:
            if (!m_thai)
                m_pen_up = true;
            return true;
        case 7:
            if (m_thai)
                return true;
            if (!have(1))
                return false;
            ++m_p;
            m_pen_up = true;
            return true;
        case 8: {
            if (!have(2))
                return false;
            const int dx = s8();
            const int dy = s8();
            if (!skip) {
                m_x = sat(int64_t{m_x} + int64_t{m_f.m} * dx);
                m_y = sat(int64_t{m_y} + int64_t{m_f.m} * dy);
                output_point();
            }
            break;
        }
        case 9:
            for (;;) {
                if (!have(2))
                    return false;
                const int dx = s8();
                const int dy = s8();
                if (dx == 0 && dy == 0)
                    break;
                if (!skip) {
                    m_x = sat(int64_t{m_x} + int64_t{m_f.m} * dx);
                    m_y = sat(int64_t{m_y} + int64_t{m_f.m} * dy);
                    output_point();
                }
            }
            break;
        case 10: {
            if (!have(2))
                return false;
            const int radius = u8();
            const int octant = u8();
            if (!skip)
                octant_arc(radius, octant);
            break;
        }
        case 11: {
            if (!have(5))
                return false;
            const int so = u8();
            const int eo = u8();
            const int hi = u8();
            const int lo = u8();
            const int octant = u8();
            if (!skip)
                fractional_arc(so, eo, hi * 256 + lo, octant);
            break;
        }
        case 12: {
            if (!have(3))
                return false;
            const int dx = s8();
            const int dy = s8();
            const int b = s8();
            if (!skip)
                bulge_step(dx, dy, b);
            break;
        }
        case 13:
            if (m_thai)
                return true;
            if (skip) {
                if (!have(3))
                    return false;
                m_p += 3;
                break;
            }
            for (;;) {
                if (!have(2))
                    return false;
                const int dx = s8();
                const int dy = s8();
                if (dx == 0 && dy == 0)
                    break;
                if (!have(1))
                    return false;
                bulge_step(dx, dy, s8());
            }
            break;
        case 14:
            m_vertical_only = true;
            return true;
        default: {
            const int L = static_cast<int>((int64_t{code >> 4} * m_f.m) & 0xFFFF);
            if (!skip) {
                const CPoint e = ShapeDirection(code & 15, L, m_x, m_y);
                m_x = sat(e.x);
                m_y = sat(e.y);
                output_point();
            }
            break;
        }
        }
        m_vertical_only = false;
        return true;
    }

    const GlyphFrame& m_f;
    const uint8_t* m_bytes;
    int m_length;
    bool m_thai;
    PenPath& m_out;
    int m_p = 0;
    int m_x = 0;
    int m_y = 0;
    bool m_pen_up = false;
    bool m_vertical_only = false;
};

}  // namespace

CPoint GlyphPoint(double u, double v, int H, int x0, int y0, double sin_t, double cos_t, double k) {
    const double w = v - H;
    // Summed in double so that a far point saturates rather than wraps.
    return {R(x0 + double(R((u * cos_t - w * sin_t) / k))), R(y0 - double(R((u * sin_t + w * cos_t) / k)))};
}

CPoint ShapeDirection(int d, int L, int x, int y) {
    const int h = L / 2;
    static constexpr int kDir[16][2] = {{2, 0},  {2, 1},   {2, 2},   {1, 2},  {0, 2},  {-1, 2}, {-2, 2}, {-2, 1},
                                        {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {2, -1}};
    auto part = [&](int f) { return f == 2 ? L : f == -2 ? -L : f == 1 ? h : f == -1 ? -h : 0; };
    const auto& dir = kDir[d & 15];
    return {x + part(dir[0]), y + part(dir[1])};
}

int CircleThroughPoints(double ax, double ay, double bx, double by, double cx, double cy, double* centre_x,
                        double* centre_y, double* radius) {
    if ((ax == bx && ay == by) || (bx == cx && by == cy) || (ax == cx && ay == cy))
        return 0;
    // Bisector of a-b: (b - a) . p = (|b|^2 - |a|^2) / 2; likewise for b-c.
    const double a1 = bx - ax, b1 = by - ay, c1 = (bx * bx + by * by - ax * ax - ay * ay) / 2;
    const double a2 = cx - bx, b2 = cy - by, c2 = (cx * cx + cy * cy - bx * bx - by * by) / 2;
    const double det = a1 * b2 - a2 * b1;
    if (1.0 + std::fabs(det) == 1.0)
        return 0;
    *centre_x = (c1 * b2 - c2 * b1) / det;
    *centre_y = (a1 * c2 - a2 * c1) / det;
    *radius = std::hypot(ax - *centre_x, ay - *centre_y);
    return 1;
}

void DrawShapeGlyph(const GlyphFrame& frame, const uint8_t* bytes, int length, bool thai, PenPath& out) {
    Interpreter(frame, bytes, std::min(length, 65535), thai, out).run();
}

}  // namespace output
