#include "output/common_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/rounding.h"

using output::CutPathPoint;
using output::CutSegmentDistance;

namespace {

constexpr int kTolerance = 2;
constexpr double kCrossingMargin = 2.4;
constexpr int kOnOutline = 5;
constexpr double kNearCorner = 15;
constexpr double kCornerTurn = 20;
constexpr int kLaterMargin = 30;
constexpr double kHandOverSearch = 30;
constexpr double kHandOverAccept = 36;
constexpr double kMaxDeviation = 100;
constexpr double kShortestCut = 100;
constexpr double kNotchOnSegment = 1.5;
constexpr double kPi = 3.1415;

CPoint at(const CutPathPoint& s) { return {s.x, s.y}; }

double dist(CPoint a, CPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Both ends more than `margin` to one side of p: the segment cannot be near.
bool far_to_one_side(CPoint p, CPoint a, CPoint b, double margin) {
    return (a.x < p.x - margin && b.x < p.x - margin) || (a.x > p.x + margin && b.x > p.x + margin) ||
           (a.y < p.y - margin && b.y < p.y - margin) || (a.y > p.y + margin && b.y > p.y + margin);
}

// Direction in degrees, in (-180, 180], with the procedure's value of pi.
double direction(CPoint from, CPoint to) {
    double d = std::atan2(double(to.y) - from.y, double(to.x) - from.x) * 180.0 / kPi;
    if (d <= -180)
        d += 360;
    return d;
}

// The difference of two directions brought into (-180, 180], so a straight run
// across +-180 degrees is not taken for a corner.
double turn(double a, double b) {
    double d = b - a;
    while (d > 180)
        d -= 360;
    while (d <= -180)
        d += 360;
    return d;
}

// The nearest point of the path to p and the segment it lies on (-1: none).
int nearest_on_path(const CCutPieceRecord& r, CPoint p, CPoint* foot, double* distance) {
    int best = -1;
    double best_d = 0;
    for (size_t i = 0; i + 1 < r.m_path.size(); ++i) {
        CPoint f;
        const double d = CutSegmentDistance(p, at(r.m_path[i]), at(r.m_path[i + 1]), &f);
        if (best < 0 || d < best_d) {
            best = static_cast<int>(i);
            best_d = d;
            *foot = f;
        }
    }
    if (distance)
        *distance = best_d;
    return best;
}

// Each step starts where the one before it ended.
void relink(std::vector<CutPathPoint>& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        path[i].prev_x = path[i - 1].x;
        path[i].prev_y = path[i - 1].y;
    }
}

CutPathPoint cut_step(const CutPathPoint& model, CPoint p) {
    CutPathPoint s = model;
    s.x = p.x;
    s.y = p.y;
    s.kind = 0;
    return s;
}

// Where two segments cross at interior points; false when they only touch,
// are parallel or miss.
bool proper_crossing(CPoint a1, CPoint a2, CPoint b1, CPoint b2, CPoint* x) {
    const double rx = double(a2.x) - a1.x, ry = double(a2.y) - a1.y;
    const double sx = double(b2.x) - b1.x, sy = double(b2.y) - b1.y;
    const double den = rx * sy - ry * sx;
    if (den == 0)
        return false;
    const double qx = double(b1.x) - a1.x, qy = double(b1.y) - a1.y;
    const double t = (qx * sy - qy * sx) / den;
    const double u = (qx * ry - qy * rx) / den;
    if (t <= 0 || t >= 1 || u <= 0 || u >= 1)
        return false;
    *x = CPoint(geometry::RoundToIntSat(a1.x + t * rx), geometry::RoundToIntSat(a1.y + t * ry));
    return true;
}

bool ranges_within(CPoint a1, CPoint a2, CPoint b1, CPoint b2, int margin) {
    return std::min(a1.x, a2.x) - margin <= std::max(b1.x, b2.x) && std::min(b1.x, b2.x) <= std::max(a1.x, a2.x) + margin &&
           std::min(a1.y, a2.y) - margin <= std::max(b1.y, b2.y) && std::min(b1.y, b2.y) <= std::max(a1.y, a2.y) + margin;
}

}  // namespace

