#include "model/notched_outline.h"

#include <algorithm>
#include <cmath>

#include "geometry/exact.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"

namespace {

CPoint along(CPoint from, double ux, double uy, double d) {
    return {geometry::RoundToInt(from.x + ux * d), geometry::RoundToInt(from.y + uy * d)};
}

}  // namespace

void CNotchedOutline::CutNotches(const std::vector<CPoint>& outline, std::vector<NotchCut>& notches,
                                 double max_width) {
    m_points.clear();
    for (const CPoint& p : outline) {
        if (m_points.empty() || m_points.back() != p)
            m_points.push_back(p);
    }
    while (m_points.size() > 1 && m_points.front() == m_points.back())
        m_points.pop_back();

    for (NotchCut& notch : notches) {
        notch.cut = false;
        const size_t n = m_points.size();
        if (n < 3 || notch.p == notch.q)
            continue;
        for (size_t k = 0; k < n; ++k) {
            const CPoint a = m_points[k];
            const CPoint b = m_points[(k + 1) % n];
            if (!geometry::exact::segments_touch(a, b, notch.p, notch.q) ||
                (geometry::Orientation(a, b, notch.p) == 0 && geometry::Orientation(a, b, notch.q) == 0))
                continue;
            CPoint x = notch.p;
            if (!geometry::exact::on_segment(notch.p, a, b) && !geometry::LineCrossingPoint(a, b, notch.p, notch.q, x))
                continue;
            const double edge = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
            const double inward = std::hypot(static_cast<double>(notch.p.x) - notch.q.x,
                                             static_cast<double>(notch.p.y) - notch.q.y);
            const double ex = (b.x - a.x) / edge, ey = (b.y - a.y) / edge;
            const double dx = (notch.p.x - notch.q.x) / inward, dy = (notch.p.y - notch.q.y) / inward;
            const double depth = notch.depth > 0 ? notch.depth
                                                 : std::hypot(static_cast<double>(notch.p.x) - x.x,
                                                              static_cast<double>(notch.p.y) - x.y);
            const bool wide = notch.shape == 1 || notch.shape == 2 || notch.shape == 4;
            const double half = wide ? std::min<double>(notch.width, max_width) / 2.0 : 0.0;
            const CPoint left = along(x, ex, ey, -half);
            const CPoint right = along(x, ex, ey, half);
            std::vector<CPoint> slit;
            if (notch.shape == 1) {
                slit = {left, along(x, dx, dy, depth), right};
            } else if (notch.shape == 2 || notch.shape == 4) {
                slit = {left, along(left, dx, dy, depth), along(right, dx, dy, depth), right};
            } else {
                slit = {x, along(x, dx, dy, depth), x};
            }
            m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(k + 1), slit.begin(), slit.end());
            notch.cut = true;
            notch.slit_a = left;
            notch.slit_b = right;
            break;
        }
    }
}
