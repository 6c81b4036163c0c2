#include "engine/geometry/point_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/geometry/intersection.h"

namespace qlk {

namespace {

int wrap(int i, int n) { return i < 0 ? i + n : (i >= n ? i - n : i); }

bool crosses_vertical_line(int32_t qx, int32_t px, int32_t a) {
    return qx == a || (qx < a && px > a) || (qx > a && px < a);
}

}  // namespace

int64_t shoelace_sum(std::span<const point_t> points) {
    const size_t n = points.size();
    int64_t s = 0;
    for (size_t i = 0; i < n; ++i) {
        const point_t a = points[i], b = points[i + 1 < n ? i + 1 : 0];
        s += int64_t{diff32(a.x, b.x)} * (int64_t{a.y} + b.y);
    }
    return s;
}

void copy_outline(point_list_t& target, const point_list_t& source) {
    target.points = source.points;
    if (!source.points.empty()) {
        target.min_x = source.min_x;
        target.min_y = source.min_y;
        target.max_x = source.max_x;
        target.max_y = source.max_y;
    }
}

void remove_point(point_list_t& list, int k) { list.points.erase(list.points.begin() + k); }

void compute_bounds(point_list_t& list) {
    const point_t first = list[0];
    list.min_x = list.max_x = first.x;
    list.min_y = list.max_y = first.y;
    for (const point_t p : list.points) {
        if (p.x < list.min_x)
            list.min_x = p.x;
        else if (p.x > list.max_x)
            list.max_x = p.x;
        if (p.y < list.min_y)
            list.min_y = p.y;
        else if (p.y > list.max_y)
            list.max_y = p.y;
    }
}

void reverse_points(point_list_t& list) { std::reverse(list.points.begin(), list.points.end()); }

void translate_outline(point_list_t& list, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return;
    for (point_t& p : list.points) {
        p.x += dx;
        p.y += dy;
    }
    list.min_x += dx;
    list.max_x += dx;
    list.min_y += dy;
    list.max_y += dy;
}

int mirror_outline(point_list_t& list, const orientation_t& o) {
    const int n = list.count();
    switch (o.mirror_mode) {
    case 3:
        for (point_t& p : list.points)
            engine_mirror_point(o, p);
        return 0;
    case 4:
        for (point_t& p : list.points)
            engine_mirror_point(o, p);
        reverse_points(list);
        return 1;
    case 1:
    case 2: {
        // A single mirror turns a clockwise outline counter-clockwise; the
        // reversal while mirroring restores clockwise order.
        const bool in_x = o.mirror_mode == 1;
        auto mirrored = [&](point_t p) {
            return in_x ? point_t{2 * o.pivot_x - p.x, p.y} : point_t{p.x, 2 * o.pivot_y - p.y};
        };
        for (int i = 0; i < n / 2; ++i) {
            const point_t a = list[i], b = list[n - 1 - i];
            list[i] = mirrored(b);
            list[n - 1 - i] = mirrored(a);
        }
        if (n % 2 == 1)
            list[n / 2] = mirrored(list[n / 2]);
        return 1;
    }
    default:
        return 0;
    }
}

void rotate_outline(point_list_t& list, const orientation_t& o) {
    for (point_t& p : list.points) {
        const double x = p.x, y = p.y;
        p.x = round_half_away(x * o.cos - y * o.sin + o.tx);
        p.y = round_half_away(y * o.cos + x * o.sin + o.ty);
    }
}

void quarter_turn_outline(point_list_t& list, const orientation_t& o) {
    const int32_t px = o.pivot_x, py = o.pivot_y;
    for (point_t& p : list.points) {
        const point_t q = p;
        if (o.rotation > 0)
            p = {px + py - q.y, q.x - px + py};
        else
            p = {q.y - py + px, px + py - q.x};
    }
}

void scale_outline(point_list_t& list, double pivot_x, double factor_x, double pivot_y, double factor_y) {
    for (point_t& p : list.points) {
        p.x = static_cast<int32_t>(pivot_x + std::trunc((p.x - pivot_x) * factor_x));
        p.y = static_cast<int32_t>(pivot_y + std::trunc((p.y - pivot_y) * factor_y));
    }
}

void engine_normalize_polygon_start(std::span<point_t> points) {
    const int n = static_cast<int>(points.size());
    if (n < 3)
        return;
    int r = 0;
    for (int i = 1; i < n; ++i) {
        if (points[i].y < points[r].y || (points[i].y == points[r].y && points[i].x < points[r].x))
            r = i;
    }
    const point_t prev = points[wrap(r - 1, n)], next = points[wrap(r + 1, n)];
    if (orientation_sign_alt(points[r], next, prev))
        std::reverse(points.begin(), points.end());
}

int is_convex_clockwise(const point_list_t& list) {
    const int n = list.count();
    if (n <= 3)
        return 1;
    for (int i = 0; i < n; ++i) {
        if (orientation_sign(list[wrap(i - 1, n)], list[i], list[wrap(i + 1, n)]) == side_left)
            return 0;
    }
    return 1;
}

uint64_t outline_area2(std::span<const point_t> points) {
    const int64_t s = shoelace_sum(points);
    const uint64_t m = s < 0 ? 0 - static_cast<uint64_t>(s) : static_cast<uint64_t>(s);
    return m / 2;
}

int outline_is_clockwise(std::span<const point_t> points) { return shoelace_sum(points) / 2 < 0 ? 1 : 0; }

double outline_perimeter(std::span<const point_t> points) {
    const size_t n = points.size();
    double total = 0;
    for (size_t i = 0; i < n; ++i)
        total += std::sqrt(static_cast<double>(distance2(points[i], points[i + 1 < n ? i + 1 : 0])));
    return total;
}

void outline_measures(const point_list_t& list, outline_measures_t& out) {
    out.area = static_cast<int64_t>(outline_area2(list.points));
    out.diameter2 = 0;
    const int n = list.count();
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j)
            out.diameter2 = std::max(out.diameter2, distance2(list[i], list[j]));
    }
    out.diameter = std::sqrt(static_cast<double>(out.diameter2));
    out.width = list.max_x - list.min_x;
    out.height = list.max_y - list.min_y;
    out.perimeter = static_cast<int32_t>(outline_perimeter(list.points));
}

