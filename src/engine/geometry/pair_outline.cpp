#include "engine/geometry/pair_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qlk {

namespace {

int wrap(int i, int n) { return i < 0 ? i + n : (i >= n ? i - n : i); }

void relink_ring(pair_outline_t& o) {
    const int n = o.count();
    for (int i = 0; i < n; ++i) {
        o.edges[static_cast<size_t>(i)].previous = wrap(i - 1, n);
        o.edges[static_cast<size_t>(i)].next = wrap(i + 1, n);
    }
}

void set_end(pair_outline_t& o, pair_edge_t& e, point_t end) {
    e.end = end;
    e.dx = diff32(end.x, e.start.x);
    e.dy = diff32(end.y, e.start.y);
    if (o.flags & pair_flag_derived)
        edge_refresh(e);
}

}  // namespace

int pair_direction_class(int32_t dx, int32_t dy) {
    if (dx > 0)
        return dy > 0 ? 7 : (dy < 0 ? 1 : 0);
    if (dx < 0)
        return dy > 0 ? 5 : (dy < 0 ? 3 : 4);
    return dy > 0 ? 6 : (dy < 0 ? 2 : 0);
}

void edge_refresh(pair_edge_t& e) {
    e.min_x = std::min(e.start.x, e.end.x);
    e.max_x = std::max(e.start.x, e.end.x);
    e.min_y = std::min(e.start.y, e.end.y);
    e.max_y = std::max(e.start.y, e.end.y);
    if (e.dx == 0)
        e.length = std::fabs(static_cast<double>(e.dy));
    else if (e.dy == 0)
        e.length = std::fabs(static_cast<double>(e.dx));
    else
        e.length = std::sqrt(static_cast<double>(e.dx) * e.dx + static_cast<double>(e.dy) * e.dy);
    e.direction = pair_direction_class(e.dx, e.dy);
    e.reversed = (e.dx == 0 && e.dy == 0) ? 0 : pair_direction_class(-e.dx, -e.dy);
}

void outline_clear(pair_outline_t& o, uint8_t kind) {
    o.kind = kind;
    o.flags = 0;
    o.edges.clear();
    o.min_x = o.min_y = INT32_MAX;
    o.max_x = o.max_y = INT32_MIN;
    o.area = pair_area_unknown;
    o.convex_list.clear();
    o.marked_list.clear();
    o.hull_list.clear();
    o.reference_area = pair_area_unknown;
    o.pockets.clear();
    o.any_holds_part = 0;
    o.any_large = 0;
    o.area_polygon = edge_list_t{};
}

void pair_outline_init(pair_outline_t& outline) { outline_clear(outline, pair_kind_empty); }

int64_t chain_area2(const pair_outline_t& o, int a, int b) {
    const int n = o.count();
    if (n == 0)
        return 0;
    int64_t sum = 0;
    int i = a;
    do {
        const pair_edge_t& e = o.edges[static_cast<size_t>(i)];
        sum -= (int64_t{e.start.y} + e.end.y) * e.dx;
        i = wrap(i + 1, n);
    } while (i != b);
    if (a != b) {
        const point_t pa = o.edges[static_cast<size_t>(a)].start;
        const point_t pb = o.edges[static_cast<size_t>(b)].start;
        sum += (int64_t{pb.x} - pa.x) * (int64_t{pa.y} + pb.y);
    }
    return sum;
}

uint64_t pair_outline_area(pair_outline_t& o) {
    if (o.area == pair_area_unknown)
        o.area = o.kind == pair_kind_closed ? static_cast<uint64_t>(std::llabs(chain_area2(o, 0, 0))) / 2 : 0;
    return o.area;
}

void outline_append_vertex(pair_outline_t& o, point_t p) {
    if (o.kind == pair_kind_closed && !o.edges.empty())
        set_end(o, o.edges.back(), p);
    pair_edge_t e;
    e.start = p;
    e.end = p;
    e.min_x = e.max_x = p.x;
    e.min_y = e.max_y = p.y;
    if (o.kind == pair_kind_closed) {
        const int n = o.count();
        e.previous = n > 0 ? n - 1 : 0;
        e.next = 0;
        if (n > 0) {
            o.edges.back().next = n;
            o.edges.front().previous = n;
        }
    }
    o.edges.push_back(e);
    widen_box(o, p);
}

