#include "engine/geometry/monotone.h"

#include <algorithm>
#include <climits>

namespace qlk {

void monotone_split_points(monotone_builder_t& b) {
    const std::vector<point_t>& pts = b.target->points;
    const int n = static_cast<int>(pts.size());
    b.splits.clear();
    if (n < 2)
        return;
    int start = 0;
    if (!b.open) {
        for (int i = 1; i < n; ++i) {
            if (pts[i].x < pts[start].x || (pts[i].x == pts[start].x && pts[i].y > pts[start].y))
                start = i;
        }
    }
    b.splits.push_back(start);
    auto next = [&](int i) { return i + 1 == n ? 0 : i + 1; };
    bool increasing = pts[next(start)].x >= pts[start].x;
    for (int v = next(start);; v = next(v)) {
        if (b.open && v == n - 1) {
            b.splits.push_back(v);
            break;
        }
        if (!b.open && v == start)
            break;
        const int32_t x = pts[v].x, nx = pts[next(v)].x;
        if ((increasing && nx < x) || (!increasing && nx > x)) {
            b.splits.push_back(v);
            increasing = !increasing;
        }
    }
}

void monotone_build(monotone_builder_t& b) {
    slab_outline_t& out = *b.target;
    std::vector<point_t>& pts = out.points;
    if (!b.translated) {
        for (point_t& p : pts) {
            p.x -= b.dx;
            p.y -= b.dy;
        }
    }
    if (b.measure) {
        out.max_x = out.max_y = INT_MIN;
        for (const point_t p : pts) {
            out.max_x = std::max(out.max_x, p.x);
            out.max_y = std::max(out.max_y, p.y);
        }
        out.max_x_margin = out.max_x + b.margin;
        out.max_y_margin = out.max_y + b.margin;
    }
    monotone_split_points(b);
    out.slabs.clear();
    const int n = static_cast<int>(pts.size());
    const int splits = static_cast<int>(b.splits.size());
    const int chains = b.open ? splits - 1 : splits;
    if (n < 2 || chains < 1)
        return;
    out.slabs.resize(static_cast<size_t>(chains));
    for (int c = 0; c < chains; ++c) {
        const int a = b.splits[static_cast<size_t>(c)];
        const int e = b.splits[static_cast<size_t>((c + 1) % splits)];
        const int count = e > a ? e - a : e - a + n;
        slab_t& slab = out.slabs[static_cast<size_t>(c)];
        slab.forward = pts[e].x >= pts[a].x ? 1 : 0;
        slab.edges.resize(static_cast<size_t>(count));
        slab.min_y = INT_MAX;
        slab.max_y = INT_MIN;
        for (int k = 0; k < count; ++k) {
            // Edge k of the walk from a; stored left to right.
            const int i = (a + k) % n;
            const int j = (i + 1) % n;
            const int slot = slab.forward ? k : count - 1 - k;
            sweep_edge_t& edge = slab.edges[static_cast<size_t>(slot)];
            edge = make_sweep_edge(pts[i], pts[j], i, b.tolerance);
            // The left end: the edge's own vertex when the slab runs
            // forward, its end vertex when it runs backward.
            edge.vertex = slab.forward ? i : j;
            slab.min_y = std::min(slab.min_y, edge.min_y);
            slab.max_y = std::max(slab.max_y, edge.max_y);
        }
        slab.min_x = std::min(pts[a].x, pts[e].x);
        slab.max_x = std::max(pts[a].x, pts[e].x);
    }
    std::sort(out.slabs.begin(), out.slabs.end(),
              [](const slab_t& x, const slab_t& y) { return compare_chains_min_x(x, y) < 0; });
}

int compare_chains_min_x(const slab_t& a, const slab_t& b) {
    return a.min_x < b.min_x ? -1 : (a.min_x > b.min_x ? 1 : 0);
}

}  // namespace qlk
