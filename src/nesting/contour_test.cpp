#include "nesting/contour_test.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "geometry/marker_math.h"
#include "geometry/point_list.h"
#include "geometry/polygon.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "model/pttn.h"

namespace nesting {

namespace {

// Deviation samples along a stretch, as the overlap measure asks.
constexpr double kDeviationStep = 100.0;

bool edge_boxes_meet(CPoint a, CPoint b, CPoint c, CPoint d) {
    return std::max(std::min(a.x, b.x), std::min(c.x, d.x)) <= std::min(std::max(a.x, b.x), std::max(c.x, d.x)) &&
           std::max(std::min(a.y, b.y), std::min(c.y, d.y)) <= std::min(std::max(a.y, b.y), std::max(c.y, d.y));
}

bool is_crossing(const CClipVertex& v) { return v.mark == 1 || v.mark == 2; }

// Q's edges (by start index) whose boxes meet P's box: no other edge of Q can
// meet an edge of P, and a small piece in a large hole meets few of them.
std::vector<int32_t> edges_near(const CPoint* p, int32_t p_count, const CPoint* q, int32_t q_count) {
    const CRect box = geometry::bound_rect_inclusive(p, static_cast<std::size_t>(p_count));
    std::vector<int32_t> out;
    for (int32_t j = 0; j < q_count; ++j) {
        const CPoint a = q[j], b = q[(j + 1) % q_count];
        if (a != b && edge_boxes_meet(a, b, box.TopLeft(), box.BottomRight()))
            out.push_back(j);
    }
    return out;
}

template <typename It>
It next_cyclic(It it, It begin, It end) {
    ++it;
    return it == end ? begin : it;
}

CPoint truncated(const CDblPoint& p) { return {geometry::TruncToIntSat(p.x), geometry::TruncToIntSat(p.y)}; }

int32_t clamp_twice(int32_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} * 2, INT32_MIN, INT32_MAX));
}

// The stretch of LQ from the point equal to `from`, going forward, up to and
// including the point equal to `to`; empty when `from` is not in LQ.
std::vector<CPoint> walk_between(const ClipVertexList& lq, CPoint from, CPoint to) {
    std::vector<CPoint> out;
    const auto start = std::find_if(lq.begin(), lq.end(), [from](const CClipVertex& v) { return v.Point() == from; });
    if (start == lq.end())
        return out;
    out.push_back(from);
    auto it = start;
    for (std::size_t steps = 0; steps < lq.size(); ++steps) {
        it = next_cyclic(it, lq.begin(), lq.end());
        out.push_back(it->Point());
        if (it->Point() == to)
            break;
    }
    return out;
}

}  // namespace

int32_t IsPtStrictlyBetween(CPoint p, CPoint a, CPoint b) {
    if (p == a || p == b || a == b)
        return 0;
    if (a.x == b.x)
        return std::min(a.y, b.y) < p.y && p.y < std::max(a.y, b.y) ? 1 : 0;
    return std::min(a.x, b.x) < p.x && p.x < std::max(a.x, b.x) ? 1 : 0;
}

