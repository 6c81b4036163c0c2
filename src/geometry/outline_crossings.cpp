#include "geometry/outline_crossings.h"

#include <algorithm>

#include "geometry/exact.h"
#include "geometry/geom_calc.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"

namespace geometry {
namespace {

struct Hit {
    double dist2;
    CPoint point;
};

void append_sorted(std::vector<Hit>& hits, std::vector<CPoint>& out) {
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.dist2 < b.dist2; });
    std::vector<double> seen;
    for (const Hit& h : hits) {
        if (std::find(seen.begin(), seen.end(), h.dist2) != seen.end())
            continue;
        seen.push_back(h.dist2);
        out.push_back(h.point);
    }
}

Hit hit_at(CPoint start, CPoint p) {
    const double dx = double(p.x) - start.x, dy = double(p.y) - start.y;
    return {dx * dx + dy * dy, p};
}

void collect(CPoint start, CPoint end, CPoint next, const CPoint* outline, int count, bool crossings_only,
             std::vector<CPoint>& out) {
    if (count < 2)
        return;
    const std::size_t n = static_cast<std::size_t>(count);
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint p = outline[i], q = outline[(i + 1) % n];
        if (p == q)
            continue;
        CDblPoint x;
        const int code = CGeomCalc::IntersectSegments(start, end, p, q, x);
        if (code == kCollinearTouch) {
            if (crossings_only)
                continue;
            for (CPoint e : {p, q, start, end}) {
                if (exact::on_segment(e, start, end) && exact::on_segment(e, p, q))
                    hits.push_back(hit_at(start, e));
            }
            continue;
        }
        if (code != kCrossInside)
            continue;
        const CPoint c(RoundToInt(x.x), RoundToInt(x.y));
        if (!crossings_only) {
            hits.push_back(hit_at(start, c));
            continue;
        }
        if (c == start)
            continue;
        if (c == end) {
            const int a = point_in_polygon(outline, n, start);
            const int b = point_in_polygon(outline, n, next);
            if (a * b < 0)
                hits.push_back(hit_at(start, c));
            continue;
        }
        if (c == p || c == q) {
            const int at = static_cast<int>(c == p ? i : (i + 1) % n);
            const CPoint before = outline[PrevDistinctPointIndex(outline, count, at)];
            const CPoint after = outline[NextDistinctPointIndex(outline, count, at)];
            const int s1 = exact::sign(exact::cross(start, end, before));
            const int s2 = exact::sign(exact::cross(start, end, after));
            if (s1 * s2 < 0)
                hits.push_back(hit_at(start, c));
            continue;
        }
        hits.push_back(hit_at(start, c));
    }
    append_sorted(hits, out);
}

}  // namespace

void SegmentOutlineCrossings(CPoint start, CPoint end, CPoint next, const CPoint* outline, int count,
                             std::vector<CPoint>& out) {
    collect(start, end, next, outline, count, true, out);
}

void SegmentOutlineHits(CPoint start, CPoint end, CPoint next, const CPoint* outline, int count,
                        std::vector<CPoint>& out) {
    collect(start, end, next, outline, count, false, out);
}

}  // namespace geometry
