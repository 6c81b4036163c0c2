#include "engine/geometry/slab_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

bool y_ranges_meet(int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2) { return lo1 <= hi2 && lo2 <= hi1; }

sweep_edge_t shifted(sweep_edge_t e, int32_t sx, int32_t sy) {
    e.x += sx;
    e.y += sy;
    e.max_x += sx;
    e.min_y += sy;
    e.max_y += sy;
    return e;
}

// Edges of the slab whose x range meets [lo, hi].
void edge_range(const slab_t& slab, int32_t lo, int32_t hi, int& first, int& last) {
    const int n = static_cast<int>(slab.edges.size());
    first = lo > slab.min_x ? sorted_ranges_search(slab, 0, n - 1, lo) : 0;
    last = hi < slab.max_x ? sorted_ranges_search(slab, 0, n - 1, hi) : n - 1;
}

}  // namespace

int sorted_ranges_search(const slab_t& slab, int low, int high, int32_t x) {
    const auto& e = slab.edges;
    if (e[static_cast<size_t>(low)].max_x >= x)
        return low;
    if (e[static_cast<size_t>(high)].x < x)
        return high;
    int lower = low, upper = high;
    while (upper - lower > 1) {
        const int mid = (lower + upper) / 2;
        if (x < e[static_cast<size_t>(mid)].x)
            upper = mid;
        else if (e[static_cast<size_t>(mid)].max_x >= x)
            return mid;
        else
            lower = mid;
    }
    return upper;
}

int slab_edge_index(const slab_outline_t& outline, const slab_t& slab, const sweep_edge_t& e) {
    const int n = static_cast<int>(outline.points.size());
    return slab.forward ? e.vertex : (e.vertex - 1 + n) % n;
}

int point_near_slab_outline(const slab_outline_t& outline, int32_t px, int32_t py, int32_t tolerance) {
    const int64_t c = tolerance;
    auto strictly_inside = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        return px > x0 - c && px < x1 + c && py > y0 - c && py < y1 + c;
    };
    for (const slab_t& slab : outline.slabs) {
        if (!strictly_inside(slab.min_x, slab.min_y, slab.max_x, slab.max_y))
            continue;
        for (const sweep_edge_t& e : slab.edges) {
            if (!strictly_inside(e.x, e.min_y, e.max_x, e.max_y))
                continue;
            if (!e.slanted() || point_near_sweep_edge(px, e, py))
                return 1;
        }
    }
    return 0;
}

double point_outline_distance(point_distance_context_t& ctx, point_t p) {
    const std::vector<segment_t>& edges = *ctx.edges;
    const slab_outline_t& outline = *ctx.outline;
    if (ctx.hint < 0 || ctx.hint >= static_cast<int>(edges.size()))
        ctx.hint = 0;
    uint64_t best = point_segment_distance2(edges[static_cast<size_t>(ctx.hint)], p);
    const int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(best)));
    ctx.radius = r;
    for (const slab_t& slab : outline.slabs) {
        if (slab.min_x > p.x + r)
            break;
        if (slab.max_y < p.y - r || slab.min_y > p.y + r)
            continue;
        int first, last;
        edge_range(slab, static_cast<int32_t>(std::max<int64_t>(p.x - r, INT32_MIN)),
                   static_cast<int32_t>(std::min<int64_t>(p.x + r, INT32_MAX)), first, last);
        for (int i = first; i <= last; ++i) {
            const sweep_edge_t& e = slab.edges[static_cast<size_t>(i)];
            if (e.max_y < p.y - r || e.min_y > p.y + r)
                continue;
            const int index = slab_edge_index(outline, slab, e);
            const uint64_t d = point_segment_distance2(edges[static_cast<size_t>(index)], p);
            if (d < best) {
                best = d;
                ctx.hint = index;
            }
        }
    }
    if (best == 0)
        return 0.0;
    const double distance = std::sqrt(static_cast<double>(best));
    return point_class_tolerant(outline, ctx.scratch, p.x, p.y) == 2 ? -distance : distance;
}

