// The square-cornered buffer: every edge moved out by its side's distance and
// neighbouring offsets extended until they meet. A clean-up walk first takes
// out the vertices where offsets would fold back; loops the corners still
// make are cut out of the result.
#include <algorithm>
#include <cmath>

#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"
#include "model/pttn_transform.h"
#include "pieceops/buffer_calc.h"

namespace {

enum Code : int {
    kNone = 0,
    kMitre = 1,
    kGap = 2,
    kReflexMitre = 3,
    kReflexOpen = 4,
    kOnFirst = 6,
    kOnSecond = 7,
    kBevelPastFirst = 8,
    kBevel = 9,
    kNeither = 10,
    kOutgoingOnly = 11,
    kIncomingOnly = 12,
};

CDblPoint dbl(CPoint p) {
    return CDblPoint(p);
}

CPoint rounded(CDblPoint p) {
    return {geometry::RoundToInt(p.x), geometry::RoundToInt(p.y)};
}

CDblPoint scaled(CDblPoint p, double f) {
    return {p.x * f, p.y * f};
}

}  // namespace

int CPttnBufferCalc::next(const std::vector<CPoint>& w, int i) const {
    return geometry::NextDistinctPointIndex(w.data(), static_cast<int>(w.size()), i);
}

int CPttnBufferCalc::prev(const std::vector<CPoint>& w, int i) const {
    return geometry::PrevDistinctPointIndex(w.data(), static_cast<int>(w.size()), i);
}

int32_t CPttnBufferCalc::slanted_distance(int32_t s1, int32_t s2, double dx, double dy, double len) {
    int32_t d = std::min(s1, s2);
    const double e = s2 < s1 ? s1 * dx / len : s2 * dy / len;
    if (d < e)
        d = geometry::RoundToInt(e);
    return d;
}

std::vector<CDblPoint> CPttnBufferCalc::CalcRightAngle(std::span<const CPoint> outline, int32_t l, int32_t t,
                                                       int32_t r, int32_t b) {
    std::vector<CPoint> w(outline.begin(), outline.end());
    if (w.size() < 3)
        return {};
    m_fix_budget = 8 * static_cast<int>(w.size()) + 64;
    FindExtremes(w);
    while (CleanOutline(w, l, t, r, b)) {
        if (m_fix_budget <= 0)
            return {};
        FindExtremes(w);
    }
    FindExtremes(w);
    std::vector<CDblPoint> out;
    BuildRightAngle(w, l, t, r, b, out);
    return out;
}

void CPttnBufferCalc::FindExtremes(const std::vector<CPoint>& w) {
    const int n = static_cast<int>(w.size());
    if (n == 0)
        return;
    // Each key: primary coordinate and direction, then the tie-break.
    struct Key { bool by_x; bool max_primary; bool max_secondary; };
    static constexpr Key keys[8] = {{true, false, false}, {true, false, true},  {true, true, false},
                                    {true, true, true},   {false, false, false}, {false, false, true},
                                    {false, true, false}, {false, true, true}};
    for (int k = 0; k < 8; ++k) {
        const Key& key = keys[k];
        int best = 0;
        for (int i = 1; i < n; ++i) {
            const int64_t p1 = key.by_x ? w[i].x : w[i].y, s1 = key.by_x ? w[i].y : w[i].x;
            const int64_t p0 = key.by_x ? w[best].x : w[best].y, s0 = key.by_x ? w[best].y : w[best].x;
            const bool better_primary = key.max_primary ? p1 > p0 : p1 < p0;
            const bool better_secondary = key.max_secondary ? s1 > s0 : s1 < s0;
            if (better_primary || (p1 == p0 && better_secondary))
                best = i;
        }
        // Back to the first index of its run, round the end of the array too.
        for (int step = 1; step < n; ++step) {
            const int before = (best - 1 + n) % n;
            if (w[before] != w[best])
                break;
            best = before;
        }
        m_extremes[k] = best;
    }
}

