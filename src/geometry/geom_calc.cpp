#include "geometry/geom_calc.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <tuple>

#include "geometry/exact.h"

namespace {

using geometry::exact::cross;
using geometry::exact::cross_dir;
using geometry::exact::on_segment;
using geometry::exact::unit_fraction;
using geometry::exact::Wide;

bool dbl_between(double v, double a, double b) {
    return a <= b ? (a <= v && v <= b) : (b <= v && v <= a);
}

}  // namespace

int CGeomCalc::IntersectSegments(CPoint a, CPoint b, CPoint c, CPoint d, CDblPoint& out) {
    const Wide den = cross_dir(a, b, c, d);
    if (den != 0) {
        // a + t (b - a) = c + u (d - c)
        const Wide t_num = cross_dir(a, c, c, d);
        const Wide u_num = cross_dir(a, c, a, b);
        out = CDblPoint(geometry::exact::lerp(a.x, b.x, t_num, den), geometry::exact::lerp(a.y, b.y, t_num, den));
        return unit_fraction(t_num, den) && unit_fraction(u_num, den) ? kCrossInside : kCrossOutside;
    }
    const bool a_point = a == b;
    const bool c_point = c == d;
    if (a_point && c_point) {
        if (a == c) {
            out = CDblPoint(a);
            return kCollinearTouch;
        }
        return kCollinearApart;
    }
    // Parallel directions (or one zero-length segment): collinear when every
    // point lies on the line of the longer one.
    const bool collinear = a_point ? cross(c, d, a) == 0 : (cross(a, b, c) == 0 && cross(a, b, d) == 0);
    if (!collinear)
        return kParallel;
    for (const auto& [p, s0, s1] : {std::tuple{a, c, d}, std::tuple{b, c, d}, std::tuple{c, a, b}, std::tuple{d, a, b}}) {
        if (on_segment(p, s0, s1)) {
            out = CDblPoint(p);
            return kCollinearTouch;
        }
    }
    return kCollinearApart;
}

int CGeomCalc::IntersectLines(CDblPoint a, CDblPoint b, CDblPoint c, CDblPoint d, CDblPoint& out) {
    const double rx = b.x - a.x, ry = b.y - a.y;
    const double sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    if (den != 0) {
        const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
        const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
        out = CDblPoint(a.x + t * rx, a.y + t * ry);
        return t >= 0 && t <= 1 && u >= 0 && u <= 1 ? kCrossInside : kCrossOutside;
    }
    const bool a_point = a == b;
    const bool c_point = c == d;
    if (a_point && c_point) {
        if (a == c) {
            out = a;
            return kCollinearTouch;
        }
        return kCollinearApart;
    }
    const auto on_line = [](CDblPoint p, CDblPoint s0, CDblPoint s1) {
        return (s1.x - s0.x) * (p.y - s0.y) - (s1.y - s0.y) * (p.x - s0.x) == 0;
    };
    const bool collinear = a_point ? on_line(a, c, d) : (on_line(c, a, b) && on_line(d, a, b));
    if (!collinear)
        return kParallel;
    for (const auto& [p, s0, s1] : {std::tuple{a, c, d}, std::tuple{b, c, d}, std::tuple{c, a, b}, std::tuple{d, a, b}}) {
        if (dbl_between(p.x, s0.x, s1.x) && dbl_between(p.y, s0.y, s1.y)) {
            out = p;
            return kCollinearTouch;
        }
    }
    return kCollinearApart;
}

bool CGeomCalc::PtOnSegment(CPoint p, CPoint a, CPoint b) {
    if (a == b)
        return p == a;
    if (cross(a, b, p) != 0)
        return false;
    const int64_t ex = std::llabs(geometry::exact::diff(b.x, a.x));
    const int64_t ey = std::llabs(geometry::exact::diff(b.y, a.y));
    return ex > ey ? geometry::exact::between(p.x, a.x, b.x) : geometry::exact::between(p.y, a.y, b.y);
}

namespace geometry {

bool PtOnDblSegment(CDblPoint p, CDblPoint a, CDblPoint b) {
    if (a == b)
        return p == a;
    const double c = (a.x - p.x) * (b.y - p.y) - (a.y - p.y) * (b.x - p.x);
    if (std::trunc(c) != 0)
        return false;
    return std::fabs(b.x - a.x) > std::fabs(b.y - a.y) ? dbl_between(p.x, a.x, b.x) : dbl_between(p.y, a.y, b.y);
}

}  // namespace geometry
