#include "output/cut_point_grader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "geometry/outline_walk.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"

namespace output {

CPoint MirrorPointInLine(CPoint p, CPoint p1, CPoint p2) {
    const double dx = static_cast<double>(p2.x) - p1.x;
    const double dy = static_cast<double>(p2.y) - p1.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return p;
    const double t = ((static_cast<double>(p.x) - p1.x) * dx + (static_cast<double>(p.y) - p1.y) * dy) / len2;
    const int64_t fx = geometry::RoundToIntClamped(p1.x + t * dx);
    const int64_t fy = geometry::RoundToIntClamped(p1.y + t * dy);
    return CPoint(static_cast<int32_t>(2 * fx - p.x), static_cast<int32_t>(2 * fy - p.y));
}

}  // namespace output

namespace {

struct Vec {
    double x = 0;
    double y = 0;
};

Vec vec(CPoint from, CPoint to) { return {static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y}; }
double dot(Vec v, Vec w) { return v.x * w.x + v.y * w.y; }
double len2(Vec v) { return dot(v, v); }
// The turn between v and w exceeds the angle whose squared cosine is num/den;
// d|d| keeps the sign, so any turn past 90 degrees passes.
bool turns_more(Vec v, Vec w, double num, double den) {
    const double d = dot(v, w);
    return den * d * std::abs(d) < num * len2(v) * len2(w);
}
bool opposite(double v, double w) { return std::abs(v + w) < std::abs(v - w); }

// Consecutive points of a closed chain cut into groups of six that share their
// end points (starts 0, 5, 10, ...), each with its bounding box (right and
// bottom one past the largest coordinate). The last group also holds the
// closing segment, so every segment lies inside its group's box.
struct SegmentGroup {
    int first = 0;  // first point
    int last = 0;   // last point; segment k joins k and k + 1 (mod n)
    CRect box;
};

std::vector<SegmentGroup> group_segments(const CCutPointGrader::Points& pts) {
    std::vector<SegmentGroup> groups;
    const int n = static_cast<int>(pts.size());
    for (int s = 0; s == 0 ? n > 0 : s < n - 1; s += 5) {
        SegmentGroup g;
        g.first = s;
        g.last = std::min(s + 5, n - 1);
        std::vector<CPoint> box_pts(pts.begin() + s, pts.begin() + g.last + 1);
        if (g.last == n - 1)
            box_pts.push_back(pts[0]);
        g.box = geometry::GetPtListBoundRectEx(box_pts);
        groups.push_back(g);
    }
    return groups;
}

// Segments of the group: its own plus, for the last group, the closing one.
template <typename Fn>
void walk_group(const SegmentGroup& g, const CCutPointGrader::Points& pts, Fn&& fn) {
    const int n = static_cast<int>(pts.size());
    const int end = g.last == n - 1 ? n : g.last;
    for (int k = g.first; k < std::max(end, g.first + 1); ++k)
        if (fn(pts[k], pts[(k + 1) % n]))
            return;
}

// |2p - a - b| <= |b - a| + slack: p within the segment's extent grown by slack / 2.
bool within(int64_t p, int64_t a, int64_t b, double slack) {
    return static_cast<double>(std::llabs(2 * p - a - b)) <= static_cast<double>(std::llabs(b - a)) + slack;
}

}  // namespace