int32_t DblSegmentIntersection(CDblPoint p1, CDblPoint p2, CDblPoint p3, CDblPoint p4, CDblPoint& out) {
    const double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = p2.x * p1.y - p2.y * p1.x;
    const double a2 = p4.y - p3.y, b2 = p3.x - p4.x, c2 = p4.x * p3.y - p4.y * p3.x;
    const double s3 = a1 * p3.x + b1 * p3.y + c1;
    const double s4 = a1 * p4.x + b1 * p4.y + c1;
    const double s1 = a2 * p1.x + b2 * p1.y + c2;
    const double s2 = a2 * p2.x + b2 * p2.y + c2;
    if (s3 * s4 < 0 && s1 * s2 < 0) {
        const double d = a1 * b2 - b1 * a2;
        out = CDblPoint((b1 * c2 - c1 * b2) / d, (a2 * c1 - a1 * c2) / d);
        return 1;
    }
    if (s3 * s4 != 0 && s1 * s2 != 0)
        return -1;
    // Within the other segment's extent, in x unless it is vertical.
    const auto within = [](const CDblPoint& p, const CDblPoint& a, const CDblPoint& b) {
        if (a.x != b.x)
            return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x);
        return std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
    };
    const struct {
        double side;
        const CDblPoint& point;
        const CDblPoint& a;
        const CDblPoint& b;
    } tries[] = {{s3, p3, p1, p2}, {s4, p4, p1, p2}, {s1, p1, p3, p4}, {s2, p2, p3, p4}};
    for (const auto& t : tries) {
        if (t.side == 0 && within(t.point, t.a, t.b)) {
            out = t.point;
            return 0;
        }
    }
    return -1;
}

ClipVertexList MakeClipVertexList(const CPoint* points, int32_t count) {
    ClipVertexList list;
    for (int32_t i = 0; i < count; ++i) {
        if (points[i] != points[(i + 1) % count])
            list.push_back({points[i].x, points[i].y, 0, i});
    }
    return list;
}

void InsertIntersectionVertex(ClipVertexList& list, CPoint a, CPoint b, const CClipVertex& c, int32_t i) {
    auto at_a = std::find_if(list.begin(), list.end(), [i](const CClipVertex& v) { return v.source == i; });
    if (at_a == list.end() || at_a->Point() != a)
        at_a = std::find_if(list.begin(), list.end(), [a](const CClipVertex& v) { return v.Point() == a; });
    if (at_a == list.end())
        return;
    const CPoint cp = c.Point();
    if (c.mark == 1) {
        if (cp == a) {
            at_a->mark = 1;
            return;
        }
        if (cp != b)
            return;
        auto it = at_a;
        for (std::size_t steps = 0; steps < list.size(); ++steps) {
            it = next_cyclic(it, list.begin(), list.end());
            if (it->Point() == b) {
                it->mark = 1;
                return;
            }
        }
        return;
    }
    auto u = at_a;
    for (std::size_t steps = 0; steps < list.size(); ++steps) {
        const auto w = next_cyclic(u, list.begin(), list.end());
        if (IsPtStrictlyBetween(cp, u->Point(), w->Point())) {
            CClipVertex inserted = c;
            inserted.source = -1;
            list.insert(std::next(u), inserted);
            return;
        }
        if (w->Point() == b)
            return;
        u = w;
    }
}

void MarkOutsideStarts(ClipVertexList& lp, const CPoint* q, int32_t q_count) {
    for (auto it = lp.begin(); it != lp.end(); ++it) {
        if (!is_crossing(*it))
            continue;
        CClipVertex& next = *next_cyclic(it, lp.begin(), lp.end());
        if (next.mark == 0 && geometry::PtInPointArray(q, q_count, next.x, next.y) == -1)
            next.mark = -2;
    }
}

void CollectOutsideStretches(ClipVertexList& lp, std::vector<ClipStretch>& out) {
    for (;;) {
        auto start = lp.end();
        for (auto it = lp.begin(); it != lp.end(); ++it) {
            if (is_crossing(*it) && next_cyclic(it, lp.begin(), lp.end())->mark == -2) {
                start = it;
                break;
            }
        }
        if (start == lp.end())
            return;
        ClipStretch stretch{*start};
        auto it = next_cyclic(start, lp.begin(), lp.end());
        it->mark = -3;
        for (std::size_t steps = 0; steps < lp.size(); ++steps) {
            stretch.push_back(*it);
            if (is_crossing(*it))
                break;
            it = next_cyclic(it, lp.begin(), lp.end());
        }
        out.push_back(std::move(stretch));
    }
}

