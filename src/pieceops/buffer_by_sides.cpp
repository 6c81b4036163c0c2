// The side-chain buffer: the outline cut into the runs that face up, right,
// down and left (and again at every sharp corner), each run offset by its
// side's distance, neighbouring offsets joined and convex joins rounded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/arc.h"
#include "geometry/offset.h"
#include "geometry/outline_walk.h"
#include "geometry/polyline.h"
#include "geometry/segment.h"
#include "pieceops/buffer_calc.h"

namespace {

constexpr double kCornerCos = -0.707106781;  // 135 degrees
constexpr int kOuterSide = 1;
constexpr int kInnerSide = 0;
// Crossings and ray hits are rounded to whole units, so they may lie up to
// sqrt(1/2) off the chain they are trimmed on. The trim searches 0.05 of the
// unit scale; below this scale that would miss them and drop a whole side.
constexpr double kMinTrimScale = 20.0;

CPoint extended(CPoint end, CPoint before) {
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return {clamp(2 * int64_t{end.x} - before.x), clamp(2 * int64_t{end.y} - before.y)};
}

double dist(CPoint a, CPoint b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// The point of `points` nearest to `to`; the first on ties.
CPoint nearest_of(const CPointList& points, CPoint to) {
    CPoint best = points.GetHead();
    double best_d = std::numeric_limits<double>::infinity();
    for (const CPoint& p : points) {
        const double d = dist(p, to);
        if (d < best_d) {
            best_d = d;
            best = p;
        }
    }
    return best;
}

CPoint second_point(const CPointList& list) {
    auto pos = list.GetHeadPosition();
    list.GetNext(pos);
    return list.GetAt(pos);
}

CPoint second_to_last(const CPointList& list) {
    auto pos = list.GetTailPosition();
    list.GetPrev(pos);
    return list.GetAt(pos);
}

// The point of the chain nearest to `p`, searched a little past its distance.
CPoint nearest_on_chain(const CPointList& chain, CPoint p) {
    CPoint out = p;
    double d = 0;
    int edge = 0;
    geometry::NearestPointOnPolyline(chain, geometry::DistPointToPolyline(p, chain) + 1.0, p, out, d, edge);
    return out;
}

// Moves the chain's end to the meeting point Y. An unchanged chain (distance
// 0) is the outline itself: its end vertex stays and Y is added beyond it, as
// a rounded Y would tilt the last edge into the outline.
void extend_tail(CPointList& chain, int32_t d, CPoint y) {
    if (d != 0)
        chain.GetTail() = y;
    else if (chain.GetTail() != y)
        chain.AddTail(y);
}

void extend_head(CPointList& chain, int32_t d, CPoint y) {
    if (d != 0)
        chain.GetHead() = y;
    else if (chain.GetHead() != y)
        chain.AddHead(y);
}

}  // namespace

int CPttnBufferCalc::IsCornerAngle(double a, double b, double c) {
    if (a == 0 || b == 0)
        return 0;
    const double cosine = (a * a + b * b - c * c) / (2 * a * b);
    return cosine > kCornerCos && cosine < 1 ? 1 : 0;
}

void CPttnBufferCalc::FindCornerVertices(const std::vector<CPoint>& v, std::vector<bool>& corner) {
    const std::size_t n = v.size();
    corner.assign(n, false);
    int found = 0;
    for (std::size_t i = 0; i < n && n >= 3; ++i) {
        const CPoint nx = v[(i + 1) % n], pv = v[(i + n - 1) % n];
        const double a = geometry::PointDistRounded(v[i], nx);
        const double b = geometry::PointDistRounded(v[i], pv);
        const double c = geometry::PointDistRounded(nx, pv);
        if (IsCornerAngle(a, b, c)) {
            corner[i] = true;
            ++found;
        }
    }
    if (found < 4)
        corner.assign(n, true);
}

std::vector<CDblPoint> CPttnBufferCalc::CalcBySides(std::span<const CPoint> outline, int32_t l, int32_t t,
                                                    int32_t r, int32_t b, int32_t unit_scale) {
    // The ring without repeats (a closing copy of the first point is one).
    std::vector<CPoint> v;
    for (const CPoint& p : outline)
        if (v.empty() || v.back() != p)
            v.push_back(p);
    while (v.size() >= 2 && v.back() == v.front())
        v.pop_back();
    if (v.size() < 3)
        return {};
    const CRect box = geometry::bound_rect_inclusive(v);
    const CPoint box_corners[4] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom},
                                   {box.left, box.bottom}};
    const int32_t side_distance[4] = {t, r, b, l};

    std::vector<bool> corner;
    FindCornerVertices(v, corner);
    CPointList corners;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (corner[i])
            corners.AddTail(v[i]);
    std::size_t extreme[4];
    for (int k = 0; k < 4; ++k) {
        int32_t d = 0;
        const CPoint e = geometry::NearestVertex(box_corners[k], corners, d);
        extreme[k] = static_cast<std::size_t>(std::find(v.begin(), v.end(), e) - v.begin());
    }

    const std::size_t n = v.size();
    std::vector<std::size_t> splits;
    std::vector<int32_t> distances;
    for (int k = 0; k < 4; ++k) {
        const std::size_t from = extreme[k], to = extreme[(k + 1) % 4];
        if (v[from] == v[to])
            continue;
        splits.push_back(from);
        distances.push_back(side_distance[k]);
        for (std::size_t i = (from + 1) % n; i != to; i = (i + 1) % n) {
            if (corner[i] && v[i] != v[from]) {
                splits.push_back(i);
                distances.push_back(side_distance[k]);
            }
        }
    }
    if (splits.empty()) {
        splits.push_back(extreme[0]);
        distances.push_back(t);
    }

    std::vector<CPointList> chains;
    for (std::size_t s = 0; s < splits.size(); ++s) {
        const std::size_t from = splits[s], to = splits[(s + 1) % splits.size()];
        CPointList chain;
        chain.AddTail(v[from]);
        std::size_t i = from;
        do {
            i = (i + 1) % n;
            chain.AddTail(v[i]);
        } while (i != to);
        chains.push_back(std::move(chain));
    }

    CPointList result;
    OffsetAndJoinSides(unit_scale, chains, distances, true, result);
    std::vector<CDblPoint> out;
    out.reserve(result.GetCount());
    for (const CPoint& p : result)
        out.emplace_back(p);
    return out;
}