void CCutPointGrader::FindCorners(const CPoint* points, int n, int u, std::vector<int>& corners) {
    if (!points || n <= 0)
        return;
    // Coincident points have no corners, and the neighbour search below would
    // never find a point that differs.
    if (std::all_of(points, points + n, [&](CPoint p) { return p == points[0]; }))
        return;
    std::vector<int> kept(n);
    CPoint last = points[0];
    kept[0] = 0;
    for (int i = 1; i < n; ++i) {
        kept[i] = points[i] == last ? -1 : i;
        if (kept[i] >= 0)
            last = points[i];
    }
    for (int i = n - 1; i >= 1; --i) {
        if (kept[i] < 0)
            continue;
        if (points[i] != points[0])
            break;
        kept[i] = -1;
    }
    const auto at = [&](int j) { return points[((j % n) + n) % n]; };
    const int64_t far_dist = 20LL * u;
    const int64_t near_dist = 2LL * u;
    const double uu = static_cast<double>(u) * u;
    std::optional<CPoint> back_far;
    std::optional<CPoint> fore_far;
    for (int i = 0; i < n; ++i) {
        if (kept[i] < 0)
            continue;
        const CPoint p = points[i];
        for (int k = 2; k < n + 2; ++k) {
            if (geometry::PointDistRounded(at(i - k), p) >= far_dist) {
                CPoint b = at(i - k + 1);
                back_far = geometry::PointDistRounded(b, p) < near_dist ? at(i - k) : b;
                break;
            }
        }
        for (int k = 2; k < n + 2; ++k) {
            if (geometry::PointDistRounded(at(i + k), p) >= far_dist) {
                CPoint f = at(i + k - 1);
                fore_far = geometry::PointDistRounded(f, p) < near_dist ? at(i + k) : f;
                break;
            }
        }
        CPoint prev = p;
        for (int k = 1; prev == p; ++k)
            prev = at(i - k);
        CPoint next = p;
        for (int k = 1; next == p; ++k)
            next = at(i + k);
        const Vec a = vec(next, p);
        const Vec b = vec(p, prev);
        const double la = len2(a);
        const double lb = len2(b);
        bool corner = false;
        if (turns_more(a, b, 3, 4) && ((la > 900 * uu && lb > 900 * uu) || (la > 3600 * uu && lb > 100 * uu) ||
                                       (la > 100 * uu && lb > 3600 * uu))) {
            corner = true;
        } else if (back_far && fore_far) {
            // Without a far point on either side the far test has nothing to measure.
            const Vec f = vec(*fore_far, p);
            const Vec g = vec(p, *back_far);
            const bool far_ok = len2(f) > 0 && len2(g) > 0 && turns_more(f, g, 6, 7) &&
                                (opposite(f.x, g.x) || opposite(f.y, g.y) || turns_more(f, g, 3, 4));
            const bool near_ok = turns_more(a, b, 5, 6) &&
                                 (opposite(a.x, b.x) || std::abs(a.y + b.y) <= std::abs(a.y - b.y) ||
                                  turns_more(a, b, 3, 4));
            corner = far_ok && near_ok;
        }
        if (corner)
            corners.push_back(i);
    }
}

void CCutPointGrader::MirrorOutline(const Points& source, CPoint p1, CPoint p2, Points& target) {
    target.clear();
    target.reserve(source.size());
    for (CPoint p : source)
        target.push_back(output::MirrorPointInLine(p, p1, p2));
}

int CCutPointGrader::MaxDeviation(const Points& points, const Points& segments, int cap, double& value) {
    if (cap < 0)
        return 0;
    value = 0;
    if (points.empty() || segments.empty())
        return 1;
    const auto groups = group_segments(segments);
    const CRect pbox = geometry::GetPtListBoundRectEx(points);
    const int h = (pbox.bottom - pbox.top) / 20;
    for (CPoint p : points) {
        std::optional<double> best;
        double bound = 2.0 * cap;
        double lim = cap;
        for (const SegmentGroup& g : groups) {
            const CRect& r = g.box;
            if (p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom)
                continue;
            walk_group(g, segments, [&](CPoint s0, CPoint s1) {
                if (!within(p.y, s0.y, s1.y, h) || !within(p.x, s0.x, s1.x, 0))
                    return false;
                const double d = geometry::PointSegmentDistance(p, s0, s1);
                bound = std::min(bound, 2 * d);
                return true;
            });
        }
        for (const SegmentGroup& g : groups) {
            const CRect& r = g.box;
            if (p.x < r.left - cap || p.x > r.right + cap || p.y < r.top - cap || p.y > r.bottom + cap)
                continue;
            walk_group(g, segments, [&](CPoint s0, CPoint s1) {
                if (within(p.y, s0.y, s1.y, bound) && within(p.x, s0.x, s1.x, bound)) {
                    const double x = geometry::PointSegmentDistance(p, s0, s1);
                    if (!best || x < *best) {
                        best = x;
                        if (x < lim) {
                            lim = x;
                            bound = 2 * x;
                        }
                    }
                }
                return false;
            });
        }
        if (!best || *best >= cap) {
            value = cap;
            return 0;
        }
        value = std::max(value, *best);
    }
    return 1;
}

