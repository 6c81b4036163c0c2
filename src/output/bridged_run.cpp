#include "output/bridged_run.h"

#include <cmath>

#include "output/plot_driver.h"

namespace output {

namespace {

constexpr double kPi = 3.14159265358979;

int R(double v) { return CPlotDriver::RoundToIntSat(v); }

double dist(CPoint a, CPoint b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

// The direction from a to b in [0, 2 pi); a null direction is 0.
double angle_of(CPoint a, CPoint b) {
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    if (dx == 0 && dy == 0)
        return 0;
    double t = std::atan2(dy, dx);
    if (t < 0)
        t += 2 * kPi;
    return t;
}

}  // namespace

BridgedRun::BridgedRun(const CPoint* points, int count, double bridge, double cut, double units_per_mm)
    : m_count(count), m_D(bridge), m_E(cut), m_u(units_per_mm) {
    m_length = PolylineLength(points, count);
    m_pts.assign(points, points + count);
    m_closed = count > 1 && points[0] == points[count - 1];
    // A closed run is kept without its repeated first point; walks wrap.
    if (m_closed)
        m_pts.pop_back();
    m_marks.assign(m_pts.size(), kPlain);
    m_pending.assign(m_pts.size(), 0);
}

int BridgedRun::PolylineLength(const CPoint* points, int count) {
    double sum = 0;
    for (int i = 1; i < count; ++i)
        sum += dist(points[i - 1], points[i]);
    return R(sum);
}

int BridgedRun::next(int i) const {
    if (i + 1 < size())
        return i + 1;
    return m_closed ? 0 : -1;
}

int BridgedRun::prev(int i) const {
    if (i > 0)
        return i - 1;
    return m_closed ? size() - 1 : -1;
}

double BridgedRun::seg(int a, int b) const { return dist(m_pts[a], m_pts[b]); }

void BridgedRun::insert(int pos, CPoint p, int mark) {
    m_pts.insert(m_pts.begin() + pos, p);
    m_marks.insert(m_marks.begin() + pos, mark);
    m_pending.insert(m_pending.begin() + pos, 0);
}

bool BridgedRun::IsSharpCorner(int v) const {
    auto reach = [&](bool forward, int* end) {
        double sum = 0;
        int i = v;
        for (;;) {
            const int j = forward ? next(i) : prev(i);
            if (j < 0 || j == v)
                break;
            sum += seg(i, j);
            i = j;
            if (sum >= m_u)
                break;
        }
        *end = i;
        return sum;
    };
    int b = v;
    int f = v;
    const double back = reach(false, &b);
    const double fore = reach(true, &f);
    if (back <= 0.1 * m_u || fore <= 0.1 * m_u)
        return false;
    double diff = std::fabs(angle_of(m_pts[v], m_pts[b]) - angle_of(m_pts[v], m_pts[f]));
    if (diff > kPi)
        diff = 2 * kPi - diff;
    return diff < 3 * kPi / 4;
}

int BridgedRun::PointAtDistance(int v, double d, int* inserted_at) {
    if (inserted_at)
        *inserted_at = -1;
    const bool forward = d > 0;
    const double want = std::fabs(d);
    double sum = 0;
    int i = v;
    // A closed run is walked round at most once.
    for (int steps = 0; steps < size(); ++steps) {
        const int j = forward ? next(i) : prev(i);
        if (j < 0)
            break;
        const double L = seg(i, j);
        if (sum + L >= want) {
            const double t = L > 0 ? (want - sum) / L : 1.0;
            const CPoint p(m_pts[i].x + R((double(m_pts[j].x) - m_pts[i].x) * t),
                           m_pts[i].y + R((double(m_pts[j].y) - m_pts[i].y) * t));
            if (p == m_pts[i])
                return i;
            if (p == m_pts[j])
                return j;
            // Between i and j: after the earlier of the two in list order;
            // a wrapping segment takes it at the end of the list.
            const int lo = forward ? i : j;
            const int pos = lo + 1;
            insert(pos, p, kPlain);
            if (inserted_at)
                *inserted_at = pos;
            return pos;
        }
        sum += L;
        i = j;
    }
    return i;
}

void BridgedRun::PlaceBridge(int centre) {
    int c = centre;
    int at = -1;
    int s = PointAtDistance(c, -m_D / 2, &at);
    if (at >= 0 && at <= c)
        ++c;
    int e = PointAtDistance(c, m_D / 2, &at);
    if (at >= 0 && at <= s)
        ++s;
    if (at >= 0 && at <= c)
        ++c;
    m_pending[c] = 0;
    m_marks[s] = kStart;
    if (e != s)
        m_marks[e] = kEnd;
    for (int i = next(s); i >= 0 && i != e && i != s; i = next(i)) {
        m_marks[i] = kInside;
        m_pending[i] = 0;  // a corner inside this bridge is covered by it
    }
    const int before = prev(s);
    if (before >= 0 && before != e && (m_marks[before] == kStart || m_marks[before] == kInside))
        m_marks[s] = kInside;
    const int after = next(e);
    if (after >= 0 && after != s && (m_marks[after] == kEnd || m_marks[after] == kInside))
        m_marks[e] = kInside;
}

double BridgedRun::LengthToNextBridge(int v) const {
    double sum = 0;
    for (int i = v;;) {
        const int j = next(i);
        if (j < 0)
            break;
        sum += seg(i, j);
        if (j == v || m_marks[j] == kStart)
            break;
        i = j;
    }
    return sum;
}

void BridgedRun::prepare() {
    for (int v = 0; v < size(); ++v)
        if (IsSharpCorner(v))
            m_pending[v] = 1;
    bool any = false;
    for (char p : m_pending)
        any = any || p;
    if (!any || !m_closed) {
        m_pending[PointAtDistance(0, m_D / 2)] = 1;
        if (!m_closed)
            m_pending[PointAtDistance(size() - 1, -m_D / 2)] = 1;
    }
    for (int v = 0; v < size(); ++v)
        if (m_pending[v]) {
            m_marks[v] = kCentre;
            PlaceBridge(v);
        }
}

void BridgedRun::Draw(PenPath& out) {
    if (m_count < 2)
        return;
    if (4 * m_D >= m_length) {
        out.SetBridgeStyle(true);
        out.MoveTo(m_pts[0].x, m_pts[0].y);
        for (size_t i = 1; i < m_pts.size(); ++i)
            out.LineTo(m_pts[i].x, m_pts[i].y);
        if (m_closed)
            out.LineTo(m_pts[0].x, m_pts[0].y);
        return;
    }
    prepare();
    int start = 0;
    for (int i = 0; i < size(); ++i)
        if (m_marks[i] == kStart) {
            start = i;
            break;
        }
    int cur = start;
    CPoint at = m_pts[start];
    out.MoveTo(at.x, at.y);
    const int last = size() - 1;
    // True when the walk reached the end of the run: the start vertex again
    // (closed) or the last point (open).
    auto finished = [&](int i) { return m_closed ? i == start : i == last; };
    // Draws `limit` further along the run, stopping early at a bridge start
    // or the end of the run (the result is then true).
    auto along = [&](double limit) {
        double left = limit;
        for (;;) {
            const int j = next(cur);
            if (j < 0)
                return true;
            const double L = dist(at, m_pts[j]);
            if (L <= left + 0.5) {
                out.LineTo(m_pts[j].x, m_pts[j].y);
                left -= L;
                cur = j;
                at = m_pts[j];
                if (m_marks[j] == kStart || finished(j))
                    return true;
                if (left <= 0.5)
                    return false;
                continue;
            }
            const double t = left / L;
            at = CPoint(at.x + R((double(m_pts[j].x) - at.x) * t), at.y + R((double(m_pts[j].y) - at.y) * t));
            out.LineTo(at.x, at.y);
            return false;
        }
    };
    for (int guard = 0; guard <= size(); ++guard) {
        out.SetBridgeStyle(true);
        bool done = false;
        for (;;) {
            const int j = next(cur);
            if (j < 0) {
                done = true;
                break;
            }
            out.LineTo(m_pts[j].x, m_pts[j].y);
            cur = j;
            at = m_pts[j];
            if (finished(j)) {
                done = true;
                break;
            }
            if (m_marks[j] == kEnd)
                break;
        }
        if (done)
            return;
        const double A = LengthToNextBridge(cur);
        double cut = m_E;
        if (A > m_E) {
            const double whole = m_E + m_D;
            int n = R((A + m_D) / whole);
            if (A + m_D - n * whole > m_D)
                ++n;
            n = std::max(n, 1);
            cut = std::max((A + m_D) / n - m_D, 0.0);
        }
        for (;;) {
            out.SetBridgeStyle(false);
            if (along(cut))
                break;
            out.SetBridgeStyle(true);
            if (along(m_D))
                break;
        }
        if (finished(cur))
            return;
    }
}

}  // namespace output
