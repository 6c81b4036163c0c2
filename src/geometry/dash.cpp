#include "geometry/dash.h"

#include <cmath>

#include "geometry/arc.h"
#include "geometry/outline_walk.h"
#include "geometry/rounding.h"

namespace geometry {
namespace {

constexpr double kClosedFactor = 0.05;

void add_distinct(CPointList& list, CPoint p) {
    if (list.IsEmpty() || list.GetTail() != p)
        list.AddTail(p);
}

// Cuts the open polyline; `ends_in_dash` tells whether the line ran out
// inside a dash (its last piece then ends at the line's last point).
std::vector<CPointList> cut_dashes(const std::vector<CPoint>& v, double dash, double gap, bool& ends_in_dash) {
    std::vector<CPointList> pieces;
    bool in_dash = true;
    double remaining = dash;
    CPointList current;
    current.AddTail(v[0]);
    for (std::size_t i = 1; i < v.size(); ++i) {
        const CPoint a = v[i - 1], b = v[i];
        const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        double used = 0;
        while (remaining <= len - used) {
            used += remaining;
            const double t = used / len;
            const CPoint p(RoundToInt(a.x + t * (double(b.x) - a.x)), RoundToInt(a.y + t * (double(b.y) - a.y)));
            if (in_dash) {
                add_distinct(current, p);
                if (current.GetCount() >= 2)
                    pieces.push_back(current);
                current.RemoveAll();
            } else {
                current.AddTail(p);
            }
            in_dash = !in_dash;
            remaining = in_dash ? dash : gap;
        }
        remaining -= len - used;
        if (in_dash)
            add_distinct(current, b);
    }
    ends_in_dash = in_dash && current.GetCount() >= 2;
    if (ends_in_dash)
        pieces.push_back(current);
    return pieces;
}

}  // namespace

void DashPolyline(int factor, const CPointList& line, int dash, int gap, std::vector<CPointList>& out) {
    out.clear();
    const auto v = line.ToVector();
    if (v.empty() || dash <= 0)
        return;
    if (gap <= 0) {
        out.push_back(line);
        return;
    }
    bool ends_in_dash = false;
    out = cut_dashes(v, dash, gap, ends_in_dash);
    const double closing = std::hypot(double(v.back().x) - v.front().x, double(v.back().y) - v.front().y);
    const bool closed =
        v.size() > 2 && closing < kClosedFactor * factor && arc_length(v, false) > double(dash) + gap;
    if (closed && ends_in_dash && out.size() >= 2) {
        CPointList joined = out.back();
        bool first = true;
        for (CPoint p : out.front()) {
            if (!first || joined.GetTail() != p)
                add_distinct(joined, p);
            first = false;
        }
        out.front() = std::move(joined);
        out.pop_back();
    }
}

void CircleChainPolyline(const CPointList& line, int radius, int step, double tolerance,
                         std::vector<CPointList>& out) {
    out.clear();
    const auto v = line.ToVector();
    if (v.empty() || radius <= 0 || step <= 0 || tolerance == 0)
        return;
    const double total = arc_length(v, false);
    for (long k = 0; double(k) * step <= total; ++k) {
        const CPoint c = point_at_arc_length(v, false, double(k) * step);
        CPointList circle;
        if (CircleToPolyline(c, CPoint(c.x + radius, c.y), circle, tolerance) && circle.GetCount() > 2)
            out.push_back(std::move(circle));
    }
}

}  // namespace geometry
