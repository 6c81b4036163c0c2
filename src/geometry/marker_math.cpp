#include "geometry/marker_math.h"

#include <algorithm>
#include <cmath>

#include "geometry/polygon.h"
#include "geometry/rounding.h"

namespace geometry {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kThreeHalfPi = 4.71238898038469;
constexpr double kTwoPi = 6.283185307179586;
// 36 degrees: the barbs' turn from the shaft.
constexpr double kArrowAngle = 0.6283185307179586;

template <typename T>
int quadrant(T a, T b) {
    if (a > 0)
        return b >= 0 ? 1 : 4;
    if (a < 0)
        return b > 0 ? 2 : 3;
    if (b > 0)
        return 2;
    return b < 0 ? 4 : -1;
}

template <typename T>
double vector_angle(T a, T b) {
    const int q = quadrant(a, b);
    if (q == -1)
        return 0.0;
    if (a == 0)
        return b > 0 ? kHalfPi : kThreeHalfPi;
    const double r = std::atan(static_cast<double>(b) / static_cast<double>(a));
    switch (q) {
    case 1: return r;
    case 2: return kPi - std::fabs(r);
    case 3: return std::fabs(r) + kPi;
    default: return kTwoPi - std::fabs(r);
    }
}

double diff(int32_t a, int32_t b) { return static_cast<double>(int64_t{a} - b); }

}  // namespace

void ScaleRect(CRect& rect, double f) {
    rect.left = RoundToInt(rect.left * f);
    rect.right = RoundToInt(rect.right * f);
    rect.top = RoundToInt(rect.top * f);
    rect.bottom = RoundToInt(rect.bottom * f);
}

int VectorQuadrant(int32_t a, int32_t b) { return quadrant(a, b); }
int VectorQuadrant(double a, double b) { return quadrant(a, b); }

double VectorAngle(int32_t a, int32_t b) { return vector_angle(a, b); }
double VectorAngle(double a, double b) { return vector_angle(a, b); }

double SegmentAngle(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x0 == x1) {
        if (y0 == y1)
            return 0.0;
        return y1 < y0 ? kHalfPi : -kHalfPi;
    }
    const double e = std::atan(std::fabs(diff(y0, y1) / diff(x0, x1)));
    if (x1 > x0)
        return y1 <= y0 ? e : -e;
    return y1 <= y0 ? kPi - e : e - kPi;
}

double SegmentAngleDeg(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x0 == x1 && y0 == y1)
        return 0.0;
    if (x0 == x1)
        return y0 < y1 ? -90.0 : 90.0;
    if (y0 == y1)
        return x0 > x1 ? 180.0 : 0.0;
    return -std::atan2(diff(y1, y0), diff(x1, x0)) * 180.0 / kPi;
}

double PointDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const double dx = diff(x1, x0);
    const double dy = diff(y1, y0);
    return std::sqrt(dx * dx + dy * dy);
}

CPoint PointTowards(int32_t x0, int32_t y0, int32_t x1, int32_t y1, double d) {
    const double dx = diff(x1, x0);
    const double dy = diff(y1, y0);
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0)
        return {x0, y0};
    return {RoundToInt(d / len * dx + x0), RoundToInt(d / len * dy + y0)};
}

CDblPoint DblPointTowards(double x0, double y0, double x1, double y1, double d) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0)
        return {x0, y0};
    return {d / len * dx + x0, d / len * dy + y0};
}

bool ArrowHeadPoints(CPoint tail, CPoint tip, int32_t length, CPoint& barb1, CPoint& barb2) {
    if (tail == tip)
        return false;
    const CPoint p = PointTowards(tip.x, tip.y, tail.x, tail.y, length);
    const double vx = diff(p.x, tip.x);
    const double vy = diff(p.y, tip.y);
    const auto barb = [&](double a) {
        return CPoint(RoundToInt(tip.x + vx * std::cos(a) - vy * std::sin(a)),
                      RoundToInt(tip.y + vx * std::sin(a) + vy * std::cos(a)));
    };
    barb1 = barb(kArrowAngle);
    barb2 = barb(-kArrowAngle);
    return true;
}

