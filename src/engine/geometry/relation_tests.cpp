#include "engine/geometry/relation_tests.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/geometry/intersection.h"
#include "engine/geometry/slab_queries.h"

namespace qlk {

namespace {

constexpr double no_distance = 1e30;

int band_test(int64_t x0, int64_t y0, int64_t dx, int64_t dy, int64_t y_min, int64_t x_max, int64_t y_max,
              float threshold, int64_t x, int64_t y, int64_t c) {
    if (!(x0 - c < x && x < x_max + c && y_min - c < y && y < y_max + c))
        return 0;
    if (dx == 0 || dy == 0)
        return 1;
    const int64_t cross = (y - y0) * dx + (x0 - x) * dy;
    return std::llabs(cross) <= static_cast<int64_t>(threshold) ? 1 : 0;
}

int loop_band(const slab_outline_t& loop, int32_t x, int32_t y, int32_t tol) {
    const int64_t c = tol;
    for (const slab_t& s : loop.slabs) {
        if (!(s.min_x - c < x && x < s.max_x + c && s.min_y - c <= y && y <= s.max_y + c))
            continue;
        for (const sweep_edge_t& e : s.edges)
            if (point_in_sweep_edge_band(e, x, y, tol))
                return 1;
    }
    return 0;
}

int point_in_hole_loop(const nfp_loop_t& h, position_test_t& ctx, int32_t x, int32_t y) {
    if (x < h.lo_limit_x || y < h.lo_limit_y || x > h.outline.max_x_margin || y > h.outline.max_y_margin)
        return 0;
    ctx.scratch.tolerance = ctx.m;
    return point_class_tolerant(h.outline, ctx.scratch, x, y) != 2 ? 1 : 0;
}

// The leaf's outside tests, shared by both node kinds: outside the shrunk
// box or not clearly inside the outer loop.
int outside_outer(position_test_t& ctx, const nfp_t& r, int32_t x, int32_t y) {
    if (x < ctx.m || x > r.outline.max_x_margin || y < ctx.m || y > r.outline.max_y_margin)
        return 1;
    ctx.scratch.tolerance = ctx.m;
    return point_class_tolerant(r.outline, ctx.scratch, x, y) != 1 ? 1 : 0;
}

const lane_set_t* entry_lanes(const pair_result_t* result, int32_t i) {
    if (!result || i < 0 || static_cast<size_t>(i) >= result->lanes.size())
        return nullptr;
    return result->lanes[static_cast<size_t>(i)].get();
}

const pair_entry_t* entry_of(const position_test_t& ctx, int32_t i) {
    if (!ctx.result || !ctx.result->header || i < 0)
        return nullptr;
    const auto& entries = ctx.result->header->entries;
    return static_cast<size_t>(i) < entries.size() && entries[static_cast<size_t>(i)].record
               ? &entries[static_cast<size_t>(i)]
               : nullptr;
}

// Edges of the slab whose x range meets [lo, hi], as [first, last].
void slab_edge_window(const slab_t& slab, int64_t lo, int64_t hi, int& first, int& last) {
    const int n = static_cast<int>(slab.edges.size());
    const auto clamp32 = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    first = lo > slab.min_x ? sorted_ranges_search(slab, 0, n - 1, clamp32(lo)) : 0;
    while (first > 0 && slab.edges[static_cast<size_t>(first - 1)].max_x >= lo)
        --first;
    last = hi < slab.max_x ? sorted_ranges_search(slab, 0, n - 1, clamp32(hi)) : n - 1;
    while (last < n - 1 && slab.edges[static_cast<size_t>(last + 1)].x <= hi)
        ++last;
}

// Exact squared distance from p to the edge, rounded down.
uint64_t edge_distance2(const sweep_edge_t& e, point_t p) {
    const int64_t ox = int64_t{p.x} - e.x, oy = int64_t{p.y} - e.y;
    const int64_t ex = int64_t{e.x} + e.dx, ey = int64_t{e.y} + e.dy;
    const __int128 dot = static_cast<__int128>(ox) * e.dx + static_cast<__int128>(oy) * e.dy;
    const __int128 len2 = static_cast<__int128>(e.dx) * e.dx + static_cast<__int128>(e.dy) * e.dy;
    const auto sq = [](int64_t a, int64_t b) {
        return static_cast<uint64_t>(static_cast<__int128>(a) * a + static_cast<__int128>(b) * b);
    };
    if (len2 == 0 || dot <= 0)
        return sq(ox, oy);
    if (dot >= len2)
        return sq(int64_t{p.x} - ex, int64_t{p.y} - ey);
    const __int128 cross = static_cast<__int128>(ox) * e.dy - static_cast<__int128>(oy) * e.dx;
    return static_cast<uint64_t>(cross * cross / len2);
}

// A point the slab's chain passes through: its distance bounds the nearest
// edge from above. (The distance to the slab's box would not: a point inside
// the box can lie far from every edge of the chain.)
double chain_start_distance(const slab_t& s, point_t p) {
    const double ox = double(s.edges.front().x) - p.x, oy = double(s.edges.front().y) - p.y;
    return std::sqrt(ox * ox + oy * oy);
}

int axis_distance_points(const slab_outline_t& outline, point_t p, double& d) {
    const auto& pts = outline.points;
    const int n = static_cast<int>(pts.size());
    d = no_distance;
    int best = 0;
    for (int i = 0; i < n; ++i) {
        const point_t q = pts[static_cast<size_t>((i - 1 + n) % n)], r = pts[static_cast<size_t>(i)];
        if ((q.y > p.y && r.y > p.y) || (q.y < p.y && r.y < p.y))
            continue;
        double dist;
        if (q.y == r.y) {
            if (std::min(q.x, r.x) <= p.x && p.x <= std::max(q.x, r.x)) {
                d = 0;
                return (i - 1 + n) % n;
            }
            dist = std::min(std::abs(double(q.x) - p.x), std::abs(double(r.x) - p.x));
        } else {
            const double x = q.x + (double(p.y) - q.y) / (double(r.y) - q.y) * (double(r.x) - q.x);
            dist = std::abs(p.x - x);
        }
        if (dist < d) {
            d = dist;
            best = (i - 1 + n) % n;
        }
    }
    return best;
}

int axis_distance_slabs(const slab_outline_t& outline, point_t p, double& d) {
    d = no_distance;
    int best = 0;
    for (const slab_t& s : outline.slabs) {
        if (s.edges.empty() || p.x < s.min_x || p.x > s.max_x)
            continue;
        int first, last;
        slab_edge_window(s, p.x, p.x, first, last);
        for (int i = first; i <= last; ++i) {
            const sweep_edge_t& e = s.edges[static_cast<size_t>(i)];
            if (p.x < e.x || p.x > e.max_x)
                continue;
            double dist;
            if (e.vertical()) {
                if (e.min_y <= p.y && p.y <= e.max_y) {
                    d = 0;
                    return slab_edge_index(outline, s, e);
                }
                dist = std::min(std::abs(double(e.min_y) - p.y), std::abs(double(e.max_y) - p.y));
            } else {
                dist = std::abs((double(p.x) - e.x) / e.dx * e.dy + e.y - p.y);
            }
            if (dist < d) {
                d = dist;
                best = slab_edge_index(outline, s, e);
            }
        }
    }
    return best;
}

}  // namespace

void position_test_create(position_test_t& ctx, int32_t tolerance) {
    ctx.t = tolerance;
    ctx.m = tolerance + 1;
    ctx.e = -tolerance - 1;
    ctx.result = nullptr;
    ctx.scratch.tolerance = ctx.m;
    ctx.scratch.vertices.reserve(256);
    ctx.scratch.marks.reserve(256);
}

void position_test_destroy(position_test_t& ctx) {
    ctx.scratch.vertices = {};
    ctx.scratch.marks = {};
    ctx.result = nullptr;
}

int point_in_sweep_edge_band(const sweep_edge_t& e, int32_t x, int32_t y, int32_t c) {
    return band_test(e.x, e.y, e.dx, e.dy, e.min_y, e.max_x, e.max_y, e.threshold, x, y, c);
}

int point_in_lane_band(const lane_t& l, int32_t x, int32_t y, int32_t c) {
    return band_test(l.left.x, l.left.y, l.dx, l.dy, l.y_min, l.x_max, l.y_max, l.threshold, x, y, c);
}

int point_on_outline_band(const nfp_t& outline, int32_t x, int32_t y, int32_t tol) {
    if (loop_band(outline.outline, x, y, tol))
        return 1;
    for (const nfp_loop_t& h : outline.holes)
        if (loop_band(h.outline, x, y, tol))
            return 1;
    return 0;
}

int point_in_lanes(const std::vector<lane_t>& lanes, int32_t x, int32_t y, int32_t tol) {
    for (const lane_t& l : lanes)
        if (point_in_lane_band(l, x, y, tol))
            return 1;
    return 0;
}

int point_in_any_lane(const nfp_t& record, const lane_set_t& set, int32_t x, int32_t y, int32_t tol) {
    if (point_in_lanes(set.lanes, x, y, tol))
        return 1;
    const size_t n = std::min(record.holes.size(), set.holes.size());
    for (size_t h = 0; h < n; ++h)
        if (point_in_lanes(set.holes[h], x, y, tol))
            return 1;
    return 0;
}

int point_in_holes(const nfp_t& record, position_test_t& ctx, int32_t x, int32_t y) {
    for (const nfp_loop_t& h : record.holes)
        if (point_in_hole_loop(h, ctx, x, y))
            return 1;
    return 0;
}

int nfp_leaf_inside(position_test_t& ctx, const nfp_t& record, const lane_set_t* lanes, int32_t x, int32_t y) {
    if (outside_outer(ctx, record, x, y) || point_in_holes(record, ctx, x, y))
        return 0;
    if (lanes && point_in_any_lane(record, *lanes, x, y, ctx.m))
        return 0;
    return 1;
}

int relation_all_hold(position_test_t& ctx, const relation_node_t& node, int32_t x, int32_t y) {
    for (const relation_node_t& child : node.children) {
        switch (child.kind) {
            case pair_node_nfp: {
                const pair_entry_t* e = entry_of(ctx, child.entry);
                if (e && nfp_leaf_inside(ctx, *e->record, entry_lanes(ctx.result, child.entry), x - e->dx, y - e->dy))
                    return 0;
                break;
            }
            case pair_node_box: {
                const pair_entry_t* e = entry_of(ctx, child.entry);
                if (!e)
                    break;
                const int64_t lx = int64_t{x} - e->dx, ly = int64_t{y} - e->dy;
                if (!(ctx.e <= lx && lx <= e->record->outline.max_x_margin && ctx.e <= ly &&
                      ly <= e->record->outline.max_y_margin))
                    return 0;
                break;
            }
            case pair_node_all:
                if (!relation_all_hold(ctx, child, x, y))
                    return 0;
                break;
            case pair_node_any:
                if (!relation_any_holds(ctx, child, x, y))
                    return 0;
                break;
            case pair_node_never:
                return 0;
            default:
                break;
        }
    }
    return 1;
}

int relation_any_holds(position_test_t& ctx, const relation_node_t& node, int32_t x, int32_t y) {
    for (const relation_node_t& child : node.children) {
        switch (child.kind) {
            case pair_node_nfp: {
                const pair_entry_t* e = entry_of(ctx, child.entry);
                if (e && !nfp_leaf_inside(ctx, *e->record, entry_lanes(ctx.result, child.entry), x - e->dx, y - e->dy))
                    return 1;
                break;
            }
            case pair_node_all:
                if (relation_all_hold(ctx, child, x, y))
                    return 1;
                break;
            case pair_node_any:
                if (relation_any_holds(ctx, child, x, y))
                    return 1;
                break;
            default:
                break;
        }
    }
    return 0;
}

int pair_result_holds(position_test_t& ctx, const pair_result_t& result, int32_t x, int32_t y) {
    ctx.result = &result;
    if (result.never)
        return 0;
    if (result.entry_count == 0)
        return 1;
    if (result.single)
        return result.primary ? !nfp_leaf_inside(ctx, *result.primary, entry_lanes(&result, 0), x, y) : 1;
    if (!result.header)
        return 1;
    const relation_node_t& root = result.header->root;
    return root.kind == pair_node_all ? relation_all_hold(ctx, root, x, y) : relation_any_holds(ctx, root, x, y);
}

int outline_axis_distance(const slab_outline_t& outline, point_t p, double& d, int horizontal) {
    return horizontal ? axis_distance_points(outline, p, d) : axis_distance_slabs(outline, p, d);
}

int outline_nearest_edge(const slab_outline_t& outline, point_t p, double& d) {
    double bound = no_distance;
    for (const slab_t& s : outline.slabs)
        if (!s.edges.empty())
            bound = std::min(bound, chain_start_distance(s, p));
    const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    int64_t r = (bound > limit ? int64_t{std::numeric_limits<int32_t>::min()} : static_cast<int64_t>(bound)) + 1;
    uint64_t best = uint64_t{1073741823} << 32;
    int found = -1;
    for (const slab_t& s : outline.slabs) {
        if (s.edges.empty() || s.min_x > p.x + r || s.max_x < p.x - r || s.min_y > p.y + r || s.max_y < p.y - r)
            continue;
        int first, last;
        slab_edge_window(s, p.x - r, p.x + r, first, last);
        for (int i = first; i <= last; ++i) {
            const sweep_edge_t& e = s.edges[static_cast<size_t>(i)];
            if (e.x > p.x + r)
                break;
            if (e.max_x < p.x - r || e.min_y > p.y + r || e.max_y < p.y - r)
                continue;
            const uint64_t d2 = edge_distance2(e, p);
            if (d2 < best) {
                best = d2;
                found = slab_edge_index(outline, s, e);
                r = static_cast<int64_t>(std::sqrt(static_cast<double>(best))) + 1;
            }
        }
    }
    d = std::sqrt(static_cast<double>(best));
    return found;
}

void outline_edges_in_box(const slab_outline_t& outline, point_t c0, point_t c1, std::vector<int32_t>& out) {
    const int n = static_cast<int>(outline.points.size());
    for (const slab_t& s : outline.slabs) {
        if (s.edges.empty() || s.max_x < c0.x || s.min_x > c1.x || s.max_y < c0.y || s.min_y > c1.y)
            continue;
        int first, last;
        slab_edge_window(s, c0.x, c1.x, first, last);
        for (int i = first; i <= last; ++i) {
            const sweep_edge_t& e = s.edges[static_cast<size_t>(i)];
            if (e.max_x < c0.x || e.x > c1.x || e.max_y < c0.y || e.min_y > c1.y)
                continue;
            const int index = slab_edge_index(outline, s, e);
            const point_t a = outline.points[static_cast<size_t>(index)];
            const point_t b = outline.points[static_cast<size_t>((index + 1) % n)];
            const auto in_box = [&](point_t q) { return c0.x <= q.x && q.x <= c1.x && c0.y <= q.y && q.y <= c1.y; };
            if ((in_box(a) && in_box(b)) || segment_crosses_box(a, b, c0, c1))
                out.push_back(index);
        }
    }
}

}  // namespace qlk