bool outline_close(pair_outline_t& o) {
    if (o.kind != pair_kind_closed)
        return true;
    if (o.count() < 3)
        return false;
    set_end(o, o.edges.back(), o.edges.front().start);
    return true;
}

bool outline_delete_vertex(pair_outline_t& o, int i) {
    const int n = o.count();
    if (i < 0 || i >= n) {
        outline_clear(o, o.kind);
        return false;
    }
    if (n > 1) {
        pair_edge_t& before = o.edges[static_cast<size_t>(wrap(i - 1, n))];
        const point_t end = o.edges[static_cast<size_t>(i)].end;
        before.end = end;
        before.dx = diff32(end.x, before.start.x);
        before.dy = diff32(end.y, before.start.y);
    }
    o.edges.erase(o.edges.begin() + i);
    if (o.kind == pair_kind_closed)
        relink_ring(o);
    return true;
}

void pair_outline_copy(pair_outline_t& t, const pair_outline_t& s) {
    if (&t == &s)
        return;
    t.kind = s.kind;
    t.flags = s.flags;
    t.edges = s.edges;
    t.min_x = s.min_x;
    t.min_y = s.min_y;
    t.max_x = s.max_x;
    t.max_y = s.max_y;
    t.area = s.area;
    if (s.flags & pair_flag_vertex_lists) {
        t.convex_list = s.convex_list;
        t.marked_list = s.marked_list;
    } else {
        t.convex_list.clear();
        t.marked_list.clear();
    }
    if (s.flags & pair_flag_hull) {
        t.hull_list = s.hull_list;
        t.reference_area = s.reference_area;
    } else {
        t.hull_list.clear();
        t.reference_area = pair_area_unknown;
    }
    if (s.flags & pair_flag_pockets) {
        t.pockets = s.pockets;
        t.any_holds_part = s.any_holds_part;
        t.any_large = s.any_large;
    } else {
        t.pockets.clear();
        t.any_holds_part = t.any_large = 0;
    }
    if (s.flags & pair_flag_area_polygon)
        t.area_polygon = s.area_polygon;
    else
        t.area_polygon = edge_list_t{};
}

int pocket_callback(void* user, int32_t part_key, uint32_t area_low, uint32_t area_high, int32_t width,
                    int32_t height) {
    const auto* problem = static_cast<const pocket_problem_t*>(user);
    const uint64_t area = (uint64_t{area_high} << 32) | area_low;
    if (!problem || area <= problem->min_pocket_area)
        return 0;
    for (const pocket_part_t& p : problem->parts)
        if (p.key != part_key && p.area < area && p.height <= height && p.width <= width)
            return 1;
    return 0;
}

bool pocket_classify(const pair_setup_t& setup, pair_outline_t& o, int a, int b) {
    const double x = static_cast<double>(o.reference_area == pair_area_unknown ? 0 : o.reference_area);
    const uint64_t small = static_cast<uint64_t>(setup.small_fraction * x);
    const uint64_t large = static_cast<uint64_t>(setup.large_fraction * x);
    pocket_t p;
    p.first = a;
    p.last = b;
    p.area = static_cast<uint64_t>(std::llabs(chain_area2(o, a, b))) / 2;
    p.min_x = p.min_y = INT32_MAX;
    p.max_x = p.max_y = INT32_MIN;
    const int n = o.count();
    for (int i = a; i != b; i = wrap(i + 1, n))
        widen_box(p, o.edges[static_cast<size_t>(i)].start);
    const int32_t width = diff32(p.max_x, p.min_x);
    const int32_t height = diff32(p.max_y, p.min_y);
    p.large = p.area >= large ? 1 : 0;
    if (p.area > small && setup.pocket_callback)
        p.holds_part = setup.pocket_callback(setup.user, setup.part_key, static_cast<uint32_t>(p.area),
                                             static_cast<uint32_t>(p.area >> 32), width, height) != 0
                           ? 1
                           : 0;
    if (!p.holds_part && !p.large)
        return true;
    o.flags |= pair_flag_pockets;
    o.pockets.push_back(p);
    return true;
}

