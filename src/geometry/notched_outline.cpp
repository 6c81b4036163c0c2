#include "geometry/notched_outline.h"

#include <algorithm>
#include <cmath>

#include "geometry/outline_walk.h"
#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "geometry/segment.h"

namespace {

struct Reach {
    CPoint point;
    std::size_t last;  // forwards: the last vertex before the point; backwards: the last vertex kept
};

CPoint lerp(CPoint a, CPoint b, double t) {
    return {geometry::RoundToInt(a.x + t * (double(b.x) - a.x)), geometry::RoundToInt(a.y + t * (double(b.y) - a.y))};
}

double seg_len(CPoint a, CPoint b) {
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

// Walks `s` from ring[0] forwards (or backwards) and says where it ends.
Reach reach(const std::vector<CPoint>& ring, double s, bool forwards) {
    const std::size_t n = ring.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t from = forwards ? k : (n - k) % n;
        const std::size_t to = forwards ? (k + 1) % n : n - k - 1;
        const double len = seg_len(ring[from], ring[to]);
        if (s <= len && len > 0)
            return {lerp(ring[from], ring[to], s / len), forwards ? from : to};
        s -= len;
    }
    return {ring[0], forwards ? n - 1 : 0};
}

void add_distinct(std::vector<CPoint>& v, CPoint p) {
    if (v.empty() || v.back() != p)
        v.push_back(p);
}

}  // namespace

void CNotchedOutline::CutNotches(const CPoint* points, int count, CNotchRecord* records, int record_count,
                                 double tolerance) {
    CPointList copy(std::vector<CPoint>(points, points + std::max(count, 0)));
    geometry::RemoveRepeatedPoints(copy);
    m_ptList = copy;
    std::vector<CPoint> ring = copy.ToVector();
    if (ring.size() <= 2)
        return;
    for (int r = 0; r < record_count; ++r) {
        CNotchRecord& rec = records[r];
        const auto spot = geometry::locate_on_outline(ring, true, rec.m_first, tolerance);
        if (!spot)
            continue;
        // Rotate so the notch place is ring[0].
        std::vector<CPoint> work;
        const std::size_t n = ring.size();
        const std::size_t e = static_cast<std::size_t>(spot->edge);
        if (spot->node) {
            for (std::size_t k = 0; k < n; ++k)
                work.push_back(ring[(e + k) % n]);
        } else {
            work.push_back(spot->point);
            for (std::size_t k = 1; k <= n; ++k)
                work.push_back(ring[(e + k) % n]);
        }
        const double half = rec.m_width / 2.0;
        if (!(geometry::arc_length(work, true) > 2 * half))
            continue;
        const Reach after = reach(work, half, true);
        const Reach before = reach(work, half, false);
        if (after.last > before.last)
            continue;
        CPoint inner;
        geometry::PointAtDistOnSegment(rec.m_first, rec.m_second, rec.m_length, inner);
        std::vector<CPoint> cut;
        add_distinct(cut, after.point);
        for (std::size_t k = after.last + 1; k <= before.last && k < work.size(); ++k)
            add_distinct(cut, work[k]);
        add_distinct(cut, before.point);
        add_distinct(cut, inner);
        while (cut.size() > 1 && cut.front() == cut.back())
            cut.pop_back();
        ring = std::move(cut);
        rec.m_second = inner;
        rec.m_done = 1;
    }
    m_ptList = CPointList(ring);
}
