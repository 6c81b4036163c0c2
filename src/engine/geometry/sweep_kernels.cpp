#include "engine/geometry/sweep_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qlk {

namespace {

// trunc(extent * n / D) with the quotient formed first.
int32_t scaled(int64_t n, int64_t d, int32_t extent) {
    return static_cast<int32_t>(std::trunc(static_cast<double>(n) / static_cast<double>(d) * extent));
}

void put(point_t* points, int i, point_t p) {
    if (points)
        points[i] = p;
}

void put_t(edge_crossing_t* c, int i, rational_t t) {
    if (c)
        (i == 0 ? c->first : c->second) = t;
}

rational_t along_x(const sweep_edge_t& e, int32_t x) { return {diff32(x, e.x), e.dx}; }
rational_t along_y(const sweep_edge_t& e, int32_t y) { return {diff32(y, e.y), e.dy}; }

point_t end_of(const sweep_edge_t& e) { return {e.max_x, e.y + e.dy}; }
// Two edges on one line overlapping along x: the start of the edge given
// first, then (unless that start is the other's right end) the right end of
// the edge given last.
int overlap_along_x(const sweep_edge_t& e, const sweep_edge_t& f, bool f_first, bool f_last, point_t* points,
                    edge_crossing_t* on_e, edge_crossing_t* on_f) {
    const sweep_edge_t& a = f_first ? f : e;
    const sweep_edge_t& b = f_first ? e : f;
    put(points, 0, {a.x, a.y});
    put_t(f_first ? on_f : on_e, 0, {0, 1});
    put_t(f_first ? on_e : on_f, 0, along_x(b, a.x));
    if (a.x == b.max_x)
        return 1;
    const sweep_edge_t& c = f_last ? f : e;
    const sweep_edge_t& g = f_last ? e : f;
    put(points, 1, end_of(c));
    put_t(f_last ? on_f : on_e, 1, {1, 1});
    put_t(f_last ? on_e : on_f, 1, along_x(g, c.max_x));
    return 2;
}

bool boxes_overlap(const sweep_edge_t& e, const sweep_edge_t& f) {
    return e.x <= f.max_x && f.x <= e.max_x && e.min_y <= f.max_y && f.min_y <= e.max_y;
}

}  // namespace

sweep_edge_t make_sweep_edge(point_t a, point_t b, int32_t vertex, double tolerance) {
    if (b.x < a.x)
        std::swap(a, b);
    sweep_edge_t e;
    e.x = a.x;
    e.y = a.y;
    e.vertex = vertex;
    e.dx = diff32(b.x, a.x);
    e.dy = diff32(b.y, a.y);
    e.min_y = std::min(a.y, b.y);
    e.max_y = std::max(a.y, b.y);
    e.max_x = b.x;
    if (e.slanted())
        e.threshold = static_cast<float>(tolerance * std::sqrt(double(e.dx) * e.dx + double(e.dy) * e.dy));
    return e;
}

int cross_slanted_slanted(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                          edge_crossing_t* on_f) {
    const int64_t ox = diff32(f.x, e.x), oy = diff32(f.y, e.y);
    const int64_t d = int64_t{e.dx} * f.dy - int64_t{e.dy} * f.dx;
    const int64_t ne = f.dy * ox - f.dx * oy;
    const int64_t nf = e.dy * ox - e.dx * oy;
    if (d != 0) {
        const rational_t te{ne, d}, tf{nf, d};
        if (!rational_in_unit(te) || !rational_in_unit(tf))
            return 0;
        point_t p;
        if (ne == 0)
            p = {e.x, e.y};
        else if (nf == 0)
            p = {f.x, f.y};
        else
            p = {f.x + scaled(nf, d, f.dx), f.y + scaled(nf, d, f.dy)};
        put(points, 0, p);
        put_t(on_e, 0, te);
        put_t(on_f, 0, tf);
        return 1;
    }
    if (ne != 0)
        return 0;
    // One line: the start further right, then the end further left.
    return overlap_along_x(e, f, f.x > e.x, f.max_x < e.max_x, points, on_e, on_f);
}