CRect CPieceBoxTable::PathBox(const CCutPieceRecord& piece) {
    return piece.m_path.size() > 2 ? piece.GetPathBounds() : CRect();
}

void CPieceBoxTable::Fill(const std::vector<CCutPieceRecord>& pieces) {
    m_boxes.clear();
    for (const CCutPieceRecord& p : pieces)
        m_boxes.push_back(PathBox(p));
}

bool CPieceBoxTable::meets(int other, const CRect& w) const {
    const CRect& b = m_boxes[other];
    if (b.IsRectNull() || b == w)
        return false;
    return b.left <= w.right && b.right >= w.left && b.top <= w.bottom && b.bottom >= w.top;
}

void CPieceBoxTable::FindLater(int index, int margin) {
    m_later.clear();
    const CRect& r = m_boxes[index];
    if (r.IsRectNull())
        return;
    const CRect w(r.left - margin, r.top - margin, r.right + margin, r.bottom + margin);
    for (int k = index + 1; k < static_cast<int>(m_boxes.size()); ++k)
        if (meets(k, w))
            m_later.push_back(k);
}

void CPieceBoxTable::FindEarlier(int index, int margin) {
    m_earlier.clear();
    const CRect& r = m_boxes[index];
    if (r.IsRectNull())
        return;
    const CRect w(r.left - margin, r.top - margin, r.right + margin, r.bottom + margin);
    for (int k = 0; k < index; ++k)
        if (meets(k, w))
            m_earlier.push_back(k);
}

void CCommonEdgeOptimizer::insert_step(CCutPieceRecord& r, int at_index, CPoint p, int mark, int state, int foot) {
    auto& path = r.m_path;
    const CutPathPoint model = path[std::min<size_t>(at_index, path.size() - 1)];
    path.insert(path.begin() + at_index, cut_step(model, p));
    m_mark.insert(m_mark.begin() + at_index, mark);
    m_state.insert(m_state.begin() + at_index, state);
    m_foot.insert(m_foot.begin() + at_index, foot);
    relink(path);
}

void CCommonEdgeOptimizer::AdoptCorners(CCutPieceRecord& r, CCutPieceRecord& s) {
    const int ns = static_cast<int>(s.m_path.size());
    if (ns < 3 || r.m_path.size() < 2)
        return;
    std::vector<double> d(ns);
    for (int k = 0; k < ns; ++k) {
        CPoint foot;
        nearest_on_path(r, at(s.m_path[k]), &foot, &d[k]);
    }
    for (int k = 0; k < ns; ++k) {
        const int k1 = (k + 1) % ns;
        const int k2 = (k + 2) % ns;
        if (d[k] > kNearCorner || d[k2] > kNearCorner || !(d[k1] > d[k] && d[k1] > d[k2]))
            continue;
        const CPoint a = at(s.m_path[k]);
        const CPoint m = at(s.m_path[k1]);
        const CPoint c = at(s.m_path[k2]);
        if (std::abs(turn(direction(a, m), direction(m, c))) <= kCornerTurn ||
            std::abs(dist(a, m) - dist(m, c)) >= 5)
            continue;
        auto adopt = [&](CPoint p, int s_index) {
            CPoint foot;
            const int seg = nearest_on_path(r, p, &foot, nullptr);
            CutPathPoint step = cut_step(r.m_path[seg], foot);
            step.x_offset = s.m_path[s_index].x_offset;
            r.m_path.insert(r.m_path.begin() + seg + 1, step);
            const CutPathPoint old = s.m_path[s_index];
            s.m_path[s_index] = cut_step(old, foot);
            return foot;
        };
        const CPoint a2 = adopt(a, k);
        const CPoint c2 = adopt(c, k2);
        auto last_with = [&](CPoint p) {
            int found = -1;
            for (size_t i = 0; i < r.m_path.size(); ++i)
                if (at(r.m_path[i]) == p)
                    found = static_cast<int>(i);
            return found;
        };
        const int i = last_with(a2);
        const int j = last_with(c2);
        const int q = static_cast<int>(r.m_path.size());
        const int u = std::abs(i - j);
        const CutPathPoint corner = s.m_path[k1];
        const int lo = std::min(i, j);
        const int hi = std::max(i, j);
        if (u < q - u) {
            r.m_path.erase(r.m_path.begin() + lo + 1, r.m_path.begin() + hi);
            r.m_path.insert(r.m_path.begin() + lo + 1, corner);
        } else if (q - u < u) {
            // Strictly outside them: from the later one on around the end to the earlier.
            std::vector<CutPathPoint> kept(r.m_path.begin() + lo, r.m_path.begin() + hi + 1);
            kept.push_back(corner);
            r.m_path = std::move(kept);
        }
        relink(r.m_path);
        relink(s.m_path);
    }
}

