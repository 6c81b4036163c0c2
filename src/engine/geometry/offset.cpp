#include "engine/geometry/offset.h"

#include <cmath>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

int64_t mitre_limit2(int32_t d) {
    const auto m = static_cast<int64_t>(std::trunc(d * 1.25));
    return m * m;
}

void offset_edge(segment_t& out, point_t a, point_t b, int32_t d) {
    segment_t s;
    init_segment(s, a, b);
    const point_t start = offset_point_left(s, a, d);
    // Every offset edge is an exact translate of its edge.
    init_segment(out, start, {start.x + s.dx, start.y + s.dy});
}

void append(point_list_t& l, point_t p) { l.points.push_back(p); }

int edge_count(const outline_offsetter_t& o) {
    const int n = o.source->count();
    return o.closed ? n : n - 1;
}

}  // namespace

void offsetter_init(outline_offsetter_t& o, outline_scanner_t& scanner, boundary_tracer_t& tracer,
                    loop_remover_t& remover) {
    o = outline_offsetter_t{};
    o.scanner = &scanner;
    o.tracer = &tracer;
    o.remover = &remover;
    o.edges.reserve(128);
    o.result.points.reserve(384);
}

void offset_prepare(outline_offsetter_t& o, point_list_t& list) {
    scan_outline(*o.scanner, list, o.closed);
    o.source = &list;
}

void offset_all_edges(outline_offsetter_t& o) {
    const point_list_t& s = *o.source;
    const int n = s.count(), m = edge_count(o);
    o.edges.resize(static_cast<size_t>(std::max(m, 0)));
    for (int i = 0; i < m; ++i)
        offset_edge(o.edges[static_cast<size_t>(i)], s[i], s[(i + 1) % n], o.distance);
}

void offset_convex_runs(outline_offsetter_t& o) {
    const point_list_t& s = *o.source;
    const int n = s.count(), m = edge_count(o);
    if (m <= 0) {
        o.edges.clear();
        return;
    }
    std::vector<char> outer(static_cast<size_t>(n));
    for (int v = 0; v < n; ++v) {
        if (!o.closed && (v == 0 || v == n - 1))
            outer[static_cast<size_t>(v)] = 1;
        else
            outer[static_cast<size_t>(v)] = !orientation_sign_alt(s[(v + n - 1) % n], s[v], s[(v + 1) % n]);
    }
    o.marks.assign(static_cast<size_t>(m), 0);
    for (int i = 0; i < m; ++i)
        o.marks[static_cast<size_t>(i)] = outer[static_cast<size_t>(i)] && outer[static_cast<size_t>((i + 1) % n)];
    o.edges.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        const bool marked = o.marks[static_cast<size_t>(i)] != 0;
        const bool prev = o.closed ? o.marks[static_cast<size_t>((i + m - 1) % m)] != 0 : (i > 0 && o.marks[static_cast<size_t>(i - 1)]);
        const bool next = o.closed ? o.marks[static_cast<size_t>((i + 1) % m)] != 0 : (i + 1 < m && o.marks[static_cast<size_t>(i + 1)]);
        const bool end_edge = !o.closed && (i == 0 || i == m - 1);
        if (marked && (end_edge || prev || next))
            offset_edge(o.edges[static_cast<size_t>(i)], s[i], s[(i + 1) % n], o.distance);
        else
            init_segment(o.edges[static_cast<size_t>(i)], s[i], s[(i + 1) % n]);
    }
}

void offset_join_corners(outline_offsetter_t& o) {
    const point_list_t& s = *o.source;
    point_list_t& r = o.result;
    r.points.clear();
    const int n = s.count(), m = static_cast<int>(o.edges.size());
    if (m == 0)
        return;
    auto end_of = [](const segment_t& e) { return point_t{e.x2, e.y2}; };
    auto start_of = [](const segment_t& e) { return point_t{e.x1, e.y1}; };
    int first = 0, last = n - 1;
    if (!o.closed) {
        append(r, start_of(o.edges.front()));
        first = 1;
        last = n - 2;
    }
    for (int v = first; v <= last; ++v) {
        const segment_t& e1 = o.edges[static_cast<size_t>((v + m - 1) % m)];
        const segment_t& e2 = o.edges[static_cast<size_t>(v % m)];
        const point_t u = s[(v + n - 1) % n], c = s[v], w = s[(v + 1) % n];
        const int turn = orientation_sign(u, c, w);
        if (turn == side_on) {
            append(r, midpoint(end_of(e1), start_of(e2)));
        } else if (turn == side_right) {
            point_t p;
            rational_t ta, tb;
            if (edge_intersection_point(e1, e2, p, ta, tb) != 1) {
                append(r, midpoint(start_of(e2), end_of(e1)));
            } else if (distance2(c, p) > o.mitre_limit2) {
                point_t mid = midpoint(end_of(e1), start_of(e2));
                if (mid == c) {
                    point_t corner;
                    corner_bisector(corner, mid, end_of(e1), c, start_of(e2));
                }
                append(r, end_of(e1));
                append(r, point_towards(c, mid, o.distance));
                append(r, start_of(e2));
            } else {
                append(r, p);
            }
        } else {
            // The offset edges overlap; the small loop goes later.
            append(r, end_of(e1));
            append(r, start_of(e2));
        }
    }
    if (!o.closed)
        append(r, end_of(o.edges.back()));
}