int cross_horizontal_slanted(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                             edge_crossing_t* on_f) {
    const int32_t a = e.y;
    if (a < f.min_y || a > f.max_y)
        return 0;
    if (a == f.min_y || a == f.max_y) {
        const bool end_low = f.dy <= 0;  // the end point lies at min y
        const point_t p = (a == f.min_y) == end_low ? end_of(f) : point_t{f.x, f.y};
        if (p.x < e.x || p.x > e.max_x)
            return 0;
        put(points, 0, p);
        put_t(on_e, 0, along_x(e, p.x));
        put_t(on_f, 0, along_x(f, p.x));
        return 1;
    }
    const int64_t h = int64_t{f.dy} * diff32(f.x, e.x) + int64_t{f.dx} * diff32(a, f.y);
    const int64_t d = int64_t{e.dx} * f.dy;
    const rational_t te{h, d};
    if (!rational_in_unit(te))
        return 0;
    put(points, 0, h == 0 ? point_t{e.x, e.y} : point_t{e.x + scaled(h, d, e.dx), a});
    put_t(on_e, 0, h == 0 ? rational_t{0, 1} : te);
    put_t(on_f, 0, along_y(f, a));
    return 1;
}

int cross_vertical_horizontal(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                              edge_crossing_t* on_f) {
    put(points, 0, {e.x, f.y});
    put_t(on_e, 0, along_y(e, f.y));
    put_t(on_f, 0, along_x(f, e.x));
    return 1;
}

int cross_horizontal_any(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                         edge_crossing_t* on_f) {
    if (f.vertical())
        return cross_vertical_horizontal(f, e, points, on_f, on_e);
    if (f.slanted())
        return cross_horizontal_slanted(e, f, points, on_e, on_f);
    // E's start comes first when F starts strictly left of it; F's end
    // comes last unless E ends strictly left of it.
    return overlap_along_x(e, f, !(f.x < e.x), !(e.max_x < f.max_x), points, on_e, on_f);
}

int cross_vertical_slanted(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                           edge_crossing_t* on_f) {
    const int32_t a = e.x;
    const int32_t lo = e.min_y, hi = e.max_y;
    if (a < f.x || a > f.max_x)
        return 0;
    if (f.x == a || f.max_x == a) {
        const bool at_start = f.x == a;
        const point_t p = at_start ? point_t{f.x, f.y} : end_of(f);
        if (p.y < lo || p.y > hi)
            return 0;
        put(points, 0, p);
        put_t(on_e, 0, along_y(e, p.y));
        put_t(on_f, 0, at_start ? rational_t{0, 1} : rational_t{1, 1});
        return 1;
    }
    const int64_t l = int64_t{f.dx} * diff32(f.y, e.y) + int64_t{f.dy} * diff32(e.x, f.x);
    const int64_t d = int64_t{f.dx} * e.dy;
    const rational_t te{l, d};
    if (!rational_in_unit(te))
        return 0;
    put(points, 0, l == 0 ? point_t{e.x, e.y} : point_t{a, e.y + scaled(l, d, e.dy)});
    put_t(on_e, 0, l == 0 ? rational_t{0, 1} : te);
    put_t(on_f, 0, along_x(f, a));
    return 1;
}

int cross_vertical_vertical(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                            edge_crossing_t* on_f) {
    const bool f_first = e.min_y < f.min_y;
    const sweep_edge_t& a = f_first ? f : e;
    const sweep_edge_t& b = f_first ? e : f;
    edge_crossing_t* on_a = f_first ? on_f : on_e;
    edge_crossing_t* on_b = f_first ? on_e : on_f;
    const point_t p0{a.x, a.min_y};
    put(points, 0, p0);
    put_t(on_a, 0, along_y(a, p0.y));
    put_t(on_b, 0, along_y(b, p0.y));
    if (p0.y == b.max_y)
        return 1;
    const int32_t y = std::min(e.max_y, f.max_y);
    put(points, 1, {e.x, y});
    put_t(on_e, 1, along_y(e, y));
    put_t(on_f, 1, along_y(f, y));
    return 2;
}