int CPttnBufferCalc::IsSideEdge(CPoint u, CPoint v, int32_t l, int32_t t, int32_t r, int32_t b) const {
    if (u == v)
        return 0;
    if (u.x == v.x)
        return v.y <= u.y ? l > 0 : r > 0;
    if (u.y == v.y)
        return v.x <= u.x ? b > 0 : t > 0;
    const bool horizontal_side = u.x < v.x ? m_side_flags[2] : m_side_flags[3];
    const bool vertical_side = u.y < v.y ? m_side_flags[1] : m_side_flags[0];
    return horizontal_side || vertical_side;
}

void CPttnBufferCalc::OffsetEdge(CDblPoint u, CDblPoint v, CDblPoint& q1, CDblPoint& q2, int32_t l, int32_t t,
                                 int32_t r, int32_t b, bool extend_start, bool extend_end) const {
    q1 = u;
    q2 = v;
    if (u == v)
        return;
    if (u.x == v.x) {
        if (v.y <= u.y) {
            q1.x = q2.x = u.x - l;
            if (extend_start) q1.y = u.y + std::max(l, b);
            if (extend_end) q2.y = v.y - std::max(l, t);
        } else {
            q1.x = q2.x = u.x + r;
            if (extend_start) q1.y = u.y - std::max(t, r);
            if (extend_end) q2.y = v.y + std::max(b, r);
        }
        return;
    }
    if (u.y == v.y) {
        if (v.x <= u.x) {
            q1.y = q2.y = u.y + b;
            if (extend_start) q1.x = u.x + std::max(r, b);
            if (extend_end) q2.x = v.x - std::max(l, b);
        } else {
            q1.y = q2.y = u.y - t;
            if (extend_start) q1.x = u.x - std::max(l, t);
            if (extend_end) q2.x = v.x + std::max(r, t);
        }
        return;
    }
    const bool rightwards = u.x < v.x, downwards = u.y < v.y;
    const int32_t s1 = rightwards ? t : b;
    const int32_t s2 = downwards ? r : l;
    const bool f1 = rightwards ? m_side_flags[2] : m_side_flags[3];
    const bool f2 = downwards ? m_side_flags[1] : m_side_flags[0];
    const double dx = std::fabs(v.x - u.x), dy = std::fabs(v.y - u.y);
    const double len = std::hypot(dx, dy);
    if (f1 && f2) {
        const double d = slanted_distance(s1, s2, dx, dy, len);
        const double eu = v.x - u.x, ev = u.y - v.y;
        const CDblPoint normal(-ev / len, -eu / len);
        const CDblPoint along(eu / len, -ev / len);
        q1 = u + scaled(normal, d);
        q2 = v + scaled(normal, d);
        if (extend_start) q1 -= scaled(along, d);
        if (extend_end) q2 += scaled(along, d);
        return;
    }
    if (!f1 && !f2)
        return;
    // One side only: the edge moves along that side's axis.
    CDblPoint shift;
    double d = 0;
    if (f1) {
        d = s1;
        shift.y = rightwards ? -t : b;
    } else {
        d = s2;
        shift.x = downwards ? r : -l;
    }
    const CDblPoint us = u + shift, vs = v + shift;
    q1 = extend_start ? us + scaled(us - vs, d / len) : us;
    q2 = extend_end ? vs + scaled(vs - us, d / len) : vs;
}

int CPttnBufferCalc::IsConvexTurn(CPoint p1, CPoint p2, CPoint p3) {
    CPoint a = p1, bb = p2, c = p3;
    // Start the triple at its leftmost point, keeping the cyclic order.
    if (p2.x < p1.x) {
        if (p3.x < p2.x) { a = p3; bb = p1; c = p2; }
        else { a = p2; bb = p3; c = p1; }
    } else if (p3.x < p1.x) {
        a = p3; bb = p1; c = p2;
    }
    if (c.x == a.x)
        return c.y > a.y ? 1 : 0;
    if (bb.x == a.x)
        return bb.y <= a.y ? 1 : 0;
    const double slope_ac = (double(c.y) - a.y) / (double(c.x) - a.x);
    const double slope_ab = (double(bb.y) - a.y) / (double(bb.x) - a.x);
    return slope_ac > slope_ab ? 1 : 0;
}