void CCommonEdgeOptimizer::MarkSharedPoints(CCutPieceRecord& r, const CCutPieceRecord& s, const CRect& s_box,
                                            const CRect& r_box) {
    const int n_s = -s.m_number;
    const int s_steps = static_cast<int>(s.m_path.size());
    auto strictly_inside = [](CPoint p, const CRect& b, int margin) {
        return p.x > b.left - margin && p.x < b.right + margin && p.y > b.top - margin && p.y < b.bottom + margin;
    };
    for (size_t o = 0; o < r.m_path.size(); ++o) {
        const CPoint p = at(r.m_path[o]);
        if (!strictly_inside(p, s_box, kOnOutline))
            continue;
        double best = std::numeric_limits<double>::infinity();
        for (int j = 0; j + 1 < s_steps; ++j) {
            const CPoint a = at(s.m_path[j]);
            const CPoint b = at(s.m_path[j + 1]);
            if (far_to_one_side(p, a, b, kOnOutline))
                continue;
            const double d = CutSegmentDistance(p, a, b);
            if (d < kOnOutline && d <= best) {
                best = d;
                m_mark[o] = n_s;
                m_foot[o] = j;
                if (d == 0)
                    break;
            }
        }
    }
    for (int q = 0; q < s_steps; ++q) {
        const CPoint p = at(s.m_path[q]);
        if (!strictly_inside(p, r_box, kOnOutline))
            continue;
        int end_step = -1;
        CPoint x;
        bool near_end = false;
        bool on_end = false;
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j + 1 < r.m_path.size(); ++j) {
            const CPoint a = at(r.m_path[j]);
            const CPoint b = at(r.m_path[j + 1]);
            if (p == a || p == b) {
                on_end = true;
                break;
            }
            if (far_to_one_side(p, a, b, kOnOutline))
                continue;
            CPoint foot;
            const double d = CutSegmentDistance(p, a, b, &foot);
            if (d < kOnOutline && d < best) {
                best = d;
                end_step = static_cast<int>(j + 1);
                x = foot;
                near_end = (std::abs(foot.x - a.x) <= 1 && std::abs(foot.y - a.y) <= 1) ||
                           (std::abs(foot.x - b.x) <= 1 && std::abs(foot.y - b.y) <= 1);
                if (d == 0)
                    break;
            }
        }
        if (!on_end && end_step >= 0 && !near_end)
            insert_step(r, end_step, x, n_s, 1, q);
    }
}

void CCommonEdgeOptimizer::InsertCrossings(CCutPieceRecord& r, const CCutPieceRecord& s) {
    const int n_s = -s.m_number;
    for (size_t k = 0; k + 1 < r.m_path.size(); ++k) {
        const bool m0 = m_mark[k] == n_s;
        const bool m1 = m_mark[k + 1] == n_s;
        if (m0 == m1)
            continue;
        const CPoint a = at(r.m_path[k]);
        const CPoint b = at(r.m_path[k + 1]);
        const CPoint e = m0 ? a : b;
        for (size_t j = 0; j + 1 < s.m_path.size(); ++j) {
            const CPoint c = at(s.m_path[j]);
            const CPoint d = at(s.m_path[j + 1]);
            const double len = dist(c, d);
            if (len == 0 || !ranges_within(a, b, c, d, kTolerance))
                continue;
            // Shifted sideways, to the side a quarter turn to the left.
            const int ox = geometry::RoundToIntSat(-(double(d.y) - c.y) / len * kTolerance);
            const int oy = geometry::RoundToIntSat((double(d.x) - c.x) / len * kTolerance);
            CPoint x;
            if (!proper_crossing(a, b, CPoint(c.x + ox, c.y + oy), CPoint(d.x + ox, d.y + oy), &x))
                continue;
            if (dist(x, e) >= kCrossingMargin) {
                insert_step(r, static_cast<int>(k + 1), x, n_s, 1, static_cast<int>(j));
                ++k;  // go on after the crossing
            }
            break;
        }
    }
}

