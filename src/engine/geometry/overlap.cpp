#include "engine/geometry/overlap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/geometry/slab_queries.h"

namespace qlk {

namespace {

struct Classifier {
    const slab_outline_t& outline;
    point_class_scratch_t& scratch;
    int32_t a, b;
    int64_t g;
    int j = 0;  // crossings of the vertical line below and above the point
    int c = 0;  // crossings below the point

    bool within_y(int32_t lo, int32_t hi) const { return b > lo - g && b < hi + g; }

    bool near(const sweep_edge_t& e) const {
        if (!within_y(e.min_y, e.max_y))
            return false;
        return !e.slanted() || point_near_sweep_edge(a, e, b);
    }

    void enter(int v) {
        if (scratch.marks[static_cast<size_t>(v)])
            return;
        scratch.marks[static_cast<size_t>(v)] = 1;
        scratch.vertices.push_back(v);
    }

    void candidate(const sweep_edge_t& e) {
        ++j;
        if (e.horizontal()) {
            if (e.y < b)
                ++c;
        } else if (b >= e.max_y) {
            ++c;
        } else if (e.min_y < b) {
            const double y = e.y + static_cast<double>(a - e.x) * e.dy / e.dx;
            if (static_cast<int64_t>(std::trunc(y)) < b)
                ++c;
        }
    }

    // Judges a listed vertex on the line x = a: the boundary passes through
    // it when it arrives from one side and leaves to the other.
    void judge(int v) {
        const auto& pts = outline.points;
        const int n = static_cast<int>(pts.size());
        auto side = [&](int step) {
            for (int k = (v + step + n) % n; k != v; k = (k + step + n) % n) {
                if (pts[static_cast<size_t>(k)].x != a)
                    return pts[static_cast<size_t>(k)].x < a ? 1 : 0;
            }
            return 0;
        };
        if (side(-1) != side(1)) {
            ++j;
            if (pts[static_cast<size_t>(v)].y < b)
                ++c;
        }
    }
};

int32_t x_at(const edge_t& e, int32_t y) {
    if (e.dx == 0)
        return e.x1;
    return e.x1 + static_cast<int32_t>(std::trunc(static_cast<double>(diff32(y, e.y1)) / e.dy * e.dx));
}

point_t lower_end(const edge_t& e) { return e.dy > 0 ? point_t{e.x1, e.y1} : point_t{e.x2, e.y2}; }
point_t upper_end(const edge_t& e) { return e.dy > 0 ? point_t{e.x2, e.y2} : point_t{e.x1, e.y1}; }

int side_of(const edge_t& e, point_t p) { return engine_point_side(e, p); }

// p and q of one strip pair: the widths (p's x minus q's x) at the two ends
// of the common height range, each at the end point that bounds the range
// (q's on a tie).
struct StripPair {
    const edge_t& p;
    const edge_t& q;
    int32_t y_lo, y_hi;