int CPttnBufferCalc::ClassifyCorner(const std::vector<CPoint>& w, int p, int c, int n, int32_t l, int32_t t,
                                    int32_t r, int32_t b, Corner& k) const {
    const CDblPoint P = dbl(w[p]), C = dbl(w[c]), N = dbl(w[n]);
    if (model::ArePointsCollinear(P, C, N))
        return kNone;
    const bool convex = IsConvexTurn(w[p], w[c], w[n]) != 0;
    const bool e1 = IsSideEdge(w[p], w[c], l, t, r, b) != 0;
    const bool e2 = IsSideEdge(w[c], w[n], l, t, r, b) != 0;
    if (e1) {
        OffsetEdge(P, C, k.q1a, k.q1b, l, t, r, b, true, e2);
    } else {
        k.q1a = P;
        k.q1b = C;
    }
    if (e2) {
        OffsetEdge(C, N, k.q2a, k.q2b, l, t, r, b, e1, true);
    } else {
        k.q2a = C;
        k.q2b = N;
    }
    if (!e1 && !e2)
        return kNeither;
    if (!e1)
        return kOutgoingOnly;
    if (!e2)
        return kIncomingOnly;
    const CDblPoint a1 = k.q1b - k.q1a, a2 = k.q2b - k.q2a;
    const double det = a1.x * a2.y - a1.y * a2.x;
    if (det == 0.0)
        return kNone;
    const CDblPoint s = k.q2a - k.q1a;
    const double along = (s.x * a2.y - s.y * a2.x) / det;
    k.x = k.q1a + scaled(a1, along);
    const bool on_first = geometry::PtOnDblSegment(k.x, k.q1a, k.q1b);
    const bool on_second = geometry::PtOnDblSegment(k.x, k.q2a, k.q2b);
    if (on_first && on_second) {
        k.q1b = k.q2a = k.x;
        return convex ? kMitre : kReflexMitre;
    }
    if (!convex)
        return kReflexOpen;
    if (on_first)
        return kOnFirst;
    if (on_second)
        return kOnSecond;
    if (!geometry::PtOnDblSegment(k.q1b, k.q1a, k.x))
        return kBevel;
    if (geometry::PtOnDblSegment(k.q2a, k.x, k.q2b))
        return kGap;
    return kBevelPastFirst;
}

void CPttnBufferCalc::BevelCorner(const std::vector<CPoint>& w, int p, int c, int n, int32_t l, int32_t t,
                                  int32_t r, int32_t b, CDblPoint& first, CDblPoint& second) const {
    const CPoint C = w[c];
    // C moved out against the edge whose direction is (ex, ey).
    const auto moved = [&](double ex, double ey) {
        if (ex == 0)
            return ey > 0 ? CDblPoint(double(C.x) + r, double(C.y)) : CDblPoint(double(C.x) - l, double(C.y));
        if (ey == 0)
            return ex > 0 ? CDblPoint(double(C.x), double(C.y) - t) : CDblPoint(double(C.x), double(C.y) + b);
        const bool rightwards = ex > 0, downwards = ey > 0;
        const int32_t s1 = rightwards ? t : b;
        const int32_t s2 = downwards ? r : l;
        const bool f1 = rightwards ? m_side_flags[2] : m_side_flags[3];
        const bool f2 = downwards ? m_side_flags[1] : m_side_flags[0];
        const double dx = std::fabs(ex), dy = std::fabs(ey), len = std::hypot(ex, ey);
        double d = 0;
        if (f1 && f2)
            d = slanted_distance(s1, s2, dx, dy, len);
        else if (f2)  // the perpendicular part of a shift along x
            d = s2 * dy / len;
        else if (f1)
            d = s1 * dx / len;
        return CDblPoint(C.x + d * ey / len, C.y - d * ex / len);
    };
    first = moved(double(C.x) - w[p].x, double(C.y) - w[p].y);
    second = moved(double(w[n].x) - C.x, double(w[n].y) - C.y);
}