double CCutPointGrader::SymmetryError(const Points& outline, CPoint p1, CPoint p2) {
    if (outline.empty())
        return -1;
    int f = 100;
    const CRect box = geometry::GetPtListBoundRectEx(outline);
    const int w = box.right - box.left;
    const int ht = box.bottom - box.top;
    const int g = w >= ht ? w : ht;
    if (g > 20 && g / 20 < 100)
        f = g / 20;
    Points mirrored;
    MirrorOutline(outline, p1, p2, mirrored);
    Points a;
    Points m;
    ToAxisFrame(outline, p1, p2, a);
    ToAxisFrame(mirrored, p1, p2, m);
    auto groups = group_segments(a);
    for (SegmentGroup& grp : groups) {
        grp.box.left = grp.box.left < f ? 0 : grp.box.left - f;
        grp.box.right += f;
    }
    double result = -1;
    for (CPoint p : m) {
        std::optional<double> h;
        int c1 = f;
        double c2 = 2.0 * f;
        double c3 = 2.0 * f;
        for (const SegmentGroup& grp : groups) {
            if (p.x < grp.box.left || p.x > grp.box.right)
                continue;
            walk_group(grp, a, [&](CPoint s0, CPoint s1) {
                if (!within(p.x, s0.x, s1.x, 0) || !within(p.y, s0.y, s1.y, 20))
                    return false;
                const double r = geometry::PointSegmentDistance(p, s0, s1);
                if (r < c1)
                    c1 = static_cast<int>(r);
                if (r < c2) {
                    c2 = r;
                    c3 = 2 * r;
                }
                return true;
            });
        }
        for (const SegmentGroup& grp : groups) {
            if (p.x < grp.box.left || p.x > grp.box.right)
                continue;
            walk_group(grp, a, [&](CPoint s0, CPoint s1) {
                if (within(p.x, s0.x, s1.x, c1) && within(p.y, s0.y, s1.y, c3)) {
                    const double x = geometry::PointSegmentDistance(p, s0, s1);
                    if (!h || x < *h) {
                        h = x;
                        if (x < c2) {
                            c2 = x;
                            c3 = 2 * x;
                        }
                    }
                }
                return false;
            });
        }
        if (h && *h > result)
            result = *h;
    }
    return result;
}

void CCutPointGrader::ToAxisFrame(const Points& source, CPoint p1, CPoint p2, Points& target) {
    target.clear();
    target.reserve(source.size());
    const int64_t dx = static_cast<int64_t>(p2.x) - p1.x;
    const int64_t dy = static_cast<int64_t>(p2.y) - p1.y;
    const double len = std::sqrt(static_cast<double>(dx * dx + dy * dy + 1));
    for (CPoint p : source) {
        const int64_t ex = static_cast<int64_t>(p.x) - p1.x;
        const int64_t ey = static_cast<int64_t>(p.y) - p1.y;
        const double along = static_cast<double>(ex * dx + ey * dy) / len;
        const double across = static_cast<double>(dx * ey - ex * dy) / len;
        target.emplace_back(geometry::RoundToIntClamped(along), geometry::RoundToIntClamped(across));
    }
}

bool CCutPointGrader::Centroid(const Points& outline, CPoint& out) {
    const size_t n = outline.size();
    double area = 0;
    double sx = 0;
    double sy = 0;
    for (size_t i = 0; i < n; ++i) {
        const CPoint p = outline[i];
        const CPoint q = outline[(i + 1) % n];
        const double c = static_cast<double>(p.x) * q.y - static_cast<double>(p.y) * q.x;
        area += c;
        sx += (static_cast<double>(p.x) + q.x) * c;
        sy += (static_cast<double>(p.y) + q.y) * c;
    }
    if (n == 0 || area == 0)
        return false;
    area /= 2;
    out = CPoint(static_cast<int32_t>(std::trunc(sx / (6 * area))), static_cast<int32_t>(std::trunc(sy / (6 * area))));
    return true;
}

void CCutPointGrader::Diameter(const Points& outline, double& value) {
    if (outline.empty())
        return;
    int64_t best = 0;
    for (CPoint p : outline) {
        for (CPoint q : outline) {
            const int64_t dx = static_cast<int64_t>(p.x) - q.x;
            const int64_t dy = static_cast<int64_t>(p.y) - q.y;
            best = std::max(best, dx * dx + dy * dy);
        }
    }
    value = best > 0 ? std::sqrt(static_cast<double>(best)) : 0.0;
}

