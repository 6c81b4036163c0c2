#include "geometry/arc.h"

#include <algorithm>
#include <cmath>

#include "geometry/rounding.h"
#include "geometry/segment.h"

namespace geometry {
namespace {

constexpr double kMinStep = 3.0 * kPi / 180.0;
constexpr double kTurnUsedByArcTest = 6.2832;

CPoint on_circle(double cx, double cy, double r, double angle) {
    return {RoundToInt(cx + r * std::cos(angle)), RoundToInt(cy + r * std::sin(angle))};
}

void add_distinct(CPointList& list, CPoint p) {
    if (list.IsEmpty() || list.GetTail() != p)
        list.AddTail(p);
}

}  // namespace

double circle_step(double radius, double tolerance) {
    radius = std::fabs(radius);
    const double c = std::clamp((radius - tolerance) / radius, -1.0, 1.0);
    const double step = 2 * std::acos(c);
    return std::isnan(step) || step < kMinStep ? kMinStep : step;
}

int CircleThrough3Points(CDblPoint a, CDblPoint b, CDblPoint c, double& cx, double& cy, double& radius) {
    if (a == b || b == c || a == c)
        return 0;
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (d == 0)
        return 0;
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    cx = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
    cy = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
    radius = std::hypot(a.x - cx, a.y - cy);
    if (!IsClockwiseArc(a, b, c, {cx, cy}))
        radius = -radius;
    return 1;
}

int IsClockwiseArc(CDblPoint start, CDblPoint middle, CDblPoint end, CDblPoint centre) {
    const double s = VectorAngle(centre, start);
    double m = VectorAngle(centre, middle) - s;
    double e = VectorAngle(centre, end) - s;
    if (m < 0)
        m += kTurnUsedByArcTest;
    if (e < 0)
        e += kTurnUsedByArcTest;
    return m >= e ? 1 : 0;
}

int ArcToPolyline(CPoint start, CPoint middle, CPoint end, CPointList& out, double tolerance) {
    double cx = 0, cy = 0, r = 0;
    if (!CircleThrough3Points(CDblPoint(start), CDblPoint(middle), CDblPoint(end), cx, cy, r))
        return 0;
    r = std::fabs(r);
    // Sweep measured with atan2 in the points' own frame, through the middle point.
    const double as = std::atan2(start.y - cy, start.x - cx);
    const auto ahead_of_start = [&](CPoint p) {
        double d = std::atan2(p.y - cy, p.x - cx) - as;
        while (d < 0)
            d += 2 * kPi;
        return d;
    };
    const double to_end = ahead_of_start(end);
    const double to_middle = ahead_of_start(middle);
    const double sweep = to_middle <= to_end ? to_end : -(2 * kPi - to_end);
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / circle_step(r, tolerance))));
    CPointList arc;
    arc.AddTail(start);
    for (int k = 1; k < n; ++k)
        add_distinct(arc, on_circle(cx, cy, r, as + sweep * k / n));
    add_distinct(arc, end);
    out = std::move(arc);
    return 1;
}

int CircleToPolyline(CPoint centre, CPoint start, CPointList& out, double tolerance) {
    const double r = std::hypot(double(start.x) - centre.x, double(start.y) - centre.y);
    if (r == 0)
        return 0;
    const double a0 = std::atan2(double(start.y) - centre.y, double(start.x) - centre.x);
    const int n = std::max(3, static_cast<int>(std::ceil(2 * kPi / circle_step(r, tolerance))));
    CPointList circle;
    circle.AddTail(start);
    for (int k = 1; k < n; ++k)
        add_distinct(circle, on_circle(centre.x, centre.y, r, a0 + 2 * kPi * k / n));
    if (circle.GetCount() > 1 && circle.GetTail() == start)
        circle.RemoveTail();
    out = std::move(circle);
    return 1;
}

}  // namespace geometry