void slab_pair_crossings(probe_context_t& ctx, const slab_t& a, int first_a, int end_a, const slab_t& b, int first_b,
                         int last_b, int32_t shift_x, int32_t shift_y) {
    int inner = first_b;
    for (int i = first_a; i <= end_a; ++i) {
        const sweep_edge_t ea = shifted(a.edges[static_cast<size_t>(i)], shift_x, shift_y);
        if (!y_ranges_meet(ea.min_y, ea.max_y, b.min_y, b.max_y))
            continue;
        // Inner edges ending left of this edge can never reach later ones.
        while (inner < last_b && b.edges[static_cast<size_t>(inner)].max_x < ea.x)
            ++inner;
        for (int k = inner; k <= last_b; ++k) {
            const sweep_edge_t& eb = b.edges[static_cast<size_t>(k)];
            if (eb.x > ea.max_x)
                break;
            if (eb.max_x < ea.x || !y_ranges_meet(ea.min_y, ea.max_y, eb.min_y, eb.max_y))
                continue;
            probe_edge_pair(ea, ctx, eb);
        }
    }
}

void collect_edges_in_range(probe_context_t& ctx, const slab_outline_t& a, point_t offset_a, const slab_outline_t& b,
                            point_t corner, point_t offset_b) {
    const int32_t sx = offset_a.x - offset_b.x, sy = offset_a.y - offset_b.y;
    int32_t b_max_x = INT32_MIN, b_max_y = INT32_MIN;
    for (const slab_t& s : b.slabs) {
        b_max_x = std::max(b_max_x, s.max_x);
        b_max_y = std::max(b_max_y, s.max_y);
    }
    for (const slab_t& sa : a.slabs) {
        if (sx + sa.min_x > b_max_x)
            break;
        if (sy + sa.min_y > b_max_y || sx + sa.max_x < corner.x || sy + sa.max_y < corner.y)
            continue;
        for (const slab_t& sb : b.slabs) {
            if (sb.min_x > sx + sa.max_x)
                break;
            if (sb.max_x < sx + sa.min_x || !y_ranges_meet(sy + sa.min_y, sy + sa.max_y, sb.min_y, sb.max_y))
                continue;
            const int32_t lo = std::max(sx + sa.min_x, sb.min_x), hi = std::min(sx + sa.max_x, sb.max_x);
            int fa, la, fb, lb;
            edge_range(sa, lo - sx, hi - sx, fa, la);
            edge_range(sb, lo, hi, fb, lb);
            slab_pair_crossings(ctx, sa, fa, la, sb, fb, lb, sx, sy);
        }
    }
}

namespace {

// Calls visit for every edge of the outline whose x and y ranges meet e's,
// slab by slab in min-x order; stops when visit answers true.
template <class Visit>
bool for_each_edge_near(const slab_outline_t& outline, const sweep_edge_t& e, Visit visit) {
    for (const slab_t& slab : outline.slabs) {
        if (slab.min_x > e.max_x)
            break;
        if (slab.max_x < e.x || !y_ranges_meet(slab.min_y, slab.max_y, e.min_y, e.max_y))
            continue;
        int first, last;
        edge_range(slab, e.x, e.max_x, first, last);
        for (int i = first; i <= last; ++i) {
            const sweep_edge_t& f = slab.edges[static_cast<size_t>(i)];
            if (y_ranges_meet(f.min_y, f.max_y, e.min_y, e.max_y) && visit(slab, f))
                return true;
        }
    }
    return false;
}

}  // namespace

void edge_outline_crossings(probe_context_t& ctx, const slab_outline_t& outline, const sweep_edge_t& e) {
    for_each_edge_near(outline, e, [&](const slab_t&, const sweep_edge_t& f) {
        probe_edge_pair(e, ctx, f);
        return false;
    });
}

int first_crossing_edge(const slab_outline_t& outline, const sweep_edge_t& e) {
    int found = -1;
    for_each_edge_near(outline, e, [&](const slab_t& slab, const sweep_edge_t& f) {
        edge_crossing_t on_e;
        const int r = cross_sweep_edges(e, f, nullptr, &on_e, nullptr);
        auto interior = [](rational_t t) { return t.num != 0 && t.num != t.den; };
        if ((r >= 1 && interior(on_e.first)) || (r == 2 && interior(on_e.second))) {
            found = slab_edge_index(outline, slab, f);
            return true;
        }
        return false;
    });
    return found;
}

}  // namespace qlk