namespace {

// The first vertex with the smallest rounded distance and its index; (0, 0)
// and -1 for no points.
CPoint nearest_vertex(CPoint p, const CCutPointGrader::Points& pts, int* index = nullptr) {
    int best = -1;
    int32_t best_d = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const int32_t d = geometry::PointDistRounded(p, pts[i]);
        if (best < 0 || d < best_d) {
            best = static_cast<int>(i);
            best_d = d;
        }
    }
    if (index)
        *index = best;
    return best < 0 ? CPoint(0, 0) : pts[best];
}

int index_of(const CCutPointGrader::Points& pts, CPoint p) {
    const auto it = std::find(pts.begin(), pts.end(), p);
    return it == pts.end() ? -1 : static_cast<int>(it - pts.begin());
}

int dist(CPoint a, CPoint b) { return geometry::PointDistRounded(a, b); }

CCutPointGrader::Points to_points(const CPointList& list) {
    CCutPointGrader::Points out;
    auto pos = list.GetHeadPosition();
    while (pos)
        out.push_back(list.GetNext(pos));
    return out;
}

struct BoxMap {
    CRect a;
    CRect b;
    double fx = 0;
    double fy = 0;
    BoxMap(const CCutPointGrader::Points& from, const CCutPointGrader::Points& to)
        : a(geometry::GetPtListBoundRectEx(from)), b(geometry::GetPtListBoundRectEx(to)) {
        if (a.right != a.left)
            fx = static_cast<double>(b.right - b.left) / (a.right - a.left);
        if (a.bottom != a.top)
            fy = static_cast<double>(b.bottom - b.top) / (a.bottom - a.top);
    }
    double x(CPoint p) const { return (static_cast<double>(p.x) - a.right) * fx + b.right; }
    double y(CPoint p) const { return (static_cast<double>(p.y) - a.bottom) * fy + b.bottom; }
    CPoint truncated(CPoint p) const {
        return CPoint(static_cast<int32_t>(std::trunc(x(p))), static_cast<int32_t>(std::trunc(y(p))));
    }
};

CPoint nearest_by_square(double x, double y, const CCutPointGrader::Points& pts) {
    CPoint best = pts.front();
    double best_d = -1;
    for (CPoint v : pts) {
        const double d = (v.x - x) * (v.x - x) + (v.y - y) * (v.y - y);
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = v;
        }
    }
    return best;
}

// The refined point for one knife point, or nothing when the corners around
// it do not match well enough on the two sizes.
std::optional<CPoint> refine_between_corners(const CCutPointGrader::Points& a, const CCutPointGrader::Points& b,
                                             const CCutPointGrader::Points& b_corners, CPoint p, int u) {
    CPoint prev;
    CPoint next;
    if (b_corners.empty() || !CCutPointGrader::FindBracketingCorners(a, p, u, prev, next))
        return std::nullopt;
    CPoint prev_b;
    CPoint next_b;
    CCutPointGrader::MapToNearestVertices(a, b_corners, prev, next, prev_b, next_b);
    CPoint m1;
    CPoint m2;
    CCutPointGrader::MapPointByBox(a, b, prev, m1);
    CCutPointGrader::MapPointByBox(a, b, next, m2);
    if (!(dist(prev, next) > 15 * u && dist(m1, prev_b) < 10 * u && dist(m2, next_b) < 10 * u))
        return std::nullopt;
    const CPointList list_a(a);
    const CPointList list_b(b);
    CPointList part_a;
    CPointList part_b;
    if (!geometry::ExtractOutlinePart(u, list_b, prev_b, next_b, part_b) ||
        !geometry::ExtractOutlinePart(u, list_a, prev, next, part_a))
        return std::nullopt;
    if (!(2LL * geometry::PolylineLength(part_a) < geometry::PolylineLength(list_a) &&
          2LL * geometry::PolylineLength(part_b) < geometry::PolylineLength(list_b)))
        return std::nullopt;
    CPoint out;
    CCutPointGrader::RefineInParts(to_points(part_a), to_points(part_b), p, out);
    return out;
}