void CCommonEdgeOptimizer::MarkSharedSegments(const CCutPieceRecord& r, const CCutPieceRecord& s) {
    const int n_s = -s.m_number;
    const int steps = static_cast<int>(s.m_path.size());
    if (steps == 0)
        return;
    for (size_t k = 0; k + 1 < r.m_path.size(); ++k) {
        if (m_mark[k] != n_s || m_mark[k + 1] != n_s)
            continue;
        const int lo = std::min(m_foot[k], m_foot[k + 1]);
        const int hi = std::max(m_foot[k], m_foot[k + 1]);
        bool shared = lo == hi;
        const CPoint a = at(r.m_path[k]);
        const CPoint b = at(r.m_path[k + 1]);
        auto all_near = [&](int from, int to) {
            for (int i = from; i <= to; ++i)
                if (CutSegmentDistance(at(s.m_path[((i % steps) + steps) % steps]), a, b) > kMaxDeviation)
                    return false;
            return true;
        };
        if (!shared)
            shared = all_near(lo + 1, hi) || all_near(hi + 1, lo + steps);
        if (shared)
            m_state[k] = n_s;
    }
}

bool CCommonEdgeOptimizer::ExtendShortCut(CCutPieceRecord& r, int g, std::vector<double>& lengths) {
    double total = 0;
    for (int m = g - 1; m >= 0; --m) {
        const double before = total;
        total += lengths[m];
        if (total < kShortestCut) {
            if (m_state[m] != 1)
                m_state[m] = 1;
            continue;
        }
        if (total == kShortestCut) {
            for (int i = g - 1; i >= m; --i)
                m_state[i] = 1;
            return false;
        }
        if (m_state[m] == 1)
            return false;
        // Split: the last stretch before the short cut is cut too, so the knife
        // comes down 10 mm before it.
        const CPoint start = at(r.m_path[m]);
        const CPoint end = at(r.m_path[m + 1]);
        const double want = kShortestCut - before;
        const double len = lengths[m];
        const CPoint x(geometry::TruncToIntSat(end.x + (double(start.x) - end.x) * want / len),
                       geometry::TruncToIntSat(end.y + (double(start.y) - end.y) * want / len));
        const int old_state = m_state[m];
        insert_step(r, m + 1, x, 0, 1, 0);
        m_state[m] = old_state;
        lengths[m] = len - want;
        lengths.insert(lengths.begin() + m + 1, want);
        return true;
    }
    return false;
}

void CCommonEdgeOptimizer::LiftSharedRuns(CCutPieceRecord& r, int min_lift) {
    const int segments = static_cast<int>(r.m_path.size()) - 1;
    if (segments < 1)
        return;
    std::vector<double> lengths(segments);
    for (int k = 0; k < segments; ++k)
        lengths[k] = dist(at(r.m_path[k]), at(r.m_path[k + 1]));
    struct Run {
        double length = 0;
        int last = 0;
    };
    std::vector<Run> runs;
    for (int k = 0; k < segments; ++k) {
        const bool fresh = k == 0 || (m_state[k - 1] < 0 && m_state[k] >= 0) || (m_state[k - 1] == 1 && m_state[k] != 1);
        if (fresh)
            runs.push_back({});
        runs.back().length += lengths[k];
        runs.back().last = k;
    }
    size_t next_run = 0;
    int examined = -1;
    int count = segments;
    for (int k = 0; k < count && next_run < runs.size();) {
        const bool cut = m_state[k] == 1;
        const bool prev_cut = examined >= 0 && m_state[examined] == 1;
        const bool begins = k == 0 || (cut ? !prev_cut : prev_cut);
        if (!begins) {
            examined = k;
            ++k;
            continue;
        }
        Run& run = runs[next_run++];
        if (cut) {
            if (k != 0 && run.length < kShortestCut && ExtendShortCut(r, k, lengths)) {
                for (size_t i = next_run - 1; i < runs.size(); ++i)
                    ++runs[i].last;
                ++count;
                ++k;
            }
        } else if (run.length < min_lift) {
            for (int i = k; i <= run.last && i < count; ++i)
                m_state[i] = 1;
        }
        examined = k;
        k = std::max(k + 1, run.last + 1);
    }
    auto& path = r.m_path;
    path[0].kind = 1;
    for (size_t j = 1; j < path.size(); ++j) {
        if (m_state[j - 1] <= 0)
            path[j].kind = 1;
        path[j].x_offset = path[0].x_offset;
    }
    relink(path);
}

