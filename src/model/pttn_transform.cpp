#include "model/pttn_transform.h"

#include <algorithm>
#include <cmath>

#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "model/pttn.h"
#include "model/style.h"

namespace model {

int32_t StyleResolution(const CPttn& piece) {
    return piece.m_pStyle && piece.m_pStyle->m_nResolution > 0 ? piece.m_pStyle->m_nResolution : 100;
}

CPoint PttnPointToMarker(const CPttn& piece, int32_t x, int32_t y) {
    return PttnToMarker(piece)(x, y);
}

PttnToMarker::PttnToMarker(const CPttn& piece)
    : m_resolution(StyleResolution(piece)), m_offset_x(piece.m_offset_x), m_offset_y(piece.m_offset_y) {
    geometry::SinCosDeg(piece.m_dAngle, m_sin, m_cos);
}

CPoint PttnToMarker::operator()(int32_t x, int32_t y) const {
    const double xs = x * 100.0 / m_resolution;
    const double ys = y * 100.0 / m_resolution;
    const double u = xs * m_cos - ys * m_sin;
    const double v = xs * m_sin + ys * m_cos;
    return {geometry::RoundToInt(u + m_offset_x), geometry::RoundToInt(v + m_offset_y)};
}

CPoint MarkerPointToPttn(const CPttn& piece, int32_t x, int32_t y) {
    const double r = StyleResolution(piece);
    const double dx = x - piece.m_offset_x;
    const double dy = y - piece.m_offset_y;
    double s = 0.0, c = 1.0;
    geometry::SinCosDeg(piece.m_dAngle, s, c);
    const double u = dx * c + dy * s;
    const double v = dy * c - dx * s;
    CPoint p(geometry::RoundToInt(r * u / 100.0), geometry::RoundToInt(r * v / 100.0));
    if (piece.m_bMirrored && !piece.m_arOutline.empty()) {
        const auto& items = piece.m_arOutline[0].m_listItems;
        bool any = false;
        int32_t lo = 0, hi = 0;
        for (const CGradedItem& item : items) {
            if (item.m_arX.empty())
                continue;
            const int32_t ix = item.m_arX[0];
            lo = any ? std::min(lo, ix) : ix;
            hi = any ? std::max(hi, ix) : ix;
            any = true;
        }
        if (any)
            p.x = SatCoord(int64_t{lo} + hi - p.x);
    }
    return p;
}

namespace {

}  // namespace

double GrainLineDirection(const CPttn& piece, bool on_marker) {
    if (!piece.m_pGrainLine || piece.m_pGrainLine->m_listItems.size() != 2)
        return 0.0;
    const CGradedItem& first = piece.m_pGrainLine->m_listItems.front();
    const CGradedItem& last = piece.m_pGrainLine->m_listItems.back();
    CPoint a(CGradedItem::At(first.m_arX, 0), CGradedItem::At(first.m_arY, 0));
    CPoint b(CGradedItem::At(last.m_arX, 0), CGradedItem::At(last.m_arY, 0));
    if (on_marker) {
        a = PttnPointToMarker(piece, a.x, a.y);
        b = PttnPointToMarker(piece, b.x, b.y);
    }
    return std::atan2(static_cast<double>(b.y) - a.y, static_cast<double>(b.x) - a.x);
}

int32_t GetGrainLineTurn(const CPttn& piece) {
    constexpr double kQuarterPi = 0.7853981633974483;
    constexpr double kThreeQuarterPi = 2.356194490192345;
    constexpr double kFiveQuarterPi = 3.9269908169872414;
    constexpr double kSevenQuarterPi = 5.497787143782138;
    constexpr double kTwoPi = 6.283185307179586;
    const double placed = GrainLineDirection(piece, true);
    const double style = piece.m_pStylePttn ? GrainLineDirection(*piece.m_pStylePttn, false) : 0.0;
    double t = placed - style;
    while (t < 0)
        t += kTwoPi;
    while (t > kTwoPi)
        t -= kTwoPi;
    if (t >= kQuarterPi && t < kThreeQuarterPi)
        return 2;
    if (t >= kThreeQuarterPi && t < kFiveQuarterPi)
        return 3;
    if (t >= kFiveQuarterPi && t < kSevenQuarterPi)
        return 4;
    return 1;
}

CPoint RotatePointAbout(int32_t cx, int32_t cy, int32_t x, int32_t y, double angle) {
    const double dx = static_cast<double>(x) - cx;
    const double dy = static_cast<double>(cy) - y;
    return {SatCoord(int64_t{cx} + geometry::RoundToInt(dx * std::cos(angle) - dy * std::sin(angle))),
            SatCoord(int64_t{cy} - geometry::RoundToInt(dx * std::sin(angle) + dy * std::cos(angle)))};
}

void NormalizePointRing(int direction, std::vector<CPoint>& points) {
    if (points.size() > 1 && points.front() == points.back())
        points.pop_back();
    if (points.size() < 2)
        return;
    const double area = geometry::PolygonArea(points);
    const bool clockwise = area > 0;
    if ((direction == 1) != clockwise && area != 0)
        std::reverse(points.begin(), points.end());
    const auto first = std::min_element(points.begin(), points.end(), [](CPoint a, CPoint b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::rotate(points.begin(), first, points.end());
}

bool ArePointsCollinear(CDblPoint a, CDblPoint b, CDblPoint c) {
    if (a == b || b == c || a == c)
        return true;
    const double dy1 = b.y - a.y;
    const double dy2 = c.y - b.y;
    if (dy1 == 0 && dy2 == 0)
        return true;
    if (dy1 == 0 || dy2 == 0)
        return false;
    return dy1 * (c.x - b.x) == dy2 * (b.x - a.x);
}

CRect PointsBoundRect(const std::vector<CPoint>& points) {
    return geometry::bound_rect_inclusive(points);
}

int32_t SatCoord(int64_t v) {
    // Exact: a few 32-bit terms stay far below 2^53.
    return geometry::RoundToIntSat(static_cast<double>(v));
}

CPoint SatOffset(CPoint p, int64_t dx, int64_t dy) {
    return {SatCoord(p.x + dx), SatCoord(p.y + dy)};
}

}  // namespace model

namespace model {

CPoint ApplyShrinkageToPoint(int32_t x, int32_t y, double angle, double old_x, double old_y,
                             double new_x, double new_y) {
    if (old_x == new_x && old_y == new_y)
        return {x, y};
    double u = 0.0, w = 0.0;
    if (angle == 0.0) {
        u = x / (old_x / 100 + 1) * (new_x / 100 + 1);
        w = y / (old_y / 100 + 1) * (new_y / 100 + 1);
    } else {
        const double a = -angle;
        const double g = (new_x / 100 + 1) * ((std::cos(a) * x - std::sin(a) * y) / (old_x / 100 + 1));
        const double h = (new_y / 100 + 1) * ((y * std::cos(a) + x * std::sin(a)) / (old_y / 100 + 1));
        u = std::cos(angle) * g - std::sin(angle) * h;
        w = h * std::cos(angle) + g * std::sin(angle);
    }
    return {geometry::RoundToInt(u), geometry::RoundToInt(w)};
}

}  // namespace model