CCutPointRec snapped_record(CPoint s, CPoint e, const CCutPointGrader::Points& outline) {
    CCutPointRec rec;
    int si = -1;
    int ei = -1;
    rec.m_ptStart = nearest_vertex(s, outline, &si);
    rec.m_ptEnd = nearest_vertex(e, outline, &ei);
    rec.m_nStartIndex = si;
    rec.m_nEndIndex = ei;
    return rec;
}

}  // namespace

int CCutPointGrader::GradeCutPoints(const std::vector<Points>& outlines, CPoint start, CPoint end, int base, int u,
                                    std::vector<CCutPointRec>& records) {
    const int n = static_cast<int>(outlines.size());
    if (base < 0 || base >= n || geometry::PolygonArea(outlines[base]) == 0.0)
        return 0;
    records.assign(n, CCutPointRec{});
    records[base] = snapped_record(start, end, outlines[base]);
    CPoint adj_s;
    CPoint adj_e;
    if (AdjustBaseCutPoints(outlines[base], 5 * u, records[base].m_ptStart, records[base].m_ptEnd, adj_s, adj_e)) {
        records[base].m_ptStart = adj_s;
        records[base].m_ptEnd = adj_e;
    }
    for (int dir : {1, -1}) {
        // Each step goes on from the unsnapped points of the step before.
        CPoint s = records[base].m_ptStart;
        CPoint e = records[base].m_ptEnd;
        for (int k = base; k + dir >= 0 && k + dir < n; k += dir) {
            CPoint ns;
            CPoint ne;
            if (TransferCutPoints(outlines[k], outlines[k + dir], u, s, e, ns, ne)) {
                s = ns;
                e = ne;
            }
            records[k + dir] = snapped_record(s, e, outlines[k + dir]);
        }
    }
    return 1;
}

int CCutPointGrader::TransferCutPoints(const Points& a, const Points& b, int u, CPoint start, CPoint end,
                                       CPoint& out_start, CPoint& out_end) {
    if (a.empty() || b.empty())
        return 0;
    MapToNearestVertices(a, b, start, end, out_start, out_end);
    std::vector<int> idx;
    FindCorners(b.data(), static_cast<int>(b.size()), u, idx);
    Points b_corners;
    for (int i : idx)
        b_corners.push_back(b[i]);
    if (auto s = refine_between_corners(a, b, b_corners, start, u))
        out_start = *s;
    if (auto e = refine_between_corners(a, b, b_corners, end, u))
        out_end = *e;
    return 1;
}

void CCutPointGrader::MapToNearestVertices(const Points& a, const Points& b, CPoint p, CPoint q, CPoint& out_p,
                                           CPoint& out_q) {
    if (b.empty())
        return;
    const BoxMap map(a, b);
    out_p = nearest_by_square(map.x(p), map.y(p), b);
    out_q = nearest_by_square(map.x(q), map.y(q), b);
}

void CCutPointGrader::MapPointByBox(const Points& a, const Points& b, CPoint p, CPoint& out) {
    out = BoxMap(a, b).truncated(p);
}

void CCutPointGrader::RefineInParts(const Points& part_a, const Points& part_b, CPoint p, CPoint& out) {
    const CPoint mapped = BoxMap(part_a, part_b).truncated(p);
    if (part_b.empty()) {
        out = nearest_vertex(mapped, part_b);
        return;
    }
    double d = 0;
    geometry::NearestPointOnPolyline(CPointList(part_b), mapped, out, d);
}

bool CCutPointGrader::FindBracketingCorners(const Points& outline, CPoint p, int u, CPoint& prev, CPoint& next) {
    int i = -1;
    const CPoint v = nearest_vertex(p, outline, &i);
    if (outline.size() <= 1)
        return false;
    std::vector<int> corners;
    FindCorners(outline.data(), static_cast<int>(outline.size()), u, corners);
    if (corners.empty())
        return false;
    int k = -1;
    for (size_t j = 0; j < corners.size(); ++j) {
        if (dist(outline[corners[j]], v) < 4) {
            prev = next = v;
            return true;
        }
        if (corners[j] > i) {
            k = static_cast<int>(j);
            break;
        }
    }
    if (k <= 0) {
        prev = outline[corners.back()];
        next = outline[corners.front()];
    } else {
        prev = outline[corners[k - 1]];
        next = outline[corners[k]];
    }
    return true;
}