void CCommonEdgeOptimizer::HandOverNotches(CCutPieceRecord& r, CCutPieceRecord& s) {
    for (auto it = r.m_notches.begin(); it != r.m_notches.end();) {
        const CPoint p = it->p[0];
        bool on_lifted = false;
        for (size_t k = 0; k + 1 < r.m_path.size() && !on_lifted; ++k) {
            const CPoint a = at(r.m_path[k]);
            const CPoint b = at(r.m_path[k + 1]);
            if (m_state[k] == 1 || far_to_one_side(p, a, b, 2))
                continue;
            on_lifted = CutSegmentDistance(p, a, b) <= kNotchOnSegment;
        }
        if (!on_lifted) {
            ++it;
            continue;
        }
        bool any = false;
        double best = 0;
        CPoint best_x;
        for (size_t j = 0; j + 1 < s.m_path.size(); ++j) {
            const CPoint a = at(s.m_path[j]);
            const CPoint b = at(s.m_path[j + 1]);
            if (far_to_one_side(p, a, b, kHandOverSearch))
                continue;
            CPoint x;
            const double d = CutSegmentDistance(p, a, b, &x);
            if (!any || d < best) {
                any = true;
                best = d;
                best_x = x;
                if (d == 0)
                    break;
            }
        }
        if (any && best <= kHandOverAccept) {
            it->p[0] = best_x;
            s.m_notches.push_back(*it);
            it = r.m_notches.erase(it);
        } else {
            ++it;
        }
    }
}

void CCommonEdgeOptimizer::Run(std::vector<CCutPieceRecord>& pieces, int, int min_lift) {
    const int n = static_cast<int>(pieces.size());
    for (int i = 0; i + 1 < n; ++i) {
        if (pieces[i].m_number == i + 1)
            continue;
        int j = i + 1;
        while (j < n && pieces[j].m_number != i + 1)
            ++j;
        std::swap(pieces[i], pieces[j < n ? j : n - 1]);
    }
    m_table.Fill(pieces);
    for (int r = 0; r < n; ++r) {
        m_table.FindLater(r, kLaterMargin);
        for (int s : m_table.m_later)
            AdoptCorners(pieces[r], pieces[s]);
        if (!m_table.m_later.empty())
            m_table.m_boxes[r] = CPieceBoxTable::PathBox(pieces[r]);
    }
    for (int r = 0; r < n; ++r) {
        CCutPieceRecord& piece = pieces[r];
        if (piece.m_number == 1 || r == 0 || piece.m_path.size() < 2)
            continue;
        m_table.FindEarlier(r, kTolerance);
        if (m_table.m_earlier.empty())
            continue;
        const size_t steps = piece.m_path.size();
        m_mark.assign(steps, 0);
        m_foot.assign(steps, 0);
        m_state.assign(steps, 0);
        for (size_t k = 0; k + 1 < steps; ++k)
            m_state[k] = piece.m_path[k + 1].kind == 1 ? 0 : 1;
        const CRect r_box = m_table.m_boxes[r];
        for (int s : m_table.m_earlier) {
            MarkSharedPoints(piece, pieces[s], m_table.m_boxes[s], r_box);
            InsertCrossings(piece, pieces[s]);
            MarkSharedSegments(piece, pieces[s]);
        }
        LiftSharedRuns(piece, min_lift);
        for (int s : m_table.m_earlier)
            HandOverNotches(piece, pieces[s]);
    }
}

void OptimizeCommonEdges(std::vector<CCutPieceRecord>& pieces, int, int min_lift) {
    CCommonEdgeOptimizer().Run(pieces, kTolerance, min_lift);
}