void CollectOutsideChords(const ClipVertexList& lp, const CPoint* q, int32_t q_count, std::vector<ClipStretch>& out) {
    // The midpoint of two integer points is exact in doubled coordinates.
    std::vector<CPoint> doubled;
    for (auto it = lp.begin(); it != lp.end(); ++it) {
        const CClipVertex& next = *next_cyclic(it, lp.begin(), lp.end());
        if (!is_crossing(*it) || !is_crossing(next) || it->Point() == next.Point())
            continue;
        if (doubled.empty()) {
            for (int32_t k = 0; k < q_count; ++k)
                doubled.emplace_back(clamp_twice(q[k].x), clamp_twice(q[k].y));
        }
        const CPoint mid2(static_cast<int32_t>(std::clamp<int64_t>(int64_t{it->x} + next.x, INT32_MIN, INT32_MAX)),
                          static_cast<int32_t>(std::clamp<int64_t>(int64_t{it->y} + next.y, INT32_MIN, INT32_MAX)));
        if (geometry::point_in_polygon(doubled.data(), doubled.size(), mid2) != -1)
            continue;
        // The middle is where a chord over a notch lies deepest; the sampling
        // steps could miss it on a short chord.
        CClipVertex middle{geometry::RoundToInt((double(it->x) + next.x) / 2),
                           geometry::RoundToInt((double(it->y) + next.y) / 2), 0, -1};
        out.push_back({*it, middle, next});
    }
}

int32_t IsOverhangWithinAllowance(const CPoint* p, int32_t p_count, const CPoint* q_in, int32_t q_count,
                                  double allowance) {
    if (p_count < 3 || q_count < 3)
        return 0;
    // Contours run against the outlines; walking Q in P's sense makes the part
    // of Q after a stretch's first crossing the part that stretch bypasses.
    std::vector<CPoint> q_vec(q_in, q_in + q_count);
    const std::vector<CPoint> p_vec(p, p + p_count);
    const double area_p = geometry::PolygonArea(p_vec);
    const double area_q = geometry::PolygonArea(q_vec);
    if ((area_p > 0 && area_q < 0) || (area_p < 0 && area_q > 0))
        std::reverse(q_vec.begin(), q_vec.end());
    const CPoint* q = q_vec.data();

    ClipVertexList lp = MakeClipVertexList(p, p_count);
    ClipVertexList lq = MakeClipVertexList(q, q_count);
    const std::vector<int32_t> near = edges_near(p, p_count, q, q_count);
    for (int32_t i = 0; i < p_count; ++i) {
        const CPoint pa = p[i], pb = p[(i + 1) % p_count];
        if (pa == pb)
            continue;
        for (const int32_t j : near) {
            const CPoint qa = q[j], qb = q[(j + 1) % q_count];
            if (!edge_boxes_meet(pa, pb, qa, qb))
                continue;
            CDblPoint x;
            const int32_t r = DblSegmentIntersection(CDblPoint(pa), CDblPoint(pb), CDblPoint(qa), CDblPoint(qb), x);
            if (r != 1 && r != 0)
                continue;
            const CPoint xi = truncated(x);
            const bool on_p_end = x == pa || x == pb;
            const bool on_q_end = x == qa || x == qb;
            InsertIntersectionVertex(lp, pa, pb, {xi.x, xi.y, on_p_end ? 1 : 2, -1}, i);
            InsertIntersectionVertex(lq, qa, qb, {xi.x, xi.y, on_q_end ? 1 : 2, -1}, j);
        }
    }
    MarkOutsideStarts(lp, q, q_count);
    std::vector<ClipStretch> stretches;
    CollectOutsideStretches(lp, stretches);
    CollectOutsideChords(lp, q, q_count, stretches);

    for (const ClipStretch& stretch : stretches) {
        CPointList a;
        for (const CClipVertex& v : stretch)
            a.AddTail(v.Point());
        std::vector<CPoint> bypassed = walk_between(lq, stretch.front().Point(), stretch.back().Point());
        // A crossing that did not make it into Q's list (its truncation fell
        // on no edge strictly): measure against the whole contour.
        if (bypassed.empty()) {
            bypassed = q_vec;
            bypassed.push_back(q_vec.front());
        }
        double d = 0.0;
        geometry::PolylineDeviation(a, CPointList(bypassed), kDeviationStep, d);
        if (d > allowance)
            return 0;
    }
    return 1;
}

