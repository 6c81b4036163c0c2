#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometry/point.h"

// Pairs of edges of two closed outlines whose bounding boxes meet, found by a
// sweep along x so that long outlines are not compared edge by edge.
namespace geometry::detail {

struct SweepEdge {
    int32_t xmin, xmax, ymin, ymax;
    uint32_t index;  // edge from point index to index + 1 (wrapping)
};

inline std::vector<SweepEdge> sweep_edges(const std::vector<CPoint>& pts) {
    std::vector<SweepEdge> edges;
    const std::size_t n = pts.size();
    if (n < 2)
        return edges;
    edges.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint a = pts[i], b = pts[(i + 1) % n];
        edges.push_back({std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y),
                         static_cast<uint32_t>(i)});
    }
    std::sort(edges.begin(), edges.end(), [](const SweepEdge& l, const SweepEdge& r) { return l.xmin < r.xmin; });
    return edges;
}

// Calls visit(i, j) for each edge i of A and j of B whose boxes meet (ends
// included) until visit returns true; returns whether one did.
template <class Visit>
bool any_edge_pair(const std::vector<SweepEdge>& ea, const std::vector<SweepEdge>& eb, Visit&& visit) {
    std::vector<const SweepEdge*> active_a, active_b;
    std::size_t ia = 0, ib = 0;
    const auto prune = [](std::vector<const SweepEdge*>& active, int32_t x) {
        active.erase(std::remove_if(active.begin(), active.end(), [x](const SweepEdge* e) { return e->xmax < x; }),
                     active.end());
    };
    while (ia < ea.size() || ib < eb.size()) {
        const bool take_a = ib == eb.size() || (ia < ea.size() && ea[ia].xmin <= eb[ib].xmin);
        const SweepEdge& e = take_a ? ea[ia++] : eb[ib++];
        auto& others = take_a ? active_b : active_a;
        prune(others, e.xmin);
        for (const SweepEdge* o : others) {
            if (o->ymax < e.ymin || o->ymin > e.ymax)
                continue;
            if (take_a ? visit(e.index, o->index) : visit(o->index, e.index))
                return true;
        }
        (take_a ? active_a : active_b).push_back(&e);
    }
    return false;
}

}  // namespace geometry::detail