void CPttnBufferCalc::FillRange(std::vector<CPoint>& w, int from, int to, CPoint point) {
    const int n = static_cast<int>(w.size());
    int i = from;
    for (int k = 0; k < n; ++k) {
        w[i] = point;
        i = (i + 1) % n;
        if (i == to)
            break;
    }
}

int CPttnBufferCalc::FixNarrowCorner(std::vector<CPoint>& w, int c) {
    const int p = prev(w, c), q = prev(w, p), n = next(w, c), m = next(w, n);
    if (q == n)
        return 0;
    if (q == m) {
        FillRange(w, c, n, w[n]);
        return 1;
    }
    CDblPoint x1d, x2d;
    const int code1 = IntersectSegments(w[q], w[p], w[c], w[n], x1d);
    const int code2 = IntersectSegments(w[p], w[c], w[n], w[m], x2d);
    const CPoint x1 = rounded(x1d), x2 = rounded(x2d);
    const bool f1 = code1 == kCrossOutside && PtOnSegment(x1, w[c], w[n]);
    const bool f2 = code2 == kCrossOutside && PtOnSegment(x2, w[c], w[p]);
    if (f1) {
        if (x1 == w[c])
            FillRange(w, p, c, w[c]);
        else
            FillRange(w, p, n, x1);
    } else if (f2) {
        if (x2 == w[c])
            FillRange(w, n, m, w[c]);
        else
            FillRange(w, c, m, x2);
    } else {
        FillRange(w, c, n, w[n]);
    }
    return 1;
}

int CPttnBufferCalc::FixDoubleReflex(std::vector<CPoint>& w, int p, int c, int n, int m) {
    if (p == m)
        return 0;
    CDblPoint xd;
    const int code = IntersectSegments(w[p], w[c], w[m], w[n], xd);
    const CPoint x = rounded(xd);
    switch (code) {
    case kCrossInside:
        FillRange(w, c, m, x);
        break;
    case kCrossOutside:
    case kParallel: {
        // Parallel lines have no crossing to test C against.
        if (code == kCrossOutside && PtOnSegment(w[c], w[p], x)) {
            FillRange(w, c, m, x);
            break;
        }
        const CPoint f = geometry::FootOfPerpendicular(w[p], w[n], w[m]);
        if (PtOnSegment(f, w[n], w[m]))
            FillRange(w, c, n, w[n]);
        else
            FillRange(w, n, m, w[m]);
        break;
    }
    default:
        FillRange(w, p, m, w[m]);
        break;
    }
    return 1;
}

int CPttnBufferCalc::FixReflexAtNext(std::vector<CPoint>& w, int p, int c, int n, int m) {
    if (p == m)
        return 0;
    CDblPoint xd;
    const int code = IntersectSegments(w[p], w[c], w[m], w[n], xd);
    const CPoint x = rounded(xd);
    const CPoint N = w[n];
    switch (code) {
    case kCrossInside:
        FillRange(w, c, m, x);
        break;
    case kCrossOutside: {
        const CPoint f = geometry::FootOfPerpendicular(w[c], w[n], w[m]);
        if (x == N)
            FillRange(w, c, n, N);
        else if (PtOnSegment(x, N, w[m]))
            FillRange(w, n, m, PtOnSegment(f, N, x) && f != N ? f : x);
        else
            FillRange(w, n, m, PtOnSegment(f, N, w[m]) && f != N ? f : w[m]);
        break;
    }
    case kParallel: {
        const CPoint f = geometry::FootOfPerpendicular(w[c], w[n], w[m]);
        FillRange(w, n, m, PtOnSegment(f, N, w[m]) && f != N ? f : w[m]);
        break;
    }
    default:
        FillRange(w, p, m, w[m]);
        break;
    }
    return 1;
}

