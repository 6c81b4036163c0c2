#include "engine/geometry/planar_split.h"

#include <algorithm>
#include <numeric>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

constexpr int max_split_rounds = 40;

struct Cut {
    rational_t t;
    point_t p;
};

struct Edge {
    segment_t s;
    std::vector<Cut> cuts;
};

void add_cut(Edge& e, rational_t t, point_t p) {
    if (p == point_t{e.s.x1, e.s.y1} || p == point_t{e.s.x2, e.s.y2})
        return;
    e.cuts.push_back({t, p});
}

// Records the meeting of two non-neighbour edges; true when they meet.
bool meet(Edge& a, Edge& b) {
    rational_t ta, tb;
    const int r = intersect_edges(a.s, b.s, ta, tb);
    if (r == 1) {
        if (!rational_in_unit(ta) || !rational_in_unit(tb))
            return false;
        point_t p;
        if (ta.num == 0)
            p = {a.s.x1, a.s.y1};
        else if (ta.num == ta.den)
            p = {a.s.x2, a.s.y2};
        else if (tb.num == 0)
            p = {b.s.x1, b.s.y1};
        else if (tb.num == tb.den)
            p = {b.s.x2, b.s.y2};
        else
            p = edge_point_at(a.s, ta);
        add_cut(a, ta, p);
        add_cut(b, tb, p);
        return true;
    }
    if (r != 0)
        return false;
    // One line: the end points of each edge that lie on the other cut it.
    bool touching = false;
    auto on = [&](Edge& e, point_t p) {
        const rational_t t = edge_parameter_of_point(e.s, p);
        if (!rational_in_unit(t))
            return;
        touching = true;
        add_cut(e, t, p);
    };
    on(a, {b.s.x1, b.s.y1});
    on(a, {b.s.x2, b.s.y2});
    on(b, {a.s.x1, a.s.y1});
    on(b, {a.s.x2, a.s.y2});
    return touching;
}

bool neighbours(int i, int j, int m, bool closed) {
    const int d = i > j ? i - j : j - i;
    return d == 1 || (closed && d == m - 1);
}

}  // namespace

bool split_at_crossings(std::vector<point_t>& points, bool closed) {
    bool found = false;
    std::vector<Edge> edges;
    std::vector<int> order;
    for (int round = 0; round < max_split_rounds; ++round) {
        const int n = static_cast<int>(points.size());
        const int m = closed ? n : n - 1;
        if (m < 2)
            return found;
        edges.assign(static_cast<size_t>(m), Edge{});
        for (int i = 0; i < m; ++i)
            init_segment(edges[static_cast<size_t>(i)].s, points[static_cast<size_t>(i)],
                         points[static_cast<size_t>((i + 1) % n)]);
        order.resize(static_cast<size_t>(m));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return edges[static_cast<size_t>(a)].s.min_x < edges[static_cast<size_t>(b)].s.min_x; });
        for (size_t oi = 0; oi < order.size(); ++oi) {
            Edge& a = edges[static_cast<size_t>(order[oi])];
            for (size_t oj = oi + 1; oj < order.size(); ++oj) {
                Edge& b = edges[static_cast<size_t>(order[oj])];
                if (b.s.min_x > a.s.max_x)
                    break;
                if (b.s.min_y > a.s.max_y || b.s.max_y < a.s.min_y)
                    continue;
                if (neighbours(order[oi], order[oj], m, closed))
                    continue;
                if (meet(a, b))
                    found = true;
            }
        }
        bool inserted = false;
        std::vector<point_t> out;
        out.reserve(points.size() * 2);
        for (int i = 0; i < m; ++i) {
            Edge& e = edges[static_cast<size_t>(i)];
            out.push_back(points[static_cast<size_t>(i)]);
            std::sort(e.cuts.begin(), e.cuts.end(),
                      [](const Cut& x, const Cut& y) { return compare_rationals(x.t, y.t) < 0; });
            for (const Cut& c : e.cuts) {
                if (c.p != out.back()) {
                    out.push_back(c.p);
                    inserted = true;
                }
            }
        }
        if (!closed)
            out.push_back(points.back());
        points = std::move(out);
        if (!inserted)
            break;
    }
    return found;
}

}  // namespace qlk
