#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/rounding.h"
#include "pieceops/piece_divider.h"

namespace pieceops {
namespace {

constexpr double kSideTolerance = 1e-8;

bool boxes_overlap(const DivBox& a, const DivBox& b) {
    return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

DivBox segment_box(CDblPoint a, CDblPoint b) {
    return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

// The line through p1 and p2 as dy * x + ndx * y + c = 0.
struct LineCoeffs {
    double dy;
    double ndx;
    double c;
};

LineCoeffs coeffs(CDblPoint p1, CDblPoint p2) {
    return {p2.y - p1.y, p1.x - p2.x, p2.x * p1.y - p1.x * p2.y};
}

int sign_of(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

}  // namespace

int CPieceDivider::Orientation(CDblPoint p, CDblPoint s, CDblPoint e) {
    const double cross = (e.x - s.x) * (p.y - s.y) - (p.x - s.x) * (e.y - s.y);
    if (cross > kSideTolerance)
        return 1;
    if (cross >= -kSideTolerance)
        return 0;
    return -1;
}

int CPieceDivider::Side(CDblPoint p) const {
    return Orientation(p, CDblPoint(m_ptS), CDblPoint(m_ptE));
}

int CPieceDivider::LineSide(CDblPoint p, double a, double b, double c) {
    return sign_of(a * p.x + b * p.y + c);
}

void CPieceDivider::ParallelLineThrough(CDblPoint g1, CDblPoint g2, CDblPoint c, double& a, double& b, double& cc) {
    a = g2.y - g1.y;
    b = -(g2.x - g1.x);
    cc = -a * c.x - b * c.y;
}

double CPieceDivider::SignedArea(std::span<const CDblPoint> points) {
    if (points.size() < 2)
        return 0.0;
    double sum = 0.0;
    CDblPoint prev = points.back();
    for (const CDblPoint& p : points) {
        sum += prev.x * p.y - p.x * prev.y;
        prev = p;
    }
    return sum / 2.0;
}

DivBox CPieceDivider::BoundingBox(std::span<const CDblPoint> points) {
    if (points.empty())
        return {};
    DivBox box{points[0].x, points[0].x, points[0].y, points[0].y};
    for (const CDblPoint& p : points) {
        box.min_x = std::min(box.min_x, p.x);
        box.max_x = std::max(box.max_x, p.x);
        box.min_y = std::min(box.min_y, p.y);
        box.max_y = std::max(box.max_y, p.y);
    }
    return box;
}

double CPieceDivider::Distance(CDblPoint a, CDblPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

int CPieceDivider::WithinSegmentRange(CDblPoint x, CDblPoint p1, CDblPoint p2) {
    if (p1.x == p2.x)
        return x.y >= std::min(p1.y, p2.y) && x.y <= std::max(p1.y, p2.y) ? 1 : 0;
    return x.x >= std::min(p1.x, p2.x) && x.x <= std::max(p1.x, p2.x) ? 1 : 0;
}

int CPieceDivider::OnSegment(CDblPoint s, CDblPoint e, CDblPoint p, double distance) {
    const double length = Distance(s, e);
    const double off = length > 0
        ? std::abs((e.x - s.x) * (p.y - s.y) - (p.x - s.x) * (e.y - s.y)) / length
        : Distance(s, p);
    return off <= distance && WithinSegmentRange(p, s, e) ? 1 : 0;
}

int CPieceDivider::IntersectCutSegment(CDblPoint p1, CDblPoint p2, CDblPoint s, CDblPoint e, CDblPoint& out1,
                                       CDblPoint& out2) {
    if (!boxes_overlap(segment_box(p1, p2), segment_box(s, e)))
        return 0;
    const LineCoeffs l2 = coeffs(s, e);
    return IntersectLine(p1, p2, l2.dy, l2.ndx, l2.c, out1, out2);
}

int CPieceDivider::IntersectLine(CDblPoint p1, CDblPoint p2, double a, double b, double c, CDblPoint& out1,
                                 CDblPoint& out2) {
    const LineCoeffs l1 = coeffs(p1, p2);
    const double det = l1.dy * b - a * l1.ndx;
    const double num = l1.ndx * c - b * l1.c;
    if (det == 0) {
        if (num != 0)
            return 0;
        // The same line: the edge's first point stands for both.
        out1 = p1;
        out2 = p1;
        return 2;
    }
    const CDblPoint x{num / det, (-l1.dy * c + a * l1.c) / det};
    if (!WithinSegmentRange(x, p1, p2))
        return 0;
    out1 = x;
    return 1;
}

int CPieceDivider::IntersectSegments(CDblPoint a1, CDblPoint a2, CDblPoint b1, CDblPoint b2,
                                     double& least_end_distance) {
    if (!boxes_overlap(segment_box(a1, a2), segment_box(b1, b2)))
        return 0;
    const LineCoeffs la = coeffs(a1, a2);
    const LineCoeffs lb = coeffs(b1, b2);
    const double det = la.dy * lb.ndx - lb.dy * la.ndx;
    const double num = la.ndx * lb.c - lb.ndx * la.c;
    if (det == 0) {
        if (num != 0)
            return 0;
        const int ends = WithinSegmentRange(a1, b1, b2) + WithinSegmentRange(a2, b1, b2) +
                         WithinSegmentRange(b1, a1, a2) + WithinSegmentRange(b2, a1, a2);
        return ends > 1 ? 3 : ends;
    }
    const CDblPoint x{static_cast<double>(geometry::RoundToIntClamped(num / det)),
                      static_cast<double>(geometry::RoundToIntClamped((-la.dy * lb.c + lb.dy * la.c) / det))};
    if (!WithinSegmentRange(x, b1, b2) || !WithinSegmentRange(x, a1, a2))
        return 0;
    if (x == a1 || x == a2 || x == b1 || x == b2)
        return 1;
    least_end_distance = std::numeric_limits<int32_t>::max();
    for (CDblPoint end : {a1, a2, b1, b2})
        least_end_distance = std::min(least_end_distance, Distance(x, end));
    return 2;
}

int CPieceDivider::PointInPolygon(std::span<const CDblPoint> polygon, CDblPoint pt) {
    const double px = pt.x;
    const double py = pt.y;
    int q = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const CDblPoint r = polygon[i];
        const CDblPoint p = polygon[(i + 1) % n];
        if (r == p)
            continue;
        if ((r.y < py && p.y < py) || (r.y > py && p.y > py))
            continue;
        if (r.y != p.y) {
            if (r.y == py) {
                if (r.x == px)
                    return 0;
                if (r.y > p.y && r.x < px)
                    ++q;
            } else if (p.y != py) {
                const double x = r.x + (py - r.y) * (p.x - r.x) / (p.y - r.y);
                if (x < px)
                    ++q;
                else if (x == px)
                    return 0;
            } else {
                if (p.x == px)
                    return 0;
                if (r.y < p.y && p.x < px)
                    ++q;
            }
        } else if (px >= std::min(r.x, p.x) && px <= std::max(r.x, p.x)) {
            return 0;
        }
    }
    return q % 2 == 1 ? 1 : -1;
}

CDblPoint CPieceDivider::CutLineCrossing(CDblPoint p1, CDblPoint p2) const {
    const LineCoeffs cut = coeffs(CDblPoint(m_ptS), CDblPoint(m_ptE));
    CDblPoint x;
    CDblPoint unused;
    if (IntersectLine(p1, p2, cut.dy, cut.ndx, cut.c, x, unused) == 1)
        return x;
    // Rounding put the crossing a hair outside the edge; the ends lie on
    // opposite sides, so the proportional point is inside by construction.
    const CDblPoint s(m_ptS);
    const CDblPoint e(m_ptE);
    const double c1 = (e.x - s.x) * (p1.y - s.y) - (p1.x - s.x) * (e.y - s.y);
    const double c2 = (e.x - s.x) * (p2.y - s.y) - (p2.x - s.x) * (e.y - s.y);
    const double t = c1 / (c1 - c2);
    return {p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)};
}

void CPieceDivider::SidedPoints(std::span<const CDblPoint> points, bool closed, std::vector<CDblPoint>& pts,
                                std::vector<int>& sides) const {
    const size_t n = points.size();
    pts.clear();
    sides.clear();
    pts.reserve(n + n / 2 + 2);
    sides.reserve(n + n / 2 + 2);
    std::vector<int> own(n);
    for (size_t i = 0; i < n; ++i)
        own[i] = Side(points[i]);
    for (size_t i = 0; i < n; ++i) {
        pts.push_back(points[i]);
        sides.push_back(own[i]);
        const size_t j = i + 1;
        if (j == n && !closed)
            break;
        const size_t next = j % n;
        if (own[i] * own[next] == -1) {
            pts.push_back(CutLineCrossing(points[i], points[next]));
            sides.push_back(0);
        }
    }
}

int CPieceDivider::CutClosedPolyline(std::span<const CDblPoint> points, FragmentList& out) const {
    if (points.empty())
        return 0;
    std::vector<CDblPoint> pts;
    std::vector<int> sides;
    SidedPoints(points, true, pts, sides);
    const size_t m = pts.size();
    std::vector<size_t> bounds;
    for (size_t i = 0; i < m; ++i) {
        if (sides[i] != 0)
            continue;
        if (sides[(i + m - 1) % m] != sides[(i + 1) % m])
            bounds.push_back(i);
    }
    if (bounds.empty())
        return 1;
    auto emit = [&](size_t from, size_t to) {
        std::vector<CDblPoint> run;
        size_t i = from;
        run.push_back(pts[i]);
        do {
            i = (i + 1) % m;
            run.push_back(pts[i]);
        } while (i != to);
        const size_t before_last = (to + m - 1) % m;
        out.emplace_back(std::move(run), sides[before_last]);
    };
    const size_t k = bounds.size();
    // The run that holds the first point, or starts at it, comes first.
    if (bounds[0] != 0)
        emit(bounds[k - 1], bounds[0]);
    for (size_t b = 0; b + 1 < k; ++b)
        emit(bounds[b], bounds[b + 1]);
    if (bounds[0] == 0)
        emit(bounds[k - 1], bounds[0]);
    return 1;
}

int CPieceDivider::CutOpenPolyline(std::span<const CDblPoint> points, FragmentList& out) const {
    if (points.empty())
        return 0;
    std::vector<CDblPoint> pts;
    std::vector<int> sides;
    SidedPoints(points, false, pts, sides);
    const bool left = std::find(sides.begin(), sides.end(), 1) != sides.end();
    const bool right = std::find(sides.begin(), sides.end(), -1) != sides.end();
    if (!left || !right)
        return 0;
    const size_t m = pts.size();
    std::vector<CDblPoint> run{pts[0]};
    for (size_t i = 1; i < m; ++i) {
        const int prev = sides[i - 1];
        const int cur = sides[i];
        const bool last = i + 1 == m;
        const int next = last ? cur : sides[i + 1];
        const bool turn = cur == 0 && next != prev;
        if (prev == cur || turn || prev == 0)
            run.push_back(pts[i]);
        if (turn || (last && cur != 0)) {
            out.emplace_back(std::move(run), prev);
            run.clear();
            if (!last)
                run.push_back(pts[i]);
        }
    }
    return 1;
}

int CPieceDivider::FragmentInside(const CDivFragment& q, const CDivFragment& p, int& tally) const {
    tally = 0;
    if (q.m_nSide * p.m_nSide == -1)
        return 0;
    if (!boxes_overlap(BoundingBox(q.m_pPoints), BoundingBox(p.m_pPoints)))
        return 0;
    const CDblPoint s(m_ptS);
    const CDblPoint e(m_ptE);
    CDblPoint prev{-10.05, -10.05};
    for (const CDblPoint& pt : q.m_pPoints) {
        if (pt == prev)
            continue;
        prev = pt;
        if (OnSegment(s, e, pt, 0.1))
            continue;
        tally += PointInPolygon(p.m_pPoints, pt);
        if (std::abs(tally) > 4)
            break;
    }
    return tally < 0 ? 0 : 1;
}

int CPieceDivider::ChordWithin(const CDivFragment& q, const CDivFragment& p) {
    if (q.m_nSide * p.m_nSide == -1)
        return 0;
    if (q.m_pPoints.empty() || p.m_pPoints.empty())
        return 0;
    const DivBox qb = segment_box(q.m_pPoints.front(), q.m_pPoints.back());
    const DivBox pb = segment_box(p.m_pPoints.front(), p.m_pPoints.back());
    constexpr double slack = 0.01;
    return qb.max_x <= pb.max_x + slack && qb.max_y <= pb.max_y + slack && qb.min_x >= pb.min_x - slack &&
                   qb.min_y >= pb.min_y - slack
               ? 1
               : 0;
}

int CPieceDivider::GuideInPart(const CDivPolylineD& line, const CDivPieceD& part) {
    if (line.m_nSide * part.m_nSide == -1)
        return 0;
    const auto& outline = part.m_borderOut.m_pBorder;
    if (line.m_pPoints.empty() || !boxes_overlap(BoundingBox(line.m_pPoints), BoundingBox(outline)))
        return 0;
    CDblPoint centroid;
    for (const CDblPoint& p : line.m_pPoints)
        centroid += p;
    centroid.x /= static_cast<double>(line.m_pPoints.size());
    centroid.y /= static_cast<double>(line.m_pPoints.size());
    return PointInPolygon(outline, centroid);
}

int CPieceDivider::PolylineInPart(std::span<const CDblPoint> line, const CDivPieceD& part) {
    const auto& outline = part.m_borderOut.m_pBorder;
    if (!boxes_overlap(BoundingBox(line), BoundingBox(outline)))
        return -1;
    const size_t n = outline.size();
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const DivBox seg = segment_box(line[i], line[i + 1]);
        for (size_t j = 0; j < n; ++j) {
            const CDblPoint o1 = outline[j];
            const CDblPoint o2 = outline[(j + 1) % n];
            if (!boxes_overlap(seg, segment_box(o1, o2)))
                continue;
            double least = 0;
            if (IntersectSegments(line[i], line[i + 1], o1, o2, least) == 2 && least > 3.0)
                return 0;
        }
    }
    bool inside = false;
    bool outside = false;
    for (const CDblPoint& p : line) {
        const int where = PointInPolygon(outline, p);
        inside = inside || where == 1;
        outside = outside || where == -1;
        if (inside && outside)
            return 0;
    }
    return !inside && outside ? -1 : 1;
}

}  // namespace pieceops