int CPttnBufferCalc::FixReflexAtCur(std::vector<CPoint>& w, int p, int c, int n, int m) {
    if (p == m)
        return 0;
    CDblPoint xd;
    const int code = IntersectSegments(w[p], w[c], w[m], w[n], xd);
    const CPoint x = rounded(xd);
    const CPoint C = w[c];
    switch (code) {
    case kCrossInside:
        FillRange(w, c, m, x);
        break;
    case kCrossOutside: {
        const CPoint f = geometry::FootOfPerpendicular(w[n], w[c], w[p]);
        if (x == C)
            FillRange(w, n, m, w[m]);
        else if (PtOnSegment(x, C, w[p]))
            FillRange(w, c, n, PtOnSegment(f, C, x) && f != C ? f : x);
        else
            FillRange(w, c, n, PtOnSegment(f, C, w[p]) && f != C ? f : w[n]);
        break;
    }
    case kParallel: {
        const CPoint f = geometry::FootOfPerpendicular(w[n], w[c], w[p]);
        FillRange(w, c, n, PtOnSegment(f, C, w[p]) && f != C ? f : w[n]);
        break;
    }
    default:
        FillRange(w, p, m, w[m]);
        break;
    }
    return 1;
}

int CPttnBufferCalc::CleanOutline(std::vector<CPoint>& w, int32_t l, int32_t t, int32_t r, int32_t b) {
    const int count = static_cast<int>(w.size());
    int stop = m_extremes[1];
    int c = stop;
    int changed = 0;
    // Steps without a change since the last one; a whole round ends the walk
    // even if `stop` was merged away.
    int quiet = 0;
    const auto run_start = [&](int i) {
        for (int step = 1; step < count; ++step) {
            const int before = (i - 1 + count) % count;
            if (w[before] != w[i])
                break;
            i = before;
        }
        return i;
    };
    const auto note_change = [&] {
        FindExtremes(w);
        changed = 1;
        quiet = 0;
        return --m_fix_budget > 0;
    };
    while (quiet <= count) {
        const int p = prev(w, c), n = next(w, c), m = next(w, n);
        if (n == c || m == c)
            return changed;
        Corner k1, k2;
        const int c1 = ClassifyCorner(w, p, c, n, l, t, r, b, k1);
        const int c2 = ClassifyCorner(w, c, n, m, l, t, r, b, k2);
        if (c1 == kNone) {
            FillRange(w, c, n, w[n]);
            c = prev(w, c);
            stop = run_start(c);
            if (!note_change())
                return changed;
            continue;
        }
        if (c2 == kNone) {
            FillRange(w, n, m, w[m]);
            stop = run_start(stop);
            if (!note_change())
                return changed;
            continue;
        }
        if (c1 == kReflexOpen || c2 == kReflexOpen) {
            if (!FixNarrowCorner(w, c1 == kReflexOpen ? c : n))
                return changed;
            c = prev(w, c);
            stop = c;
            if (!note_change())
                return changed;
            continue;
        }
        if (c1 == kReflexMitre || c2 == kReflexMitre) {
            const bool meets = geometry::PtOnDblSegment(k2.q1a, k1.q2a, k1.q2b) ||
                               geometry::PtOnDblSegment(k2.q1b, k1.q2a, k1.q2b);
            if (!meets) {
                int fixed = 0;
                if (c1 == kReflexMitre && c2 == kReflexMitre)
                    fixed = FixDoubleReflex(w, p, c, n, m);
                else if (c1 == kReflexMitre)
                    fixed = FixReflexAtCur(w, p, c, n, m);
                else
                    fixed = FixReflexAtNext(w, p, c, n, m);
                if (!fixed)
                    return changed;
                c = prev(w, c);
                stop = c;
                if (!note_change())
                    return changed;
                continue;
            }
        }
        c = n;
        ++quiet;
        if (c == stop)
            return changed;
    }
    return changed;
}

