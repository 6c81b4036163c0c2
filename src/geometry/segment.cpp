#include "geometry/segment.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/exact.h"
#include "geometry/rounding.h"

namespace geometry {
namespace {

constexpr double kHalfPi = 1.570796326795;
constexpr double kTruncPi = 3.14159265359;
constexpr double kThreeHalfPi = 4.7123889803850005;
constexpr double kTruncTwoPi = 6.28318530718;

double dist(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

double dist(CPoint a, CPoint b) {
    return dist(double(b.x) - a.x, double(b.y) - a.y);
}

// Parameter of the foot of P on line A-B (A != B).
double foot_param(CPoint p, CPoint a, CPoint b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    return ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / (dx * dx + dy * dy);
}

CDblPoint foot(CPoint p, CPoint a, CPoint b) {
    const double t = foot_param(p, a, b);
    return {a.x + t * (double(b.x) - a.x), a.y + t * (double(b.y) - a.y)};
}

double angle_of(double dx, double dy) {
    if (dx == 0 && dy == 0)
        return 0;
    if (dx == 0)
        return dy > 0 ? kHalfPi : kThreeHalfPi;
    if (dy == 0)
        return dx > 0 ? 0 : kTruncPi;
    const double r = std::atan(dy / dx);
    if (dx < 0)
        return r + kTruncPi;
    return dy < 0 ? r + kTruncTwoPi : r;
}

// Does v run with the direction d (or is either zero)?
bool ahead(double v, double d) {
    return !((v > 0 && d < 0) || (v < 0 && d > 0));
}

bool line_crossing(CPoint a, CPoint b, CPoint c, CPoint d, CDblPoint& out) {
    const exact::Wide den = exact::cross_dir(a, b, c, d);
    if (den == 0 || a == b || c == d)
        return false;
    const exact::Wide num = exact::cross_dir(a, c, c, d);
    out = CDblPoint(exact::lerp(a.x, b.x, num, den), exact::lerp(a.y, b.y, num, den));
    return true;
}

}  // namespace

int Orientation(CPoint a, CPoint b, CPoint c) {
    return exact::sign(exact::cross(a, b, c));
}

int32_t PointDistRounded(CPoint p, CPoint q) {
    return round_half_away(dist(p, q));
}

CPoint MidPoint(CPoint a, CPoint b) {
    return {RoundToIntClamped((double(a.x) + b.x) / 2), RoundToIntClamped((double(a.y) + b.y) / 2)};
}

CPoint FootOfPerpendicular(CPoint p, CPoint a, CPoint b) {
    if (a == b)
        return {1, 1};
    const CDblPoint f = foot(p, a, b);
    return {RoundToInt(f.x), RoundToInt(f.y)};
}

double ParamOnSegment(CPoint p, CPoint a, CPoint b) {
    if (a == b)
        return 0;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    if (std::fabs(dy) > std::fabs(dx))
        return (double(p.y) - a.y) / dy;
    return (double(p.x) - a.x) / dx;
}

void PointAtDistOnSegment(CPoint from, CPoint towards, double d, CPoint& out) {
    if (from == towards) {
        out = towards;
        return;
    }
    const double dx = double(towards.x) - from.x, dy = double(towards.y) - from.y;
    const double k = d / dist(dx, dy);
    out = CPoint(RoundToInt(from.x + dx * k), RoundToInt(from.y + dy * k));
}

CPoint PointTowardsClamped(CPoint from, CPoint towards, double d) {
    if (from == towards)
        return from;
    const double dx = double(towards.x) - from.x, dy = double(towards.y) - from.y;
    const double k = d / dist(dx, dy);
    return {RoundToIntClamped(from.x + dx * k), RoundToIntClamped(from.y + dy * k)};
}

bool LineCrossingPoint(CPoint a, CPoint b, CPoint c, CPoint d, CPoint& out) {
    CDblPoint x;
    if (!line_crossing(a, b, c, d, x))
        return false;
    out = CPoint(RoundToIntClamped(x.x), RoundToIntClamped(x.y));
    return true;
}

int IntersectRays(CPoint t, CPoint e1, CPoint h, CPoint e2, CPoint& out) {
    CDblPoint x;
    if (!line_crossing(t, e1, h, e2, x))
        return 0;
    if (!ahead(x.x - t.x, double(e1.x) - t.x) || !ahead(x.y - t.y, double(e1.y) - t.y) ||
        !ahead(x.x - h.x, double(e2.x) - h.x) || !ahead(x.y - h.y, double(e2.y) - h.y))
        return 0;
    out = CPoint(RoundToIntClamped(x.x), RoundToIntClamped(x.y));
    return 1;
}

bool SegmentsNearlyParallel(CPoint a, CPoint b, CPoint c, CPoint d) {
    return a == b || c == d || exact::cross_dir(a, b, c, d) == 0;
}

double LineAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return angle_of(double(x2) - x1, double(y2) - y1);
}

double VectorAngle(CDblPoint a, CDblPoint b) {
    return angle_of(b.x - a.x, b.y - a.y);
}

double AngleBetweenLines(CPoint a1, CPoint a2, CPoint b1, CPoint b2) {
    double r = LineAngle(b1.x, b1.y, b2.x, b2.y) - LineAngle(a1.x, a1.y, a2.x, a2.y);
    if (r < 0)
        r += 2 * kPi;
    if (r >= 2 * kPi)
        r -= 2 * kPi;
    return r;
}

double DistPointToLine(CPoint p, CPoint p1, CPoint p2) {
    const double a = double(p2.y) - p1.y;
    const double b = double(p1.x) - p2.x;
    const double c = -(p1.x * a) - p1.y * b;
    const double n = a * a + b * b;
    if (!(n > std::numeric_limits<double>::min()))
        return 0;
    return std::fabs(a * p.x + b * p.y + c) / std::sqrt(n);
}

double PointSegmentDistance(CPoint p, CPoint p1, CPoint p2) {
    if (p1 == p2)
        return dist(p, p1);
    const CDblPoint f = foot(p, p1, p2);
    const CPoint fr(RoundToIntClamped(f.x), RoundToIntClamped(f.y));
    if (exact::between(fr.x, p1.x, p2.x) && exact::between(fr.y, p1.y, p2.y))
        return DistPointToLine(p, p1, p2);
    return std::min(dist(p, p1), dist(p, p2));
}

CDblPoint nearest_point_on_segment(CPoint p, CPoint a, CPoint b, double& distance) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 == 0 ? 0 : std::clamp(((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2, 0.0, 1.0);
    const CDblPoint f(a.x + t * dx, a.y + t * dy);
    distance = std::hypot(f.x - p.x, f.y - p.y);
    return f;
}

CPoint MirrorPointInLine(CPoint p, CPoint p1, CPoint p2) {
    if (p1 == p2)
        return {RoundToIntClamped(2.0 * p1.x - p.x), RoundToIntClamped(2.0 * p1.y - p.y)};
    const CDblPoint f = foot(p, p1, p2);
    return {RoundToIntClamped(2.0 * RoundToIntClamped(f.x) - p.x), RoundToIntClamped(2.0 * RoundToIntClamped(f.y) - p.y)};
}

void RotatePoint(CPoint& point, CPoint centre, double sine, double cosine) {
    const double dx = double(point.x) - centre.x, dy = double(point.y) - centre.y;
    point = CPoint(RoundToIntClamped(centre.x + dx * cosine - dy * sine),
                   RoundToIntClamped(centre.y + dy * cosine + dx * sine));
}

int SegmentCircleCrossing(CPoint q, CPoint r, CPoint centre, double radius, CPoint& first, CPoint& second) {
    const double dx = double(r.x) - q.x, dy = double(r.y) - q.y;
    const double fx = double(q.x) - centre.x, fy = double(q.y) - centre.y;
    const double a = dx * dx + dy * dy;
    const double b = 2 * (fx * dx + fy * dy);
    const double c = fx * fx + fy * fy - radius * radius;
    if (a == 0)
        return 0;
    const double disc = b * b - 4 * a * c;
    if (disc < 0)
        return 0;
    const double root = std::sqrt(disc);
    const double ts[2] = {(-b - root) / (2 * a), (-b + root) / (2 * a)};
    int n = 0;
    for (int i = 0; i < (disc == 0 ? 1 : 2); ++i) {
        const double t = ts[i];
        if (t < 0 || t > 1)
            continue;
        const CPoint p(RoundToIntClamped(q.x + t * dx), RoundToIntClamped(q.y + t * dy));
        (n == 0 ? first : second) = p;
        ++n;
    }
    return n;
}

}  // namespace geometry
