#include "geometry/polyline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/exact.h"
#include "geometry/geom_calc.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"

namespace geometry {
namespace {

constexpr double kFar = std::numeric_limits<double>::max();

double dist(CDblPoint a, CDblPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

double projected_distance(CPoint p, CPoint a, CPoint b) {
    double d = 0;
    nearest_point_on_segment(p, a, b, d);
    return d;
}

// Where the infinite line a-b meets the segment c-d (ends included), when it
// meets it in one point; the segment's own ends come out exactly.
bool line_meets_segment(CPoint a, CPoint b, CPoint c, CPoint d, CDblPoint& x) {
    const exact::Wide den = exact::cross_dir(a, b, c, d);
    if (den == 0)
        return false;
    const exact::Wide num = exact::cross_dir(a, c, a, b);
    if (!exact::unit_fraction(num, den))
        return false;
    x = CDblPoint(exact::lerp(c.x, d.x, num, den), exact::lerp(c.y, d.y, num, den));
    return true;
}

CPoint rounded(CDblPoint p) {
    return {RoundToInt(p.x), RoundToInt(p.y)};
}

}  // namespace

void OffsetPointList(CPointList& dst, const CPointList& src, int32_t dx, int32_t dy) {
    CPointList moved;
    for (CPoint p : src)
        moved.AddTail({p.x + dx, p.y + dy});
    dst = std::move(moved);
}

void RotatePointList(CPointList& list, CPoint centre, double cosine, double sine) {
    for (CPoint& p : list)
        RotatePoint(p, centre, sine, cosine);
}

void CompactPointList(CPointList& list) {
    CPointList out;
    for (CPoint p : list) {
        if (out.IsEmpty() || out.GetTail() != p)
            out.AddTail(p);
    }
    if (out.GetCount() == 3 && out.GetHead() == out.GetTail())
        out.RemoveTail();
    list = std::move(out);
}

void RemoveRepeatedPoints(CPointList& list) {
    CPointList out;
    for (CPoint p : list) {
        if (out.IsEmpty() || out.GetTail() != p)
            out.AddTail(p);
    }
    if (out.GetCount() >= 2 && out.GetHead() == out.GetTail())
        out.RemoveTail();
    list = std::move(out);
}

void ReversePointList(CPointList& list) {
    CPointList out;
    for (CPoint p : list)
        out.AddHead(p);
    list = std::move(out);
}

CRect bound_rect_inclusive(const CPoint* points, std::size_t count) {
    if (count == 0)
        return {};
    CRect r(points[0].x, points[0].y, points[0].x, points[0].y);
    for (std::size_t i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    return r;
}

CRect GetPtListBoundRectEx(const std::vector<CPoint>& points) {
    if (points.empty())
        return {};
    CRect r = bound_rect_inclusive(points);
    r.right += 1;
    r.bottom += 1;
    return r;
}

CRect GetPtListBoundRect(const CPointList& list) {
    return GetPtListBoundRectEx(list.ToVector());
}

int NextDistinctPointIndex(const CPoint* points, int count, int index) {
    for (int k = 1; k < count; ++k) {
        const int i = (index + k) % count;
        if (points[i] != points[index])
            return i;
    }
    return index;
}

int PrevDistinctPointIndex(const CPoint* points, int count, int index) {
    for (int k = 1; k < count; ++k) {
        int i = ((index - k) % count + count) % count;
        if (points[i] == points[index])
            continue;
        // Back to the first of the run of points equal to points[i].
        for (int step = 1; step < count; ++step) {
            const int before = (i - 1 + count) % count;
            if (points[before] != points[i] || before == index)
                break;
            i = before;
        }
        return i;
    }
    return index;
}

double PolygonArea(const std::vector<CPoint>& points) {
    const std::size_t n = points.size();
    if (n < 3)
        return 0;
    exact::Wide twice = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const CPoint a = points[k], b = points[(k + 1) % n];
        twice += exact::Wide{a.x} * b.y - exact::Wide{b.x} * a.y;
    }
    return static_cast<double>(twice) / 2;
}

double PolygonArea(const CPointList& list) {
    return PolygonArea(list.ToVector());
}

int32_t PolylineLength(const CPointList& list) {
    const auto v = list.ToVector();
    double sum = 0;
    for (std::size_t k = 1; k < v.size(); ++k)
        sum += dist(CDblPoint(v[k - 1]), CDblPoint(v[k]));
    return round_half_away(sum);
}

double DistPointToPolyline(CPoint p, const CPointList& list) {
    const auto v = list.ToVector();
    if (v.empty())
        return kFar;
    if (v.size() == 1)
        return dist(CDblPoint(p), CDblPoint(v[0]));
    double best = kFar;
    for (std::size_t k = 1; k < v.size(); ++k)
        best = std::min(best, PointSegmentDistance(p, v[k - 1], v[k]));
    return best;
}

double DistPointToPolylineEx(CPoint p, const CPointList& list) {
    const auto v = list.ToVector();
    double best = kFar;
    for (std::size_t k = 1; k < v.size(); ++k)
        best = std::min(best, projected_distance(p, v[k - 1], v[k]));
    return best;
}

CPoint NearestVertex(CPoint p, const CPointList& list, int32_t& distance) {
    CPoint best;
    distance = std::numeric_limits<int32_t>::max();
    bool found = false;
    for (CPoint v : list) {
        const int32_t d = PointDistRounded(p, v);
        if (!found || d < distance) {
            best = v;
            distance = d;
            found = true;
        }
    }
    return best;
}

int IntersectPolylines(const CPointList& a, const CPointList& b, CPointList& out) {
    const auto va = a.ToVector(), vb = b.ToVector();
    int n = 0;
    for (std::size_t i = 1; i < va.size(); ++i) {
        const int32_t ax0 = std::min(va[i - 1].x, va[i].x), ax1 = std::max(va[i - 1].x, va[i].x);
        const int32_t ay0 = std::min(va[i - 1].y, va[i].y), ay1 = std::max(va[i - 1].y, va[i].y);
        for (std::size_t j = 1; j < vb.size(); ++j) {
            // A crossing inside both segments lies in both boxes; the exact
            // test is far dearer than this one.
            if (std::max(vb[j - 1].x, vb[j].x) < ax0 || std::min(vb[j - 1].x, vb[j].x) > ax1 ||
                std::max(vb[j - 1].y, vb[j].y) < ay0 || std::min(vb[j - 1].y, vb[j].y) > ay1)
                continue;
            CDblPoint x;
            if (CGeomCalc::IntersectSegments(va[i - 1], va[i], vb[j - 1], vb[j], x) == kCrossInside) {
                out.AddTail(rounded(x));
                ++n;
            }
        }
    }
    return n;
}

int RayHitsPolyline(CPoint t, CPoint e, const CPointList& list, CPointList& out) {
    const auto v = list.ToVector();
    int n = 0;
    for (std::size_t k = 1; k < v.size(); ++k) {
        CDblPoint x;
        if (!line_meets_segment(t, e, v[k - 1], v[k], x))
            continue;
        if ((x.x - t.x) * (double(e.x) - t.x) + (x.y - t.y) * (double(e.y) - t.y) < 0)
            continue;  // behind T
        out.AddTail(rounded(x));
        ++n;
    }
    return n;
}

void SegmentCrossingsWithPtList(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const CPointList& list,
                                CPointList& out) {
    out.RemoveAll();
    const auto v = list.ToVector();
    const CPoint a(x0, y0), b(x1, y1);
    const CRect box(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    const std::size_t n = v.size();
    for (std::size_t k = 0; k < n && n >= 2; ++k) {
        const CPoint p = v[k], q = v[(k + 1) % n];
        if (std::max(p.x, q.x) < box.left || std::min(p.x, q.x) > box.right || std::max(p.y, q.y) < box.top ||
            std::min(p.y, q.y) > box.bottom)
            continue;
        CDblPoint x;
        if (CGeomCalc::IntersectSegments(a, b, p, q, x) != kCrossInside)
            continue;
        const CPoint c = rounded(x);
        if (out.IsEmpty() || out.GetTail() != c)
            out.AddTail(c);
    }
}

int LineCrossings(CPoint p1, CPoint p2, const CPointList& list, CPointList& out) {
    out.RemoveAll();
    const auto v = list.ToVector();
    for (std::size_t k = 1; k < v.size(); ++k) {
        CDblPoint x;
        if (line_meets_segment(p1, p2, v[k - 1], v[k], x))
            out.AddTail(rounded(x));
    }
    RemoveRepeatedPoints(out);
    return static_cast<int>(out.GetCount());
}

void SplitPolylineAtPoints(const CPointList& list, const CPointList& splits, std::vector<CPointList>& out) {
    out.clear();
    const auto v = list.ToVector();
    const auto s = splits.ToVector();
    CPointList piece;
    for (std::size_t k = 0; k < v.size(); ++k) {
        piece.AddTail(v[k]);
        const bool cut = k > 0 && k + 1 < v.size() && std::find(s.begin(), s.end(), v[k]) != s.end();
        if (cut) {
            if (piece.GetCount() >= 2)
                out.push_back(piece);
            piece.RemoveAll();
            piece.AddTail(v[k]);
        }
    }
    if (piece.GetCount() >= 2)
        out.push_back(piece);
}

CPoint PolylineDeviation(const CPointList& a, const CPointList& b, double step, double& distance) {
    const auto v = a.ToVector();
    distance = 0;
    CPoint worst;
    bool any = false;
    const auto consider = [&](CPoint p) {
        const double d = DistPointToPolylineEx(p, b);
        if (!any || d > distance) {
            distance = d;
            worst = p;
            any = true;
        }
    };
    for (std::size_t k = 0; k < v.size(); ++k) {
        consider(v[k]);
        if (k + 1 == v.size() || !(step > 0))
            continue;
        const double len = dist(CDblPoint(v[k]), CDblPoint(v[k + 1]));
        for (double s = step; s < len; s += step) {
            const double t = s / len;
            consider(rounded(CDblPoint(v[k].x + t * (double(v[k + 1].x) - v[k].x), v[k].y + t * (double(v[k + 1].y) - v[k].y))));
        }
    }
    if (!any)
        distance = 0;
    return worst;
}

}  // namespace geometry