int cross_sweep_edges(const sweep_edge_t& e, const sweep_edge_t& f, point_t* points, edge_crossing_t* on_e,
                      edge_crossing_t* on_f) {
    if (!boxes_overlap(e, f))
        return 0;
    if (e.slanted()) {
        if (f.slanted())
            return cross_slanted_slanted(e, f, points, on_e, on_f);
        if (f.horizontal() && !f.vertical())
            return cross_horizontal_slanted(f, e, points, on_f, on_e);
        if (f.vertical() && !f.horizontal())
            return cross_vertical_slanted(f, e, points, on_f, on_e);
        return 0;
    }
    if (e.horizontal() && !e.vertical()) {
        if (f.horizontal() && f.y != e.y)
            return 0;
        if (f.vertical() && f.horizontal())
            return 0;
        return cross_horizontal_any(e, f, points, on_e, on_f);
    }
    if (e.vertical() && !e.horizontal()) {
        if (f.slanted())
            return cross_vertical_slanted(e, f, points, on_e, on_f);
        if (f.horizontal() && !f.vertical())
            return cross_vertical_horizontal(e, f, points, on_e, on_f);
        if (f.vertical() && !f.horizontal() && f.x == e.x)
            return cross_vertical_vertical(e, f, points, on_e, on_f);
    }
    return 0;
}

int point_near_sweep_edge(int32_t x, const sweep_edge_t& e, int32_t y) {
    const int64_t c = int64_t{e.dx} * diff32(y, e.y) + int64_t{e.dy} * diff32(e.x, x);
    return std::llabs(c) <= static_cast<int64_t>(e.threshold) ? 1 : 0;
}

int horizontal_edge_ends(const sweep_edge_t& e, int32_t a, point_t* points, edge_crossing_t* on_e) {
    if (e.y != a)
        return 0;
    put(points, 0, {e.x, a});
    put(points, 1, {e.max_x, a});
    put_t(on_e, 0, {0, 1});
    put_t(on_e, 1, {1, 1});
    return 2;
}

void emit_probe_point(probe_context_t& ctx, int32_t x, int32_t y) {
    ctx.output.push_back({x + ctx.first_offset.x, y + ctx.first_offset.y, ctx.tag});
}

void emit_probe_point_plain(probe_context_t& ctx, int32_t x, int32_t y) {
    ctx.output.push_back({x + ctx.reference.x, y + ctx.reference.y, nullptr});
}

void probe_cross_horizontal(probe_context_t& ctx, const sweep_edge_t& p, const sweep_edge_t& f) {
    const int32_t a = p.y;
    if (a < f.min_y || a > f.max_y)
        return;
    if (a == f.min_y || a == f.max_y) {
        const bool end_low = f.dy <= 0;
        const point_t q = (a == f.min_y) == end_low ? end_of(f) : point_t{f.x, f.y};
        if (q.x >= p.x && q.x <= p.max_x)
            emit_probe_point(ctx, q.x, q.y);
        return;
    }
    const int64_t h = int64_t{f.dy} * diff32(f.x, p.x) - int64_t{f.dx} * diff32(f.y, a);
    const int64_t d = int64_t{p.dx} * f.dy;
    if (h == 0)
        emit_probe_point(ctx, p.x, a);
    else if (rational_in_unit({h, d}))
        emit_probe_point(ctx, p.x + scaled(h, d, p.dx), a);
}

