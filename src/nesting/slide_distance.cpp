#include "nesting/slide_distance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "nesting/contour_test.h"

namespace nesting {

namespace {

int32_t across(CPoint p, int32_t dir) { return dir < 2 ? p.y : p.x; }
int32_t along(CPoint p, int32_t dir) { return dir < 2 ? p.x : p.y; }
int32_t opposite(int32_t dir) { return dir ^ 1; }

// The edge a -> b faces the motion of a clockwise ring moving in dir.
bool moving_edge_used(CPoint a, CPoint b, int32_t dir) {
    switch (dir) {
    case 0: return b.y < a.y;
    case 1: return a.y < b.y;
    case 2: return a.x < b.x;
    case 3: return b.x < a.x;
    default: return false;
    }
}

// The edge a -> b of an obstacle's clockwise ring faces back at the motion.
bool obstacle_edge_used(CPoint a, CPoint b, int32_t dir) { return moving_edge_used(a, b, opposite(dir)); }

// The along value of the line through a and b at across value v.
double along_at(CPoint a, CPoint b, double v, int32_t dir) {
    const double ca = across(a, dir), cb = across(b, dir);
    const double la = along(a, dir), lb = along(b, dir);
    return la + (v - ca) * (lb - la) / (cb - ca);
}

// Rounding down safely: a fractional distance gives up one more unit, so that
// moving by the answer can never reach the obstacle.
int32_t round_down_safely(double m) {
    if (!(m > 0))
        return 0;
    if (m >= 2147483647.0)
        return kNoSlideLimit;
    double r = std::trunc(m);
    if (r != m)
        r -= 1;
    return r < 0 ? 0 : static_cast<int32_t>(r);
}

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Distance of the box's leading side to the bound (may be negative).
int64_t box_to_bound(const CRect& box, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dir) {
    switch (dir) {
    case 0: return int64_t{box.left} - left;
    case 1: return int64_t{right} - box.right;
    case 2: return int64_t{box.top} - top;
    case 3: return int64_t{bottom} - box.bottom;
    default: return 0;
    }
}

bool holds(const std::vector<CPttn*>& list, const CPttn* piece) {
    return std::find(list.begin(), list.end(), piece) != list.end();
}

// The piece's active contours of row 0 in marker coordinates.
std::vector<std::vector<CPoint>> active_contours(const CPttn& piece) {
    std::vector<std::vector<CPoint>> out;
    if (piece.m_arContours.empty())
        return out;
    for (const CPttnContour& contour : piece.m_arContours[0]) {
        if (contour.m_nState)
            out.push_back(contour.ToMarkerPolygon(piece));
    }
    return out;
}

// The smallest distance the ring's edges facing dir can travel inside the
// contour, starting from m; the ring must lie inside the contour.
int32_t slide_inside(const std::vector<CPoint>& ring, const std::vector<CPoint>& contour, int32_t dir,
                     double allowance, int32_t m) {
    const int32_t n = static_cast<int32_t>(contour.size());
    if (n < 3 || ring.size() < 3)
        return m;
    if (PttnInsideContour(ring.data(), static_cast<int32_t>(ring.size()), contour.data(), n, allowance) != 1)
        return m;
    std::vector<CPoint> closed = contour;
    closed.push_back(contour.front());
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const CPoint a = ring[i], b = ring[(i + 1) % ring.size()];
        if (moving_edge_used(a, b, dir))
            m = std::min(m, MinSlideToPolyline(dir, a.x, a.y, b.x, b.y, closed.data(), n + 1));
    }
    return m;
}

}  // namespace