    bool q_bounds_low() const { return q.min_y >= p.min_y; }
    bool q_bounds_high() const { return q.max_y <= p.max_y; }
    int64_t width_low() const {
        if (q_bounds_low())
            return int64_t{x_at(p, y_lo)} - lower_end(q).x;
        return int64_t{lower_end(p).x} - x_at(q, y_lo);
    }
    int64_t width_high() const {
        if (q_bounds_high())
            return int64_t{x_at(p, y_hi)} - upper_end(q).x;
        return int64_t{upper_end(p).x} - x_at(q, y_hi);
    }
    // Whether the bounding end point at the low (or high) end lies where p is east of q.
    bool east_low() const {
        return q_bounds_low() ? side_of(p, lower_end(q)) == p.west_code : side_of(q, lower_end(p)) == q.east_code;
    }
    bool east_high() const {
        return q_bounds_high() ? side_of(p, upper_end(q)) == p.west_code : side_of(q, upper_end(p)) == q.east_code;
    }
};

}  // namespace

int point_class_tolerant(const slab_outline_t& outline, point_class_scratch_t& scratch, int32_t a, int32_t b) {
    Classifier k{outline, scratch, a, b, scratch.tolerance};
    const int64_t g = scratch.tolerance;
    const int64_t h = int64_t{a} + g;
    if (scratch.marks.size() < outline.points.size())
        scratch.marks.assign((outline.points.size() / 64 + 1) * 64, 0);
    for (const int v : scratch.vertices)
        scratch.marks[static_cast<size_t>(v)] = 0;
    scratch.vertices.clear();

    const auto& slabs = outline.slabs;
    for (size_t si = 0; si < slabs.size(); ++si) {
        const slab_t& slab = slabs[si];
        const auto& edges = slab.edges;
        if (slab.min_x > a) {
            if (slab.min_x >= h)
                break;
            for (size_t sj = si; sj < slabs.size() && slabs[sj].min_x < h; ++sj) {
                if (!k.within_y(slabs[sj].min_y, slabs[sj].max_y))
                    continue;
                for (const sweep_edge_t& e : slabs[sj].edges) {
                    if (!(e.x - g < a))
                        break;
                    if (k.near(e))
                        return 0;
                }
            }
            break;
        }
        if (slab.max_x < a) {
            if (a < slab.max_x + g && k.within_y(slab.min_y, slab.max_y)) {
                for (auto it = edges.rbegin(); it != edges.rend() && a < it->max_x + g; ++it) {
                    if (k.near(*it))
                        return 0;
                }
            }
            continue;
        }
        const int last = static_cast<int>(edges.size()) - 1;
        int first = sorted_ranges_search(slab, 0, last, a);
        while (first > 0 && edges[static_cast<size_t>(first)].x > a - g)
            --first;
        int end = sorted_ranges_search(slab, 0, last, a);
        while (end < last && edges[static_cast<size_t>(end + 1)].x < h)
            ++end;
        for (int i = first; i <= end; ++i) {
            const sweep_edge_t& e = edges[static_cast<size_t>(i)];
            if (k.near(e))
                return 0;
            if (e.vertical())
                continue;
            if (e.x == a)
                k.enter(e.vertex);
            else if (e.x < a && a < e.max_x)
                k.candidate(e);
        }
        const sweep_edge_t& tail = edges[static_cast<size_t>(end)];
        if (tail.max_x == a) {
            const int n = static_cast<int>(outline.points.size());
            k.enter(slab.forward ? (tail.vertex + 1) % n : (tail.vertex - 1 + n) % n);
        }
    }
    for (const int v : scratch.vertices)
        k.judge(v);
    return k.j > 0 && k.c != k.j && k.c % 2 == 1 ? 1 : 2;
}

int64_t edge_lists_overlap_area2(const edge_list_t& a, const edge_list_t& b) {
    if (a.first_linked < 0 || b.first_linked < 0)
        return 0;
    int64_t s = 0;
    int qi = b.first_linked;
    do {
        const edge_t& q = b.edges[static_cast<size_t>(qi)];
        qi = q.link;
        if (!(a.min_y < q.max_y && q.min_y < a.max_y && q.min_x < a.max_x))
            continue;
        int pi = a.first_linked;
        do {
            const edge_t& p = a.edges[static_cast<size_t>(pi)];
            pi = p.link;
            if (!(p.min_y < q.max_y && q.min_y < p.max_y && q.min_x < p.max_x))
                continue;
            const StripPair pair{p, q, std::max(p.min_y, q.min_y), std::min(p.max_y, q.max_y)};
            const int64_t sign = p.upward == q.upward ? -1 : 1;
            const int ps = side_of(q, {p.x1, p.y1}), pe = side_of(q, {p.x2, p.y2});
            const int qs = side_of(p, {q.x1, q.y1}), qe = side_of(p, {q.x2, q.y2});
            const bool p_east = ps == q.east_code || pe == q.east_code;
            const bool p_west = ps == q.west_code || pe == q.west_code;
            const bool q_west_of_p = qs == p.west_code || qe == p.west_code;
            const bool q_east_of_p = qs == p.east_code || qe == p.east_code;
            const bool parallel = int64_t{p.dx} * q.dy == int64_t{p.dy} * q.dx;
            bool trapezoid = false, crossing = false;
            if (p.min_x >= q.max_x)
                trapezoid = true;
            else if (parallel)
                trapezoid = ps == q.east_code;
            else if (p_east && !p_west)
                trapezoid = true;
            else if (p_east && p_west) {
                if (q_west_of_p && !q_east_of_p)
                    trapezoid = true;
                else if (q_west_of_p && q_east_of_p)
                    crossing = true;
            }
            const int64_t height = int64_t{pair.y_hi} - pair.y_lo;
            if (trapezoid) {
                s += sign * (std::max<int64_t>(pair.width_low(), 0) + std::max<int64_t>(pair.width_high(), 0)) * height;
            } else if (crossing) {
                const int64_t n = int64_t{p.dy} * diff32(q.x1, p.x1) - int64_t{p.dx} * diff32(q.y1, p.y1);
                const int64_t d = int64_t{p.dx} * q.dy - int64_t{p.dy} * q.dx;
                const int64_t y_c =
                    q.y1 + static_cast<int64_t>(std::trunc(static_cast<double>(n) / static_cast<double>(d) * q.dy));
                int64_t w = 0, h = 0;
                if (pair.east_low()) {
                    w = pair.width_low();
                    h = y_c - pair.y_lo;
                } else if (pair.east_high()) {
                    w = pair.width_high();
                    h = pair.y_hi - y_c;
                }
                if (w > 0 && h > 0)
                    s += sign * w * h;
            }
        } while (pi != a.first_linked);
    } while (qi != b.first_linked);
    return s > 0 ? s : 0;
}

int64_t overlap_area(const edge_list_t& a, const edge_list_t& b) { return edge_lists_overlap_area2(a, b) / 2; }

}  // namespace qlk
