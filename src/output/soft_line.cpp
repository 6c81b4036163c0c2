#include "output/soft_line.h"

#include <cfloat>
#include <cmath>

#include "output/plot_driver.h"

namespace output {

namespace {

int R(double v) { return CPlotDriver::RoundToIntSat(v); }

double seg_length(CPoint a, CPoint b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

void draw_element(const std::vector<CPoint>& list, double length, int mode, PenPath& out) {
    if (mode == 1) {
        out.MoveTo(list[0].x, list[0].y);
        for (size_t k = 1; k < list.size(); ++k)
            out.LineTo(list[k].x, list[k].y);
        return;
    }
    const double r = length / 2;
    CPoint c;
    PointAlongList(list, 0, r, &c);
    const double s = std::sin(0.78539815);
    const double k = std::cos(0.78539815);
    out.MoveTo(c.x + R(r), c.y);
    out.LineTo(c.x + R(r * k), c.y - R(r * s));
    out.LineTo(c.x, c.y - R(r));
    out.LineTo(c.x - R(r * k), c.y - R(r * s));
    out.LineTo(c.x - R(r), c.y);
    out.LineTo(c.x - R(r * k), c.y + R(r * s));
    out.LineTo(c.x, c.y + R(r));
    out.LineTo(c.x + R(r * k), c.y + R(r * s));
    out.LineTo(c.x + R(r), c.y);
}

}  // namespace

SoftLinePattern soft_line_pattern(int line_type, double u, double soft_dash, double soft_gap, double dash_length) {
    SoftLinePattern p;
    if (line_type == 1) {
        p.element = {u * soft_dash, u * soft_gap, 0, 0};
        return p;
    }
    double period = u * dash_length;
    if (line_type == 3) {
        // The dash length (millimetres) is compared with u (units) as the
        // stored plots were made; a short dash gives the one-millimetre period.
        if (dash_length < u)
            period = u;
        else if (dash_length < 0.5)
            period = 0.5 * u;
        p.element = {0.7 * period, 0.1 * period, 0.1 * period, 0.1 * period};
        return p;
    }
    p.element = {0.5 * period, 0.5 * period, 0, 0};
    return p;
}

int PointAlongList(const std::vector<CPoint>& list, size_t start, double distance, CPoint* out) {
    if (list.size() < 2 || start >= list.size())
        return 0;
    if (std::fabs(distance) <= DBL_MIN) {
        *out = list[start];
        return 1;
    }
    const bool forward = distance >= 0;
    const double want = std::fabs(distance);
    double sum = 0;
    size_t i = start;
    while (forward ? i + 1 < list.size() : i > 0) {
        const size_t j = forward ? i + 1 : i - 1;
        const double L = seg_length(list[i], list[j]);
        sum += L;
        if (sum >= want) {
            const double back = sum - want;
            const double dx = double(list[i].x) - list[j].x;
            const double dy = double(list[i].y) - list[j].y;
            *out = L > 0 ? CPoint(list[j].x + R(dx / L * back), list[j].y + R(dy / L * back)) : list[j];
            return 1;
        }
        i = j;
    }
    *out = list[i];
    return 0;
}

void SoftLinePolyline(const CPoint* points, int count, const SoftLinePattern& pattern, int mode, PenPath& out) {
    if (count < 2 || (count == 2 && points[0] == points[1]))
        return;
    const auto& e = pattern.element;
    if (e[0] + e[1] + e[2] + e[3] < 2) {
        // No pattern (a dash length of 0): the line is drawn whole rather than lost.
        out.MoveTo(points[0].x, points[0].y);
        for (int k = 1; k < count; ++k)
            out.LineTo(points[k].x, points[k].y);
        return;
    }
    int element = 0;
    double length = pattern.element[0];
    double a = 0;
    double L = 0;
    std::vector<CPoint> list{points[0]};
    int i = 0;
    auto append = [&](CPoint p) {
        if (list.back() != p)
            list.push_back(p);
    };
    auto drawable = [&] { return (element == 0 || element == 2) && R(length) > 1 && list.size() > 1; };
    bool drawn = false;
    int idle = 0;  // elements in a row that took nothing of the polyline
    while (i < count) {
        const int i_before = i;
        const double a_before = a;
        drawn = false;
        while (a < length && i < count) {
            append(points[i]);
            ++i;
            if (i < count) {
                L = seg_length(points[i - 1], points[i]);
                a += L;
                if (a <= length)
                    append(points[i]);
            }
        }
        const bool complete = a + 0.5 >= length;
        if (a >= length && R(L) > 0) {
            const double dx = double(points[i - 1].x) - points[i].x;
            const double dy = double(points[i - 1].y) - points[i].y;
            append(CPoint(points[i].x + R(dx / L * (a - length)), points[i].y + R(dy / L * (a - length))));
            a -= length;
        }
        if (complete && drawable()) {
            draw_element(list, length, mode, out);
            drawn = true;
        }
        if (i >= count)
            break;
        // A segment shorter than half a unit never splits; past it rather than cycle.
        idle = i == i_before && a == a_before ? idle + 1 : 0;
        if (idle > 4) {
            a = 0;
            idle = 0;
        }
        element = (element + 1) % 4;
        length = pattern.element[element];
        list.erase(list.begin(), list.end() - 1);
    }
    if (mode == 1 && !drawn && drawable())
        draw_element(list, length, mode, out);
}

}  // namespace output
