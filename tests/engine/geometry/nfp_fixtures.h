#pragma once
// Pair outlines for the no-fit tests: prepared the way the problem set-up
// prepares them (marked non-right-turn vertices, hull vertices, the part's
// own area as the pocket reference), and the exact overlap of two outlines
// at an offset as the ground truth.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/geometry/nfp_builder.h"
#include "engine/geometry/nfp_record.h"
#include "engine/geometry/overlap.h"

namespace nfp_test {

using qlk::point_t;

struct Prepared {
    std::vector<point_t> points;
    qlk::pair_outline_t outline;
};

inline bool prepare(Prepared& p, std::vector<point_t> pts, qlk::pocket_callback_t callback = nullptr,
                    void* user = nullptr, int32_t key = 0) {
    p.points = std::move(pts);
    const std::vector<int32_t> marked = qlk::outline_marked_vertices(p.points);
    const std::vector<int32_t> hull = qlk::outline_hull_indices(p.points);
    qlk::pair_setup_t s;
    s.target = &p.outline;
    s.part_key = key;
    s.points = p.points;
    s.area_points = p.points;
    s.marked = marked;
    s.hull = hull;
    s.reference_area = qlk::outline_area2(p.points) / 2;
    s.pocket_callback = callback;
    s.user = user;
    return qlk::pair_setup(s);
}

// The no-fit record of the pair (a fixed, b moving) built afresh; false when
// the builder gives none.
inline bool build_pair_record(const Prepared& a, const Prepared& b, qlk::nfp_t& rec, int32_t tolerance = 30) {
    qlk::nfp_part_t va, vb;
    va.pairwise = &a.outline;
    vb.pairwise = &b.outline;
    qlk::nfp_record_builder_t builder;
    qlk::nfp_record_builder_init(builder, tolerance);
    builder.a = &va;
    builder.b = &vb;
    return qlk::nfp_build_fresh(builder, rec);
}

inline std::vector<point_t> moved(const std::vector<point_t>& pts, point_t t) {
    std::vector<point_t> out = pts;
    for (point_t& p : out)
        p = {p.x + t.x, p.y + t.y};
    return out;
}

// Overlap area of the moving outline moved by t with the fixed outline.
inline int64_t overlap_at(const std::vector<point_t>& moving, const std::vector<point_t>& fixed, point_t t) {
    qlk::edge_list_t a, b;
    qlk::copy_polygon(a, moved(moving, t));
    qlk::copy_polygon(b, fixed);
    return qlk::overlap_area(a, b);
}

// Exact: whether the interiors of the moving outline moved by t and the
// fixed outline meet (a proper crossing, or a vertex, an edge midpoint or a
// point just inside an edge of one strictly inside the other). overlap_area measures trapezoids with
// truncated crossing heights and can report a sliver for disjoint slanted
// outlines, so it serves as the ground truth only where the edges are
// axis-parallel.
inline bool interiors_overlap(const std::vector<point_t>& moving, const std::vector<point_t>& fixed, point_t t) {
    auto scaled = [](const std::vector<point_t>& pts, point_t d) {
        qlk::point_list_t l;
        for (point_t p : pts)
            l.points.push_back({4 * (p.x + d.x), 4 * (p.y + d.y)});
        qlk::compute_bounds(l);
        return l;
    };
    const qlk::point_list_t a = scaled(moving, t), b = scaled(fixed, {0, 0});
    // Vertices, edge midpoints and points a quarter unit inside each edge's
    // midpoint (inside lies right of a clockwise edge).
    auto inside_any = [](const qlk::point_list_t& from, const qlk::point_list_t& into) {
        const int n = from.count();
        for (int i = 0; i < n; ++i) {
            const point_t p = from[i], q = from[(i + 1) % n];
            const point_t mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
            const int32_t dx = q.x - p.x, dy = q.y - p.y;
            const point_t in{mid.x + (dy > 0) - (dy < 0), mid.y - ((dx > 0) - (dx < 0))};
            if (qlk::point_in_polygon(into, p) == 1 || qlk::point_in_polygon(into, mid) == 1 ||
                (qlk::point_in_polygon(from, in) == 1 && qlk::point_in_polygon(into, in) == 1))
                return true;
        }
        return false;
    };
    if (inside_any(a, b) || inside_any(b, a))
        return true;
    for (int i = 0; i < a.count(); ++i)
        for (int j = 0; j < b.count(); ++j) {
            const point_t p0 = a[i], p1 = a[(i + 1) % a.count()], q0 = b[j], q1 = b[(j + 1) % b.count()];
            const int s0 = qlk::orientation_sign(p0, p1, q0), s1 = qlk::orientation_sign(p0, p1, q1);
            const int s2 = qlk::orientation_sign(q0, q1, p0), s3 = qlk::orientation_sign(q0, q1, p1);
            if (s0 != qlk::side_on && s1 != qlk::side_on && s0 != s1 && s2 != qlk::side_on &&
                s3 != qlk::side_on && s2 != s3)
                return true;
        }
    return false;
}

inline std::vector<point_t> loop_points(const qlk::pair_outline_t& loop) {
    std::vector<point_t> pts;
    for (const qlk::pair_edge_t& e : loop.edges)
        pts.push_back(e.start);
    return pts;
}

// Distance of p to the loop's boundary.
inline double boundary_distance(const std::vector<point_t>& loop, point_t p) {
    double best = INFINITY;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        const point_t a = loop[i], b = loop[(i + 1) % n];
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
}

// 0 boundary, 1 inside, 2 outside.
inline int classify(const std::vector<point_t>& loop, point_t p) {
    qlk::point_list_t l;
    l.points = loop;
    qlk::compute_bounds(l);
    return qlk::point_in_polygon(l, p);
}

// A C-shaped part whose cavity (inner size w x h) opens through a mouth of
// the given width on its right side; clockwise with y up.
inline std::vector<point_t> c_shape(int32_t w, int32_t h, int32_t wall, int32_t mouth) {
    const int32_t W = w + 2 * wall, H = h + 2 * wall;
    const int32_t m0 = wall + (h - mouth) / 2, m1 = m0 + mouth;
    return {{0, 0},         {0, H},         {W, H},         {W, m1},    {W - wall, m1},
            {W - wall, H - wall}, {wall, H - wall}, {wall, wall}, {W - wall, wall}, {W - wall, m0},
            {W, m0},        {W, 0}};
}

inline std::vector<point_t> rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
}

}  // namespace nfp_test