void probe_cross_vertical(probe_context_t& ctx, const sweep_edge_t& p, const sweep_edge_t& f) {
    const int32_t a = p.x;
    if (a < f.x || a > f.max_x)
        return;
    if (a == f.x || a == f.max_x) {
        const point_t q = a == f.x ? point_t{f.x, f.y} : end_of(f);
        if (q.y >= p.min_y && q.y <= p.max_y)
            emit_probe_point(ctx, q.x, q.y);
        return;
    }
    const int64_t h = int64_t{f.dy} * diff32(f.x, a) - int64_t{f.dx} * diff32(f.y, p.y);
    const int64_t d = -(int64_t{f.dx} * p.dy);
    if (h == 0)
        emit_probe_point(ctx, a, p.y);
    else if (rational_in_unit({h, d}))
        emit_probe_point(ctx, a, p.y + scaled(h, d, p.dy));
}

void probe_overlap_horizontal(probe_context_t& ctx, const sweep_edge_t& p, const sweep_edge_t& f) {
    const sweep_edge_t& a = f.x > p.x ? f : p;
    const sweep_edge_t& b = f.x > p.x ? p : f;
    emit_probe_point(ctx, a.x, a.min_y);
    if (a.x == b.max_x)
        return;
    const sweep_edge_t& c = p.max_x < f.max_x ? p : f;
    emit_probe_point(ctx, c.max_x, c.min_y);
}

void probe_overlap_vertical(probe_context_t& ctx, const sweep_edge_t& p, const sweep_edge_t& f) {
    const sweep_edge_t& a = f.min_y > p.min_y ? f : p;
    const sweep_edge_t& b = f.min_y > p.min_y ? p : f;
    emit_probe_point(ctx, a.x, a.min_y);
    if (a.min_y == b.max_y)
        return;
    emit_probe_point(ctx, p.x, std::min(p.max_y, f.max_y));
}

void probe_cross_slanted(const sweep_edge_t& a, probe_context_t& ctx, const sweep_edge_t& b) {
    const int64_t ox = diff32(b.x, a.x), oy = diff32(b.y, a.y);
    const int64_t d = int64_t{a.dx} * b.dy - int64_t{a.dy} * b.dx;
    const int64_t na = b.dy * ox - b.dx * oy;
    if (d == 0) {
        if (na != 0)
            return;
        const sweep_edge_t& first = b.x > a.x ? b : a;
        const sweep_edge_t& other = b.x > a.x ? a : b;
        emit_probe_point(ctx, first.x, first.y);
        if (other.max_x == first.x)
            return;
        const sweep_edge_t& ends = a.max_x < b.max_x ? a : b;
        emit_probe_point(ctx, ends.max_x, ends.y + ends.dy);
        return;
    }
    const int64_t nb = a.dy * ox - a.dx * oy;
    if (!rational_in_unit({na, d}) || !rational_in_unit({nb, d}))
        return;
    if (na == 0) {
        emit_probe_point(ctx, a.x, a.y);
        return;
    }
    if (nb == 0)
        emit_probe_point(ctx, b.x, b.y);
    else
        emit_probe_point(ctx, b.x + scaled(nb, d, b.dx), b.y + scaled(nb, d, b.dy));
}

void probe_edge_pair(const sweep_edge_t& a, probe_context_t& ctx, const sweep_edge_t& b) {
    if (a.slanted()) {
        if (b.vertical())
            probe_cross_vertical(ctx, b, a);
        else if (b.slanted())
            probe_cross_slanted(b, ctx, a);
        else
            probe_cross_horizontal(ctx, b, a);
    } else if (a.horizontal()) {
        if (b.vertical())
            emit_probe_point(ctx, b.x, a.y);
        else if (b.slanted())
            probe_cross_horizontal(ctx, a, b);
        else
            probe_overlap_horizontal(ctx, b, a);
    } else {
        if (b.vertical())
            probe_overlap_vertical(ctx, a, b);
        else if (b.slanted())
            probe_cross_vertical(ctx, a, b);
        else
            emit_probe_point(ctx, a.x, b.y);
    }
}

}  // namespace qlk