int32_t PolygonInsideWithAllowance(const CPoint* p, int32_t p_count, const CPoint* q, int32_t q_count,
                                   double allowance) {
    if (!p || !q || p_count < 3 || q_count < 3)
        return 0;
    const CRect box_p = geometry::bound_rect_inclusive(p, static_cast<std::size_t>(p_count));
    CRect box_q = geometry::bound_rect_inclusive(q, static_cast<std::size_t>(q_count));
    const int32_t grow = std::max(0, geometry::TruncToIntSat(allowance));
    box_q = CRect(static_cast<int32_t>(std::max<int64_t>(INT32_MIN, int64_t{box_q.left} - grow)),
                  static_cast<int32_t>(std::max<int64_t>(INT32_MIN, int64_t{box_q.top} - grow)),
                  static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{box_q.right} + grow)),
                  static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{box_q.bottom} + grow)));
    if (box_p.left < box_q.left || box_p.right > box_q.right || box_p.top < box_q.top || box_p.bottom > box_q.bottom)
        return 0;

    const std::vector<int32_t> near = edges_near(p, p_count, q, q_count);
    for (int32_t i = 0; i < p_count; ++i) {
        const CPoint pa = p[i], pb = p[(i + 1) % p_count];
        if (pa == pb)
            continue;
        for (const int32_t j : near) {
            const CPoint qa = q[j], qb = q[(j + 1) % q_count];
            if (!edge_boxes_meet(pa, pb, qa, qb))
                continue;
            CDblPoint x;
            if (DblSegmentIntersection(CDblPoint(pa), CDblPoint(pb), CDblPoint(qa), CDblPoint(qb), x) == 1)
                return IsOverhangWithinAllowance(p, p_count, q, q_count, allowance);
        }
    }

    for (int32_t i = 0; i < p_count; ++i) {
        const CPoint v = p[i];
        const int32_t where = geometry::PtInPointArray(q, q_count, v.x, v.y);
        if (where == 1)
            return 1;
        if (where != 0)
            continue;
        for (int32_t dx = -2; dx <= 2; dx += 2) {
            for (int32_t dy = -2; dy <= 2; dy += 2) {
                if (dx == 0 && dy == 0)
                    continue;
                const int64_t nx = int64_t{v.x} + dx, ny = int64_t{v.y} + dy;
                const auto inside_box = [nx, ny](const CRect& r) {
                    return r.left <= nx && nx < r.right && r.top <= ny && ny < r.bottom;
                };
                if (!inside_box(box_p) || !inside_box(box_q))
                    continue;
                const CPoint n(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
                if (geometry::PtInPointArray(p, p_count, n.x, n.y) == 1 &&
                    geometry::PtInPointArray(q, q_count, n.x, n.y) == 1)
                    return 1;
            }
        }
    }
    return 0;
}

int32_t PttnInsideContour(const CPoint* p, int32_t p_count, const CPoint* q, int32_t q_count, double allowance) {
    return PolygonInsideWithAllowance(p, p_count, q, q_count, allowance);
}

namespace {

bool registered_contour_test(const std::vector<CPoint>& outline, const std::vector<CPoint>& contour,
                             double allowance) {
    return PttnInsideContour(outline.data(), static_cast<int32_t>(outline.size()), contour.data(),
                             static_cast<int32_t>(contour.size()), allowance) == 1;
}

}  // namespace

void RegisterContourTest() { model::SetContourTest(registered_contour_test); }

}  // namespace nesting