void offset_join_plain(outline_offsetter_t& o) {
    const point_list_t& s = *o.source;
    point_list_t& r = o.result;
    r.points.clear();
    if (o.edges.empty())
        return;
    if (!o.closed && s[0] != point_t{o.edges.front().x1, o.edges.front().y1})
        append(r, s[0]);
    for (const segment_t& e : o.edges) {
        append(r, {e.x1, e.y1});
        append(r, {e.x2, e.y2});
    }
    if (!o.closed && s[s.count() - 1] != point_t{o.edges.back().x2, o.edges.back().y2})
        append(r, s[s.count() - 1]);
}

void offset_remove_loops(outline_offsetter_t& o) {
    copy_outline(o.raw, o.result);
    loop_removal_options_t options;
    options.closed = o.closed;
    options.mode = o.distance < 0 ? 1 : 2;
    remove_loops(*o.remover, o.result, options);
    o.result.points = o.remover->work.points;
    scan_outline(*o.scanner, o.result, o.closed);
    if (o.result.points.empty())
        return;
    compute_bounds(o.result);
    // Shrunk past its inner radius, an outline turns inside out: the raw
    // offset is a clockwise loop outside the source, not a valid result.
    if (o.distance < 0 && o.closed) {
        point_list_t source = *o.source;
        compute_bounds(source);
        for (const point_t p : o.result.points) {
            if (point_in_polygon(source, p) == 2) {
                o.result.points.clear();
                return;
            }
        }
    }
}

void offset_trace_boundary(outline_offsetter_t& o) {
    if (o.result.points.empty())
        return;
    compute_bounds(o.result);
    copy_outline(o.raw, o.result);
    trace_outer_boundary(*o.tracer, o.result);
    copy_outline(o.result, o.tracer->output);
    if (o.tracer->output.points.empty())
        o.result.points.clear();
}

void offset_shift_edges_axis(outline_offsetter_t& o, bool along_x) {
    const point_list_t& s = *o.source;
    const int n = s.count();
    o.edges.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const point_t a = s[i], b = s[(i + 1) % n];
        // Codes by the direction of travel: 0 -x, 1 -x-y, 2 -y, 3 +x-y,
        // 4 +x, 5 +x+y, 6 +y, 7 -x+y.
        const int code = direction_octant(a.x, a.y, b.x, b.y);
        int32_t sx = 0, sy = 0;
        if (along_x)
            sx = code >= 4 ? -o.growth_low : o.growth_high;
        else
            sy = code >= 2 && code <= 5 ? o.growth_high : -o.growth_low;
        init_segment(o.edges[static_cast<size_t>(i)], {a.x + sx, a.y + sy}, {b.x + sx, b.y + sy});
    }
}

void offset_connect_edges(outline_offsetter_t& o) {
    point_list_t& r = o.result;
    r.points.clear();
    if (o.edges.empty())
        return;
    const segment_t* p = &o.edges.back();
    for (const segment_t& e : o.edges) {
        append(r, {p->x2, p->y2});
        if (point_t{p->x2, p->y2} != point_t{e.x1, e.y1})
            append(r, {e.x1, e.y1});
        p = &e;
    }
}

void offset_outline(outline_offsetter_t& o, point_list_t& list, int32_t d) {
    o.distance = d;
    o.mitre_limit2 = mitre_limit2(d);
    o.closed = 1;
    offset_prepare(o, list);
    offset_all_edges(o);
    offset_join_corners(o);
    // The outer boundary of a raw shrunk outline would keep its corner
    // artefacts; loop removal keeps the inner region instead.
    if (d < 0)
        offset_remove_loops(o);
    else
        offset_trace_boundary(o);
}

void offset_partial(outline_offsetter_t& o, point_list_t& list, int32_t d, int closed) {
    o.distance = d;
    o.mitre_limit2 = mitre_limit2(d);
    o.closed = closed;
    offset_prepare(o, list);
    offset_convex_runs(o);
    offset_join_plain(o);
    offset_remove_loops(o);
}

void offset_bevelled(outline_offsetter_t& o, point_list_t& list, int32_t d, int closed) {
    o.distance = d;
    o.mitre_limit2 = 0;
    o.closed = closed;
    offset_prepare(o, list);
    offset_all_edges(o);
    offset_join_corners(o);
    if (!closed || d < 0)
        offset_remove_loops(o);
    else
        offset_trace_boundary(o);
}

void offset_outline_rect(outline_offsetter_t& o, point_list_t& list, int32_t grow_minus_x, int32_t grow_plus_x,
                         int32_t grow_minus_y, int32_t grow_plus_y) {
    o.mitre_limit2 = 0;
    o.closed = 1;
    point_list_t* input = &list;
    const bool x_pass = grow_minus_x != 0 || grow_plus_x != 0;
    const bool y_pass = grow_minus_y != 0 || grow_plus_y != 0;
    if (x_pass) {
        o.growth_low = grow_minus_x;
        o.growth_high = grow_plus_x;
        offset_prepare(o, list);
        offset_shift_edges_axis(o, true);
        offset_connect_edges(o);
        offset_trace_boundary(o);
        if (y_pass) {
            copy_outline(o.intermediate, o.result);
            input = &o.intermediate;
        }
    }
    if (y_pass) {
        o.growth_low = grow_minus_y;
        o.growth_high = grow_plus_y;
        offset_prepare(o, *input);
        offset_shift_edges_axis(o, false);
        offset_connect_edges(o);
        offset_trace_boundary(o);
    }
}

}  // namespace qlk