int32_t LineCoordAt(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t v, bool x_at_y) {
    if (x_at_y) {
        if (y0 == y1)
            return x0;
        return x0 + RoundToInt(diff(x1, x0) * diff(v, y0) / diff(y1, y0));
    }
    if (x0 == x1)
        return y0;
    return y0 + RoundToInt(diff(y1, y0) * diff(v, x0) / diff(x1, x0));
}

int32_t PtInPointArray(const CPoint* points, int32_t count, int32_t x, int32_t y) {
    if (!points || count <= 0)
        return -1;
    return point_in_polygon(points, static_cast<std::size_t>(count), {x, y});
}

double DistPointToSegment(int32_t px, int32_t py, CPoint a, CPoint b, CPoint& nearest) {
    double d = PointDistance(px, py, a.x, a.y);
    nearest = a;
    const double db = PointDistance(px, py, b.x, b.y);
    if (db < d) {
        d = db;
        nearest = b;
    }
    if (a == b)
        return d;
    const double c = static_cast<double>(b.y) - a.y;
    const double dd = static_cast<double>(a.x) - b.x;
    const double e = static_cast<double>(a.y) * b.x - static_cast<double>(a.x) * b.y;
    const double n = c * c + dd * dd;
    const double dl = std::fabs(c * px + dd * py + e) / std::sqrt(n);
    if (dl >= d)
        return d;
    const double i = py * c - px * dd;
    const double fx = -(c * e + dd * i) / n;
    const double fy = (c * i - dd * e) / n;
    if (ValueBetween(fx, a.x, b.x) && ValueBetween(fy, a.y, b.y)) {
        d = dl;
        nearest = CPoint(RoundToInt(fx), RoundToInt(fy));
    }
    return d;
}

namespace {

// The crossing of two non-degenerate lines; false for a zero determinant.
bool line_crossing(CPoint a, CPoint b, CPoint c, CPoint d, CPoint& p) {
    const double a1 = static_cast<double>(b.y) - a.y;
    const double b1 = static_cast<double>(a.x) - b.x;
    const double c1 = static_cast<double>(a.y) * b.x - static_cast<double>(a.x) * b.y;
    const double a2 = static_cast<double>(d.y) - c.y;
    const double b2 = static_cast<double>(c.x) - d.x;
    const double c2 = static_cast<double>(c.y) * d.x - static_cast<double>(c.x) * d.y;
    const double det = a1 * b2 - a2 * b1;
    if (det == 0.0)
        return false;
    p = CPoint(RoundToInt((b1 * c2 - b2 * c1) / det), RoundToInt(-(a1 * c2 - a2 * c1) / det));
    return true;
}

bool boxes_touch(CPoint a, CPoint b, CPoint c, CPoint d) {
    return std::max(std::min(a.x, b.x), std::min(c.x, d.x)) <= std::min(std::max(a.x, b.x), std::max(c.x, d.x)) &&
           std::max(std::min(a.y, b.y), std::min(c.y, d.y)) <= std::min(std::max(a.y, b.y), std::max(c.y, d.y));
}

}  // namespace

bool LineIntersection(CPoint a, CPoint b, CPoint c, CPoint d, CPoint& p) {
    if (a == b || c == d)
        return false;
    return line_crossing(a, b, c, d, p);
}

bool SegmentIntersection(CPoint a, CPoint b, CPoint c, CPoint d, CPoint& p) {
    if (a == b || c == d || !boxes_touch(a, b, c, d))
        return false;
    if (!line_crossing(a, b, c, d, p))
        return false;
    return PtBetweenPoints(p, a, b) && PtBetweenPoints(p, c, d);
}

bool ValueBetween(double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }

bool PtBetweenPoints(CPoint p, CPoint a, CPoint b) {
    return ValueBetween(p.x, a.x, b.x) && ValueBetween(p.y, a.y, b.y);
}

bool PtInsideSegmentBox(CPoint p, CPoint a, CPoint b) { return PtBetweenPoints(p, a, b) && p != a && p != b; }

}  // namespace geometry