void CPttnBufferCalc::OffsetAndJoinSides(int32_t unit_scale, const std::vector<CPointList>& chains,
                                         const std::vector<int32_t>& distances, bool rounding,
                                         CPointList& result) {
    result.RemoveAll();
    const std::size_t n = chains.size();
    if (n == 0 || distances.size() != n)
        return;
    const double u = unit_scale;
    const double trim_u = std::max(u, kMinTrimScale);
    std::vector<CPointList> off(n), arcs(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t d = distances[i];
        if (d == 0)
            off[i] = chains[i];
        else
            geometry::OffsetPolyline(chains[i], std::fabs(double(d)), std::fabs(double(d)),
                                     d > 0 ? kOuterSide : kInnerSide, off[i]);
    }
    for (std::size_t l = 0; l < n && n > 1; ++l) {
        const std::size_t m = (l + 1) % n;
        CPointList& cl = off[l];
        CPointList& cm = off[m];
        if (cl.GetCount() < 2 || cm.GetCount() < 2)
            continue;
        const int32_t dl = distances[l], dm = distances[m];
        CPointList crossings;
        if (geometry::IntersectPolylines(cl, cm, crossings) > 0) {
            const CPoint y = nearest_of(crossings, cl.GetTail());
            geometry::TrimPolylineEnd(trim_u, cl, y, cl);
            geometry::TrimPolylineStart(trim_u, cm, y, cm);
            continue;
        }
        const CPoint tail = cl.GetTail(), head = cm.GetHead();
        const CPoint e1 = extended(tail, second_to_last(cl));
        const CPoint e2 = extended(head, second_point(cm));
        bool round = rounding && !(dl == 0 && dm == 0);
        if (geometry::PointDistRounded(tail, head) > u) {
            CPoint y;
            CPointList hits;
            if (geometry::IntersectRays(tail, e1, head, e2, y) == 1) {
                extend_tail(cl, dl, y);
                extend_head(cm, dm, y);
            } else if (geometry::RayHitsPolyline(tail, e1, cm, hits) > 0) {
                y = nearest_of(hits, tail);
                extend_tail(cl, dl, y);
                geometry::TrimPolylineStart(trim_u, cm, y, cm);
                if (!cm.IsEmpty())
                    cm.GetHead() = y;
            } else if (geometry::RayHitsPolyline(head, e2, cl, hits) > 0) {
                y = nearest_of(hits, head);
                extend_head(cm, dm, y);
                geometry::TrimPolylineEnd(trim_u, cl, y, cl);
                if (!cl.IsEmpty())
                    cl.GetTail() = y;
            }
        } else {
            round = false;
        }
        if (!round || cl.GetCount() < 2 || cm.GetCount() < 2 || dl < 0 || dm < 0)
            continue;
        const int32_t radius = dl >= 1 && dm >= 1 ? std::min(dl, dm) : (dl == 0 ? dm : dl);
        CPointList inner_l, inner_m, centres;
        geometry::OffsetPolyline(cl, radius, radius, kInnerSide, inner_l);
        geometry::OffsetPolyline(cm, radius, radius, kInnerSide, inner_m);
        if (geometry::IntersectPolylines(inner_l, inner_m, centres) == 0)
            continue;
        const CPoint centre = nearest_of(centres, cl.GetTail());
        const CPoint ta = dl == 0 ? cl.GetTail() : nearest_on_chain(cl, centre);
        const CPoint tb = dm == 0 ? cm.GetHead() : nearest_on_chain(cm, centre);
        CPointList a, bb;
        geometry::TrimPolylineEnd(trim_u, cl, ta, a);
        geometry::TrimPolylineStart(trim_u, cm, tb, bb);
        if (a.GetCount() < 2 || bb.GetCount() < 2)
            continue;
        const CPoint joined = geometry::MidPoint(cl.GetTail(), cm.GetHead());
        CPoint q;
        geometry::PointAtDistOnSegment(centre, joined, radius, q);
        geometry::ArcToPolyline(ta, q, tb, arcs[l]);
        cl = std::move(a);
        cm = std::move(bb);
    }
    for (std::size_t i = 0; i < n; ++i) {
        result.AddTail(off[i]);
        result.AddTail(arcs[i]);
    }
    geometry::RemoveRepeatedPoints(result);
    geometry::RemoveSelfLoops(result, 1);
    if (result.GetCount() >= 3 && result.GetHead() != result.GetTail())
        result.AddTail(result.GetHead());
}