int32_t CalcSegmentSlideDistance(int32_t dir, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t left,
                                 int32_t top, int32_t right, int32_t bottom, const std::vector<CPttn*>& pieces,
                                 bool skip_selected) {
    if (dir < 0 || dir > 3)
        return 0;
    if ((dir < 2 && y1 < y0) || (dir >= 2 && x1 < x0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const CPoint s0(x0, y0), s1(x1, y1);
    double m = 0;
    switch (dir) {
    case 0: m = double(std::min(x0, x1)) - left; break;
    case 1: m = double(right) - std::max(x0, x1); break;
    case 2: m = double(std::min(y0, y1)) - top; break;
    default: m = double(bottom) - std::max(y0, y1); break;
    }
    for (const CPttn* piece : pieces) {
        if (skip_selected && piece->m_bSelected)
            continue;
        const CRect& r = piece->m_rcBuffer;
        bool in_path = false;
        switch (dir) {
        case 0: in_path = r.top < y1 && y0 < r.bottom && r.left <= x0; break;
        case 1: in_path = r.top < y1 && y0 < r.bottom && r.right >= x0; break;
        case 2: in_path = r.left < x1 && x0 < r.right && r.top <= y0; break;
        default: in_path = r.left < x1 && x0 < r.right && r.bottom >= y0; break;
        }
        if (!in_path)
            continue;
        const std::vector<CPoint>& ring = piece->m_ptsBuffer;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            CPoint lo = ring[k], hi = ring[(k + 1) % ring.size()];
            if (!obstacle_edge_used(lo, hi, dir))
                continue;
            if (across(hi, dir) < across(lo, dir))
                std::swap(lo, hi);
            if (!(across(lo, dir) < across(s1, dir) && across(s0, dir) < across(hi, dir)))
                continue;
            const double start = across(s0, dir) < across(lo, dir)
                                     ? std::fabs(along_at(s0, s1, across(lo, dir), dir) - along(lo, dir))
                                     : std::fabs(along_at(lo, hi, across(s0, dir), dir) - along(s0, dir));
            const double end = across(hi, dir) < across(s1, dir)
                                   ? std::fabs(along_at(s0, s1, across(hi, dir), dir) - along(hi, dir))
                                   : std::fabs(along_at(lo, hi, across(s1, dir), dir) - along(s1, dir));
            m = std::min({m, start, end});
        }
    }
    return round_down_safely(m);
}

int32_t CalcPttnSlideDistance(const std::vector<CPttn*>& obstacles, const CPttn& piece, int32_t left, int32_t top,
                              int32_t right, int32_t bottom, int32_t dir) {
    if (dir < 0 || dir > 3)
        return 0;
    const CRect& pr = piece.m_rcBuffer;
    double m = static_cast<double>(box_to_bound(pr, left, top, right, bottom, dir));
    if (m <= 0)
        return 0;
    const std::vector<CPoint>& p = piece.m_ptsBuffer;
    const std::size_t np = p.size();
    const bool toward_smaller = dir == 0 || dir == 2;
    // The box gap is a lower bound of every vertex gap of its obstacle, so
    // taking the nearest boxes first lets the bound skip the rest; the
    // answer does not depend on the order.
    std::vector<std::pair<double, const CPttn*>> ahead_of;
    for (const CPttn* obstacle : obstacles) {
        if (obstacle == &piece)
            continue;
        const CRect& qr = obstacle->m_rcBuffer;
        const bool across_overlap = dir < 2 ? std::max(pr.top, qr.top) < std::min(pr.bottom, qr.bottom)
                                            : std::max(pr.left, qr.left) < std::min(pr.right, qr.right);
        if (!across_overlap)
            continue;
        double box_gap = 0;
        bool ahead = false;
        switch (dir) {
        case 0: box_gap = double(pr.left) - qr.right; ahead = qr.left < pr.right; break;
        case 1: box_gap = double(qr.left) - pr.right; ahead = pr.left < qr.right; break;
        case 2: box_gap = double(pr.top) - qr.bottom; ahead = qr.top < pr.bottom; break;
        default: box_gap = double(qr.top) - pr.bottom; ahead = pr.top < qr.bottom; break;
        }
        if (box_gap < m && ahead)
            ahead_of.emplace_back(box_gap, obstacle);
    }
    std::stable_sort(ahead_of.begin(), ahead_of.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [box_gap, obstacle] : ahead_of) {
        if (box_gap >= m)
            break;
        const std::vector<CPoint>& q = obstacle->m_ptsBuffer;
        const std::size_t nq = q.size();
        // A vertex shared by two consecutive used edges is tried once.
        std::size_t s_p = np;
        for (std::size_t i = 0; i < np; ++i) {
            const std::size_t i1 = (i + 1) % np;
            if (!moving_edge_used(p[i], p[i1], dir))
                continue;
            const int32_t lo = std::min(across(p[i], dir), across(p[i1], dir));
            const int32_t hi = std::max(across(p[i], dir), across(p[i1], dir));
            std::size_t s_q = nq;
            for (std::size_t k = 0; k < nq; ++k) {
                const std::size_t k1 = (k + 1) % nq;
                if (!obstacle_edge_used(q[k], q[k1], dir))
                    continue;
                const int32_t qlo = std::min(across(q[k], dir), across(q[k1], dir));
                const int32_t qhi = std::max(across(q[k], dir), across(q[k1], dir));
                if (!(lo < qhi && qlo < hi))
                    continue;
                for (const std::size_t v : {i, i1}) {
                    const int32_t c = across(p[v], dir);
                    if (v == s_p || c < qlo || c > qhi)
                        continue;
                    const double e = along_at(q[k], q[k1], c, dir);
                    const double d = toward_smaller ? along(p[v], dir) - e : e - along(p[v], dir);
                    if (d >= 0 && d < m)
                        m = d;
                }
                for (const std::size_t w : {k, k1}) {
                    const int32_t c = across(q[w], dir);
                    if (w == s_q || c < lo || c > hi)
                        continue;
                    const double e = along_at(p[i], p[i1], c, dir);
                    const double d = toward_smaller ? e - along(q[w], dir) : along(q[w], dir) - e;
                    if (d >= 0 && d < m)
                        m = d;
                }
                s_q = k1;
            }
            s_p = i1;
        }
    }
    if (m < 0)
        m = 0;
    return static_cast<int32_t>(std::min(std::trunc(m), 2147483647.0));
}

int32_t CalcSlideDistance(const std::vector<CPttn*>& pieces, const CPttn& piece, int32_t left, int32_t top,
                          int32_t right, int32_t bottom, int32_t dir, bool skip_selected, bool skip_overlapping,
                          const model::OverlapArea& area) {
    std::vector<CPttn*> obstacles;
    obstacles.reserve(pieces.size());
    for (CPttn* c : pieces) {
        if (c == &piece || (skip_selected && c->m_bSelected))
            continue;
        if (skip_overlapping && c->CheckOverlap(false, true, {}, &piece, area))
            continue;
        obstacles.push_back(c);
    }
    return CalcPttnSlideDistance(obstacles, piece, left, top, right, bottom, dir);
}

int32_t CalcGroupSlideDistance(const std::vector<CPttn*>& pieces, const std::vector<CPttn*>& group, int32_t left,
                               int32_t top, int32_t right, int32_t bottom, int32_t dir, bool skip_selected,
                               bool skip_overlapping, const model::OverlapArea& area) {
    std::vector<CPttn*> obstacles;
    obstacles.reserve(pieces.size());
    for (CPttn* c : pieces) {
        if (holds(group, c) || (skip_selected && c->m_bSelected))
            continue;
        if (skip_overlapping && c->CheckOverlap(false, true, group, nullptr, area))
            continue;
        obstacles.push_back(c);
    }
    int32_t m = kNoSlideLimit;
    for (const CPttn* g : group)
        m = std::min(m, CalcSlideDistance(obstacles, *g, left, top, right, bottom, dir, skip_selected,
                                          skip_overlapping, area));
    return m;
}

int32_t CalcSlideToContourOf(const CPttn& host, const CPttn& moving, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int32_t dir, double allowance) {
    int32_t m = clamp32(std::llabs(box_to_bound(moving.m_rcBuffer, left, top, right, bottom, dir)));
    if (dir < 0 || dir > 3)
        return m;
    for (const std::vector<CPoint>& contour : active_contours(host))
        m = slide_inside(moving.m_ptsBuffer, contour, dir, allowance, m);
    return m;
}

int32_t CalcContourSlideToPttn(const CPttn& inner, const CPttn& moving, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t dir, double allowance) {
    int32_t m = clamp32(std::llabs(box_to_bound(moving.m_rcBuffer, left, top, right, bottom, dir)));
    if (dir < 0 || dir > 3)
        return m;
    for (const std::vector<CPoint>& contour : active_contours(moving))
        m = slide_inside(inner.m_ptsBuffer, contour, opposite(dir), allowance, m);
    return m;
}

int32_t CalcGroupSlideDistanceWithContours(const std::vector<CPttn*>& pieces, const std::vector<CPttn*>& group,
                                           int32_t dir, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                           double allowance) {
    int32_t m = kNoSlideLimit;
    const auto each_pair = [&](auto&& fn) {
        for (const CPttn* s : pieces) {
            if (holds(group, s))
                continue;
            for (const CPttn* g : group) {
                CRect meet;
                if (meet.IntersectRect(s->m_rcBuffer, g->m_rcBuffer))
                    m = std::min(m, fn(*s, *g));
            }
        }
    };
    each_pair([&](const CPttn& s, const CPttn& g) {
        return CalcSlideToContourOf(s, g, left, top, right, bottom, dir, allowance);
    });
    each_pair([&](const CPttn& s, const CPttn& g) {
        return CalcContourSlideToPttn(s, g, left, top, right, bottom, dir, allowance);
    });
    const int32_t g = CalcGroupSlideDistance(pieces, group, left, top, right, bottom, dir, false, false, {});
    return std::min(m, std::max(g, 0));
}

bool CalcEdgeGapInDirection(int32_t dir, int32_t a0x, int32_t a0y, int32_t a1x, int32_t a1y, int32_t b0x,
                            int32_t b0y, int32_t b1x, int32_t b1y, double& gap) {
    if (dir < 0 || dir > 3)
        return false;
    CPoint a0(a0x, a0y), a1(a1x, a1y), b0(b0x, b0y), b1(b1x, b1y);
    if (across(a1, dir) < across(a0, dir))
        std::swap(a0, a1);
    if (across(b1, dir) < across(b0, dir))
        std::swap(b0, b1);
    if (!(across(a0, dir) < across(b1, dir) && across(b0, dir) < across(a1, dir)))
        return false;
    const bool forward = dir == 1 || dir == 3;
    const auto is_ahead = [forward](double g) { return forward ? g >= 0 : g <= 0; };
    const double g1 = across(b0, dir) < across(a0, dir) ? along_at(b0, b1, across(a0, dir), dir) - along(a0, dir)
                                                        : along(b0, dir) - along_at(a0, a1, across(b0, dir), dir);
    if (!is_ahead(g1))
        return false;
    const double g2 = across(a1, dir) < across(b1, dir) ? along_at(b0, b1, across(a1, dir), dir) - along(a1, dir)
                                                        : along(b1, dir) - along_at(a0, a1, across(b1, dir), dir);
    if (!is_ahead(g2))
        return false;
    gap = std::min(std::fabs(g1), std::fabs(g2));
    return true;
}

int32_t MinSlideToPolyline(int32_t dir, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CPoint* points,
                           int32_t count) {
    double m = 2147483647.0;
    for (int32_t i = 0; points && i + 1 < count; ++i) {
        double gap = 0;
        if (CalcEdgeGapInDirection(dir, x1, y1, x2, y2, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                                   gap) &&
            gap < m)
            m = gap;
    }
    return round_down_safely(m);
}

}  // namespace nesting