int CCutPointGrader::AdjustBaseCutPoints(const Points& a, int t, CPoint s, CPoint e, CPoint& out_s, CPoint& out_e) {
    out_s = s;
    out_e = e;
    const int n = static_cast<int>(a.size());
    if (n == 0)
        return 0;
    double diameter = 0;
    Diameter(a, diameter);
    const int k = static_cast<int>(diameter / 4);
    CPoint c;
    Centroid(a, c);
    const CPoint far = dist(e, c) < dist(s, c) ? s : e;
    const double off_line = s == e ? 0.0 : geometry::DistPointToLine(c, s, e);
    if (off_line >= 2.0 * t)
        return 0;
    const double s0 = SymmetryError(a, s, e);
    const int limit = s0 >= t ? t : static_cast<int>(s0 + 1);
    const int f = std::max(0, index_of(a, far));
    Points closed = a;
    if (closed.back() != closed.front())
        closed.push_back(closed.front());

    CPoint best_s = s;
    std::optional<double> best;
    std::optional<CPoint> prev;
    bool check_dup = false;
    int count = 0;
    bool forward = true;
    int i = f;
    const auto wrap = [n](int j) { return ((j % n) + n) % n; };
    const auto evaluate = [&](int at) {
        const CPoint v = a[at];
        if (check_dup && prev && std::abs(prev->x - v.x) + std::abs(prev->y - v.y) < 2) {
            --count;
            return;
        }
        check_dup = !check_dup;
        prev = v;
        if (v == c) {
            --count;
            return;
        }
        const double w = AxisAlignment(a, at, v, c);
        Points mirrored;
        MirrorOutline(a, v, c, mirrored);
        double d = 0;
        MaxDeviation(a, mirrored, limit, d);
        if (!best || d < *best) {
            best = d * (1 - w / 4);
            best_s = v;
        }
    };
    for (int iter = 0; iter < 100; ++iter) {
        ++count;
        const int at = wrap(i);
        if (forward) {
            ++i;
            if (dist(far, a[at]) <= t && count <= n / 3 && count < 52) {
                evaluate(at);
            } else {
                i = f;
                forward = false;
            }
        } else {
            --i;
            if (dist(far, a[at]) > t || count > (2 * n) / 3)
                break;
            evaluate(at);
        }
    }
    // Without a candidate there is no score to weigh the rules against.
    if (!best)
        return 0;
    CPoint new_s = best_s;
    CPoint new_e = e;
    if (dist(new_s, e) < dist(new_s, s))
        new_e = s;

    CPoint ts = s;
    CPoint te = e;
    double vs = 0;
    double ve = 0;
    const bool have_s = FindLocalAxisVertex(a, s, t, k, ts, vs);
    const bool have_e = FindLocalAxisVertex(a, e, t, k, te, ve);
    const bool local = have_s && have_e;
    int result = 0;
    bool done = false;
    if (local && 4 * vs < *best - 1 && 4 * ve < *best - 1 && ve < t && vs < t) {
        const double err = SymmetryError(a, ts, te);
        if (err < t && err < s0) {
            new_s = ts;
            new_e = te;
            result = 1;
            done = true;
        }
    }
    CPointList crossings;
    if (!done && *best < t && geometry::LineCrossings(new_s, c, CPointList(closed), crossings) > 1) {
        const Points cross = to_points(crossings);
        new_s = cross.front();
        new_e = cross.back();
        for (CPoint p : cross)
            if (dist(p, new_s) > dist(new_e, new_s))
                new_e = p;
        new_s = nearest_vertex(new_s, a);
        new_e = nearest_vertex(new_e, a);
        result = 1;
        done = true;
    }
    if (!done && s0 <= t) {
        new_s = s;
        new_e = e;
        result = 1;
        done = true;
    }
    if (!done && local &&
        ((3 * vs < *best && 3 * ve < *best && ve < t && vs < t) || (ve < t / 2 && vs < t / 2))) {
        const double err = SymmetryError(a, ts, te);
        if (err < 2.0 * t && err <= s0) {
            new_s = ts;
            new_e = te;
            result = 1;
        }
    }
    if (dist(new_s, e) < dist(new_s, s))
        std::swap(new_s, new_e);
    if (dist(new_s, s) > t || dist(new_e, e) > t) {
        new_s = s;
        new_e = e;
    }
    out_s = new_s;
    out_e = new_e;
    return result;
}