int CPttnBufferCalc::BuildRightAngle(const std::vector<CPoint>& w, int32_t l, int32_t t, int32_t r, int32_t b,
                                     std::vector<CDblPoint>& out) {
    out.clear();
    const int count = static_cast<int>(w.size());
    if (count == 0)
        return 0;
    const int start = m_extremes[1];
    int c = start;
    for (int guard = 0; guard <= count; ++guard) {
        const int p = prev(w, c), n = next(w, c);
        if (n == c)
            break;
        Corner k;
        switch (ClassifyCorner(w, p, c, n, l, t, r, b, k)) {
        case kMitre:
        case kReflexMitre:
        case kOnFirst:
        case kOnSecond:
            out.push_back(k.x);
            break;
        case kGap:
        case kOutgoingOnly:
        case kIncomingOnly:
            out.push_back(k.q1b);
            out.push_back(k.q2a);
            break;
        case kBevelPastFirst:
        case kBevel:
            BevelCorner(w, p, c, n, l, t, r, b, k.q1b, k.q2a);
            out.push_back(k.q1b);
            out.push_back(k.q2a);
            break;
        case kNeither:
            out.push_back(k.q1b);
            break;
        default:
            break;
        }
        c = n;
        if (c == start)
            break;
    }
    if (!out.empty())
        RemoveLoops(out);
    return static_cast<int>(out.size());
}

void CPttnBufferCalc::RemoveLoops(std::vector<CDblPoint>& out) {
    // Neighbours that round to one integer point.
    std::vector<CDblPoint> kept;
    for (const CDblPoint& p : out) {
        if (!kept.empty() && rounded(kept.back()) == rounded(p))
            continue;
        kept.push_back(p);
    }
    out = std::move(kept);
    const int n = static_cast<int>(out.size());
    if (n <= 3)
        return;
    struct Key { bool by_x; bool max_primary; bool max_secondary; };
    static constexpr Key keys[8] = {{true, false, false}, {true, false, true},  {true, true, false},
                                    {true, true, true},   {false, false, false}, {false, false, true},
                                    {false, true, false}, {false, true, true}};
    int first = -1;
    for (const Key& key : keys) {
        int best = 0;
        for (int i = 1; i < n; ++i) {
            const double p1 = key.by_x ? out[i].x : out[i].y, s1 = key.by_x ? out[i].y : out[i].x;
            const double p0 = key.by_x ? out[best].x : out[best].y, s0 = key.by_x ? out[best].y : out[best].x;
            const bool better_primary = key.max_primary ? p1 > p0 : p1 < p0;
            const bool better_secondary = key.max_secondary ? s1 > s0 : s1 < s0;
            if (better_primary || (p1 == p0 && better_secondary))
                best = i;
        }
        if (std::count(out.begin(), out.end(), out[best]) == 1) {
            first = best;
            break;
        }
    }
    if (first < 0)
        return;
    std::rotate(out.begin(), out.begin() + first, out.end());
    std::vector<CDblPoint> result{out[0]};
    int i = 0;
    while (i < n - 2) {
        const int k = i + 1;
        if (out[i] == out[k]) {
            i = k;
            continue;
        }
        bool crossed = false;
        const double x0 = std::min(out[i].x, out[k].x), x1 = std::max(out[i].x, out[k].x);
        const double y0 = std::min(out[i].y, out[k].y), y1 = std::max(out[i].y, out[k].y);
        for (int j = n; j >= k + 2; --j) {
            if (j == n && i == 0)
                continue;
            const CDblPoint& a = out[j - 1];
            const CDblPoint& bb = out[j % n];
            if (a == bb)
                continue;
            // Both results that count lie on both segments: boxes apart, no hit.
            if (std::max(a.x, bb.x) < x0 || std::min(a.x, bb.x) > x1 || std::max(a.y, bb.y) < y0 ||
                std::min(a.y, bb.y) > y1)
                continue;
            CDblPoint x;
            const int code = IntersectLines(out[i], out[k], a, bb, x);
            if (code == kCrossInside || code == kCollinearTouch) {
                result.push_back(x);
                i = j - 1;
                crossed = true;
                break;
            }
        }
        if (!crossed) {
            result.push_back(out[k]);
            i = k;
        }
    }
    for (int j = i + 1; j < n; ++j)
        result.push_back(out[j]);
    out = std::move(result);
}