point_t point_at_arc_length(double s, const point_list_t& list) {
    const int n = list.count();
    if (std::fabs(s) < 0.001)
        return list[0];
    const int step = s > 0 ? 1 : -1;
    const double target = std::fabs(s);
    double total = 0;
    int i = 0;
    for (;;) {
        const int j = wrap(i + step, n);
        const double length = std::sqrt(static_cast<double>(distance2(list[i], list[j])));
        total += length;
        if (std::fabs(total - target) < 0.001)
            return list[j];
        if (target < total) {
            const double g = 1 - (total - target) / length;
            const point_t p = list[i], q = list[j];
            return {round_half_away(p.x + (double(q.x) - p.x) * g), round_half_away(p.y + (double(q.y) - p.y) * g)};
        }
        i = j;
    }
}

int point_in_polygon(const point_list_t& list, point_t pt) {
    const int n = list.count();
    const int32_t a = pt.x, b = pt.y;
    if (n == 0 || a < list.min_x || a > list.max_x || b < list.min_y || b > list.max_y)
        return 2;
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        const int qi = wrap(i - 1, n);
        const point_t q = list[qi], p = list[i];
        if (!crosses_vertical_line(q.x, p.x, a))
            continue;
        if (q.x == a && p.x == a) {
            if (b >= std::min(q.y, p.y) && b <= std::max(q.y, p.y))
                return 0;
            continue;
        }
        if (q.x == a) {
            if (b == q.y)
                return 0;
            // The boundary passes through q when it arrives from one side of
            // the line x = a and leaves to the other.
            bool left = false;
            for (int k = wrap(qi - 1, n); k != qi; k = wrap(k - 1, n)) {
                if (list[k].x != a) {
                    left = list[k].x < a;
                    break;
                }
            }
            if (q.y < b && left != (p.x < a))
                ++crossings;
            continue;
        }
        if (b < q.y && b < p.y)
            continue;
        if (q.y < b && p.y < b) {
            ++crossings;
            continue;
        }
        const int64_t d = diff32(p.x, q.x);
        const __int128 w = static_cast<__int128>(int64_t{diff32(b, q.y)} * d) -
                           static_cast<__int128>(int64_t{diff32(a, q.x)} * diff32(p.y, q.y));
        if (w == 0)
            return 0;
        if ((d > 0 && w > 0) || (d < 0 && w < 0))
            ++crossings;
    }
    return crossings % 2 == 1 ? 1 : 2;
}

int points_in_polygon(const point_list_t& list, const point_list_t& second) {
    if (list.points.empty())
        return 2;
    for (const point_t p : second.points) {
        if (p.x < list.min_x || p.x > list.max_x || p.y < list.min_y || p.y > list.max_y)
            return 2;
        const int c = point_in_polygon(list, p);
        if (c != 0)
            return c;
    }
    return 0;
}

int outline_self_intersects(std::span<const point_t> points, int with_closing_edge) {
    const int n = static_cast<int>(points.size());
    if (n <= 3)
        return 0;
    segment_t e, f;
    for (int i = 0; i < n; ++i) {
        if (i == 0 && with_closing_edge == 0)
            continue;
        init_segment(e, points[wrap(i - 1, n)], points[i]);
        for (int k = 1; k <= n - 3; ++k) {
            const int j = wrap(i + k, n);
            const int j1 = wrap(j + 1, n);
            if (with_closing_edge == 0 && j1 == 0)
                continue;
            init_segment(f, points[j], points[j1]);
            if (segments_intersect(e, f))
                return 1;
        }
    }
    return 0;
}