bool CCutPointGrader::FindLocalAxisVertex(const Points& a, CPoint p, int t, int k, CPoint& vertex, double& value) {
    const int n = static_cast<int>(a.size());
    if (k <= 0 || n == 0)
        return false;
    const int i0 = std::max(0, index_of(a, p));
    const auto wrap = [n](int j) { return ((j % n) + n) % n; };
    bool found = false;
    bool forward = true;
    int i = i0;
    for (int count = 1; count <= 1000; ++count) {
        const CPoint v = a[wrap(i)];
        if (forward) {
            ++i;
            if (dist(v, p) > t || count > n / 3) {
                i = i0;
                forward = false;
                continue;
            }
        } else {
            --i;
            if (dist(v, p) > t || count > (2 * n) / 3)
                break;
        }
        const double asym = LocalAsymmetry(a, v, t, k);
        if (!found || asym < value) {
            vertex = v;
            value = asym;
            found = true;
        }
    }
    return found;
}

double CCutPointGrader::LocalAsymmetry(const Points& a, CPoint v, int t, int k) {
    Points arc;
    CutArcAroundPoint(a, v, k, arc);
    if (arc.empty())
        return t;
    const CPoint mid((arc.front().x + arc.back().x + 1) / 2, (arc.front().y + arc.back().y + 1) / 2);
    // No mirror line through V: the arc is judged as asymmetric as the cap allows.
    if (mid == v)
        return t;
    Points mirrored;
    MirrorOutline(arc, v, mid, mirrored);
    double value = 0;
    MaxDeviation(arc, mirrored, t, value);
    return value;
}

void CCutPointGrader::CutArcAroundPoint(const Points& a, CPoint p, int r, Points& out) {
    out.clear();
    const int n = static_cast<int>(a.size());
    if (n == 0 || r <= 0)
        return;
    const auto d2 = [p](CPoint q) {
        const int64_t dx = static_cast<int64_t>(q.x) - p.x;
        const int64_t dy = static_cast<int64_t>(q.y) - p.y;
        return dx * dx + dy * dy;
    };
    const int64_t r2 = static_cast<int64_t>(r) * r;
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (d2(a[i]) < d2(a[i0]))
            i0 = i;
    if (d2(a[i0]) > r2)
        return;
    std::vector<CPoint> arc{a[i0]};
    int visited = 1;
    for (int k = 1; k < n; ++k) {
        const CPoint v = a[(i0 + k) % n];
        ++visited;
        if (d2(v) <= r2) {
            arc.push_back(v);
            continue;
        }
        CPoint first;
        CPoint second;
        if (geometry::SegmentCircleCrossing(arc.back(), v, p, r, first, second) > 0)
            arc.push_back(first);
        break;
    }
    std::vector<CPoint> front;
    for (int k = 1; visited < n; ++k, ++visited) {
        const CPoint v = a[((i0 - k) % n + n) % n];
        if (d2(v) <= r2) {
            front.push_back(v);
            continue;
        }
        CPoint first;
        CPoint second;
        const CPoint from = front.empty() ? arc.front() : front.back();
        if (geometry::SegmentCircleCrossing(from, v, p, r, first, second) > 0)
            front.push_back(first);
        break;
    }
    out.assign(front.rbegin(), front.rend());
    out.insert(out.end(), arc.begin(), arc.end());
}

double CCutPointGrader::AxisAlignment(const Points& a, int i, CPoint p1, CPoint p2) {
    const int n = static_cast<int>(a.size());
    const CPoint v = a[i];
    const CPoint prev = a[(i + n - 1) % n];
    const CPoint next = a[(i + 1) % n];
    const double m = dist(v, prev);
    const double s = dist(v, next);
    const Vec l = vec(p2, p1);
    const auto term = [&](Vec d) {
        const double dl = dot(d, l);
        return dl == 0 ? 0.0 : std::abs(dl) / (std::sqrt(len2(d)) * std::sqrt(len2(l)) + 1e-7);
    };
    double result = term(vec(v, prev)) * 0.95;
    result = std::min(result, term(vec(v, next)));
    if (m != 0 && s != 0) {
        const Vec tangent{10 * (prev.x - v.x) / m + 10 * (v.x - next.x) / s,
                          10 * (prev.y - v.y) / m + 10 * (v.y - next.y) / s};
        result = std::min(result, term(tangent));
    }
    return result;
}
