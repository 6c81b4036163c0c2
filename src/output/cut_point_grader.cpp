#include "output/cut_point_grader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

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