int outlines_match(const point_list_t& a, point_list_t& b, int cyclic, int32_t tolerance) {
    const int n = a.count();
    if (n != b.count() || n == 0)
        return 0;
    const int32_t sx = static_cast<int32_t>((int64_t{a.max_x} + a.min_x - b.max_x - b.min_x) >> 1);
    const int32_t sy = static_cast<int32_t>((int64_t{a.max_y} + a.min_y - b.max_y - b.min_y) >> 1);
    auto matches = [&](point_t pa, point_t pb) {
        return std::llabs(int64_t{pb.x} + sx - pa.x) <= tolerance && std::llabs(int64_t{pb.y} + sy - pa.y) <= tolerance;
    };
    int d = 0;
    bool reversed = false;
    if (cyclic) {
        d = -1;
        for (int i = 0; i < n; ++i) {
            if (matches(a[0], b[i])) {
                d = i;
                break;
            }
        }
        if (d < 0)
            return 0;
    } else if (!matches(a[0], b[0])) {
        if (!matches(a[0], b[n - 1]))
            return 0;
        reverse_points(b);
        reversed = true;
    }
    int result = 1;
    for (int i = 1; i < n && result; ++i) {
        if (!matches(a[i], b[(d + i) % n]))
            result = 0;
    }
    if (reversed)
        reverse_points(b);
    return result;
}

void build_segments(const point_list_t& list, int closed, std::vector<segment_t>& segments) {
    const int n = list.count();
    segments.clear();
    if (n < 2)
        return;
    const int count = closed ? n : n - 1;
    segments.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        init_segment_with_length(segments[static_cast<size_t>(i)], list[i], list[wrap(i + 1, n)]);
}

void outline_chain_with_cap(point_list_t& out, std::span<const point_t> polygon, int u, int w, point_t a,
                            point_t b, int side) {
    const int n = static_cast<int>(polygon.size());
    const int s = side ? u : w;
    const int e = side ? w : u;
    out.points.clear();
    out.points.reserve(static_cast<size_t>(wrap(s - e, n) + 5));
    for (int i = s;; i = wrap(i - 1, n)) {
        out.points.push_back(polygon[static_cast<size_t>(i)]);
        if (i == e)
            break;
    }
    if (side) {
        out.points.insert(out.points.end(), {{polygon[static_cast<size_t>(w)].x, b.y}, {b.x, b.y}, {b.x, a.y},
                                             {polygon[static_cast<size_t>(u)].x, a.y}});
    } else {
        out.points.insert(out.points.end(), {{polygon[static_cast<size_t>(u)].x, a.y}, {a.x, a.y}, {a.x, b.y},
                                             {polygon[static_cast<size_t>(w)].x, b.y}});
    }
    compute_bounds(out);
}

void copy_polygon(edge_list_t& polygon, std::span<const point_t> points) {
    polygon.edges.assign(points.size(), edge_t{});
    for (size_t i = 0; i < points.size(); ++i) {
        polygon.edges[i].x1 = points[i].x;
        polygon.edges[i].y1 = points[i].y;
    }
    polygon_prepare(polygon);
    polygon_area2(polygon);
}

void polygon_prepare(edge_list_t& polygon) {
    const int n = polygon.count();
    polygon.min_x = polygon.min_y = INT32_MAX;
    polygon.max_x = polygon.max_y = INT32_MIN;
    for (const edge_t& e : polygon.edges)
        widen_box(polygon, point_t{e.x1, e.y1});
    polygon.first_linked = -1;
    int last_linked = -1;
    for (int k = 0; k < n; ++k) {
        edge_t& e = polygon.edges[static_cast<size_t>(k)];
        const edge_t& next = polygon.edges[static_cast<size_t>(wrap(k + 1, n))];
        init_segment(e, {e.x1, e.y1}, {next.x1, next.y1});
        e.upward = e.dy > 0 ? 1 : 0;
        e.east_code = e.dy > 0 ? side_right : side_left;
        e.west_code = e.dy > 0 ? side_left : side_right;
        e.link = -1;
        if (e.dy != 0) {
            if (polygon.first_linked < 0)
                polygon.first_linked = k;
            else
                polygon.edges[static_cast<size_t>(last_linked)].link = k;
            last_linked = k;
        }
    }
    if (last_linked >= 0)
        polygon.edges[static_cast<size_t>(last_linked)].link = polygon.first_linked;
}

void polygon_area2(edge_list_t& polygon) {
    int64_t s = 0;
    for (const edge_t& e : polygon.edges)
        s -= (int64_t{e.y1} + e.y2) * e.dx;
    polygon.area = (s < 0 ? -s : s) / 2;
}

int copy_edge_list(edge_list_t& target, const edge_list_t& source) {
    // Links are indices, so a plain copy keeps them pointing at the same slots.
    target = source;
    return source.edges.empty() ? 0 : 1;
}

}  // namespace qlk