bool pair_setup(const pair_setup_t& setup) {
    pair_outline_t& o = *setup.target;
    const int n = static_cast<int>(setup.points.size());
    if (n < 3) {
        outline_clear(o, pair_kind_empty);
        return false;
    }
    outline_clear(o, pair_kind_closed);
    o.flags = pair_flag_derived | pair_flag_ring;
    o.edges.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        pair_edge_t& e = o.edges[static_cast<size_t>(i)];
        e.start = setup.points[static_cast<size_t>(i)];
        e.end = setup.points[static_cast<size_t>(wrap(i + 1, n))];
        e.dx = diff32(e.end.x, e.start.x);
        e.dy = diff32(e.end.y, e.start.y);
        edge_refresh(e);
        widen_box_by_box(o, e);
    }
    relink_ring(o);

    for (int32_t v : setup.marked)
        if (v >= 0 && v < n)
            o.edges[static_cast<size_t>(v)].vertex_mark = 1;
    for (int i = 0; i < n; ++i)
        (o.edges[static_cast<size_t>(i)].vertex_mark ? o.marked_list : o.convex_list).push_back(i);
    o.flags |= pair_flag_vertex_lists;

    for (int32_t h : setup.hull)
        if (h >= 0 && h < n)
            o.hull_list.push_back(h);
    o.reference_area = setup.reference_area;
    o.flags |= pair_flag_hull;

    const std::span<const point_t> area_points = setup.area_points.size() >= 3 ? setup.area_points : setup.points;
    copy_polygon(o.area_polygon, area_points);
    o.flags |= pair_flag_area_polygon;

    const int h = static_cast<int>(o.hull_list.size());
    for (int k = 0; k < h; ++k) {
        const int cur = o.hull_list[static_cast<size_t>(k)];
        const int next = o.hull_list[static_cast<size_t>(wrap(k + 1, h))];
        if (o.edges[static_cast<size_t>(cur)].next != next && !pocket_classify(setup, o, cur, next))
            return false;
    }
    o.any_holds_part = o.any_large = 0;
    for (size_t k = 0; k < o.pockets.size(); ++k) {
        const pocket_t& p = o.pockets[k];
        for (int i = p.first;; i = wrap(i + 1, n)) {
            o.edges[static_cast<size_t>(i)].pocket = static_cast<int32_t>(k);
            if (i == p.last)
                break;
        }
        o.any_holds_part |= p.holds_part;
        o.any_large |= p.large;
    }
    o.area = static_cast<uint64_t>(std::llabs(chain_area2(o, 0, 0))) / 2;
    return true;
}

std::vector<int32_t> outline_marked_vertices(std::span<const point_t> pts) {
    std::vector<int32_t> marked;
    const int n = static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i)
        if (orientation_sign(pts[static_cast<size_t>(wrap(i - 1, n))], pts[static_cast<size_t>(i)],
                             pts[static_cast<size_t>(wrap(i + 1, n))]) != side_right)
            marked.push_back(i);
    return marked;
}

std::vector<int32_t> outline_hull_indices(std::span<const point_t> pts) {
    std::vector<int32_t> order(pts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int32_t>(i);
    auto at = [&](int32_t i) { return pts[static_cast<size_t>(i)]; };
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const point_t p = at(a), q = at(b);
        return p.x != q.x ? p.x < q.x : (p.y != q.y ? p.y < q.y : a < b);
    });
    // One index per distinct point: the first in outline order.
    order.erase(std::unique(order.begin(), order.end(), [&](int32_t a, int32_t b) { return at(a) == at(b); }),
                order.end());
    if (order.size() < 3) {
        std::sort(order.begin(), order.end());
        return order;
    }
    // Monotone chain, clockwise with y up, collinear points left out.
    std::vector<int32_t> h(2 * order.size());
    size_t k = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        while (k >= 2 && orientation_sign(at(h[k - 2]), at(h[k - 1]), at(order[i])) != side_right)
            --k;
        h[k++] = order[i];
    }
    for (size_t i = order.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && orientation_sign(at(h[k - 2]), at(h[k - 1]), at(order[i - 1])) != side_right)
            --k;
        h[k++] = order[i - 1];
    }
    h.resize(k - 1);
    std::sort(h.begin(), h.end());
    return h;
}

}  // namespace qlk
