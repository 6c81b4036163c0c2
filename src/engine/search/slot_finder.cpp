#include "engine/search/slot_finder.h"

#include <algorithm>
#include <cmath>

namespace qlk {

namespace {

int wrap_index(int64_t i, int n) { return static_cast<int>(((i % n) + n) % n); }

int64_t length_sq(point_t a, point_t b) {
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    return dx * dx + dy * dy;
}

// Distance of p from the line through a and b (from a when a = b).
double line_distance(point_t a, point_t b, point_t p) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double px = static_cast<double>(p.x) - a.x, py = static_cast<double>(p.y) - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0)
        return std::sqrt(px * px + py * py);
    return std::fabs(dx * py - dy * px) / len;
}

// Squared distance of p from segment a-b.
double segment_distance_sq(point_t a, point_t b, point_t p) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double px = static_cast<double>(p.x) - a.x, py = static_cast<double>(p.y) - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? (px * dx + py * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

// Whether every entry vertex strictly between e and t lies within the
// straightness tolerance of the line e-t.
bool entry_straight(const slot_finder_t& f, int32_t e, int32_t t) {
    const int m = static_cast<int>(f.entry_outline.size());
    const point_t a = f.entry_outline[static_cast<size_t>(e)], b = f.entry_outline[static_cast<size_t>(t)];
    for (int k = wrap_index(e + 1, m); k != t; k = wrap_index(k + 1, m))
        if (line_distance(a, b, f.entry_outline[static_cast<size_t>(k)]) > slot_straight_distance)
            return false;
    return true;
}

point_t at(const slot_finder_t& f, int64_t i) {
    return f.outline[static_cast<size_t>(wrap_index(i, static_cast<int>(f.outline.size())))];
}

}  // namespace

std::unique_ptr<slot_finder_t> slot_finder_create() { return std::make_unique<slot_finder_t>(); }

void slot_finder_free(std::unique_ptr<slot_finder_t>& finder) { finder.reset(); }

void slot_data_free(slot_data_t& data) { data = slot_data_t{}; }

int32_t entry_vertex_of(slot_finder_t& f, int32_t i, int side) {
    std::vector<int32_t>& cache = f.entry_map[side ? 1 : 0];
    int32_t& slot = cache[static_cast<size_t>(i)];
    if (slot != -2)
        return slot;
    const int m = static_cast<int>(f.entry_outline.size());
    const point_t p = f.outline[static_cast<size_t>(i)];
    const double limit = double{slot_entry_distance} * slot_entry_distance;
    int32_t vertex = -1;
    double best = limit;
    for (int k = 0; k < m; ++k) {
        const double d = static_cast<double>(length_sq(f.entry_outline[static_cast<size_t>(k)], p));
        if (d <= best && (vertex < 0 || d < best)) {
            best = d;
            vertex = k;
        }
    }
    if (vertex >= 0) {
        if (side == 0)
            vertex = wrap_index(vertex - 1, m);
    } else {
        for (int k = 0; k < m && m > 1; ++k) {
            const double d = segment_distance_sq(f.entry_outline[static_cast<size_t>(k)],
                                                 f.entry_outline[static_cast<size_t>(wrap_index(k + 1, m))], p);
            if (d <= best && (vertex < 0 || d < best)) {
                best = d;
                vertex = k;
            }
        }
    }
    slot = vertex;
    return vertex;
}

void classify_long_edges(slot_finder_t& f) {
    const int n = static_cast<int>(f.outline.size());
    f.vertex_class.assign(static_cast<size_t>(n), slot_class_short);
    f.entry_map[0].assign(static_cast<size_t>(n), -2);
    f.entry_map[1].assign(static_cast<size_t>(n), -2);
    for (int i = 0; i < n; ++i)
        if (length_sq(at(f, i), at(f, i + 1)) >= f.min_length_sq)
            f.vertex_class[static_cast<size_t>(i)] = slot_class_long;
}

void mark_straight_corners(slot_finder_t& f) {
    const int n = static_cast<int>(f.outline.size());
    const int m = static_cast<int>(f.entry_outline.size());
    if (n < 3 || m < 2)
        return;
    for (const int32_t v : f.hull) {
        if (v < 0 || v >= n)
            continue;
        const int32_t p = wrap_index(v - 1, n), nx = wrap_index(v + 1, n);
        if (f.vertex_class[static_cast<size_t>(v)] == slot_class_slot ||
            f.vertex_class[static_cast<size_t>(p)] == slot_class_slot)
            continue;
        if (length_sq(at(f, p), at(f, nx)) < f.min_length_sq ||
            line_distance(at(f, p), at(f, nx), at(f, v)) > slot_corner_distance)
            continue;
        const int32_t e = entry_vertex_of(f, p, 1), j = entry_vertex_of(f, nx, 0);
        if (e < 0 || j < 0 || !entry_straight(f, e, wrap_index(j + 1, m)))
            continue;
        f.vertex_class[static_cast<size_t>(p)] = slot_class_slot;
        f.vertex_class[static_cast<size_t>(v)] = slot_class_slot;
    }
}

int32_t mark_straight_edges(slot_finder_t& f) {
    const int n = static_cast<int>(f.outline.size());
    const int m = static_cast<int>(f.entry_outline.size());
    if (m >= 2) {
        for (int i = 0; i < n; ++i) {
            if (f.vertex_class[static_cast<size_t>(i)] != slot_class_long)
                continue;
            const int32_t e = entry_vertex_of(f, i, 1), j = entry_vertex_of(f, wrap_index(i + 1, n), 0);
            if (e < 0 || j < 0)
                continue;
            if (e == j || entry_straight(f, e, wrap_index(j + 1, m)))
                f.vertex_class[static_cast<size_t>(i)] = slot_class_slot;
        }
    }
    int32_t count = 0;
    for (int i = 0; i < n; ++i)
        if (f.vertex_class[static_cast<size_t>(i)] == slot_class_slot) {
            ++count;
            if (f.output)
                f.output->slot_vertices.push_back(i);
        }
    return count;
}

int32_t build_segments(slot_finder_t& f) {
    slot_data_t& out = *f.output;
    out.segments.clear();
    const int n = static_cast<int>(f.outline.size());
    f.merged.assign(static_cast<size_t>(n), 0);
    int first = -1;
    for (int v = 0; v < n; ++v) {
        const point_t a = at(f, v - 1), b = at(f, v), c = at(f, v + 1);
        const int64_t ux = int64_t{b.x} - a.x, uy = int64_t{b.y} - a.y;
        const int64_t wx = int64_t{c.x} - b.x, wy = int64_t{c.y} - b.y;
        const int64_t cross = ux * wy - uy * wx;
        // Clockwise outline: a straight or convex bend has a cross product
        // that is not positive.
        const double lengths = std::sqrt(static_cast<double>(ux * ux + uy * uy)) *
                               std::sqrt(static_cast<double>(wx * wx + wy * wy));
        const bool merge = cross <= 0 && lengths > 0 && line_distance(a, c, b) <= slot_merge_distance &&
                           std::fabs(static_cast<double>(cross)) / lengths <= slot_merge_sine;
        f.merged[static_cast<size_t>(v)] = merge ? 1 : 0;
        if (!merge && first < 0)
            first = v;
    }
    if (first < 0)
        first = 0;  // a ring of straight bends: one segment around it
    for (int k = 0, v = first; k < n; ++k, v = wrap_index(v + 1, n)) {
        if (f.merged[static_cast<size_t>(v)] && v != first)
            continue;
        int w = wrap_index(v + 1, n);
        while (w != first && f.merged[static_cast<size_t>(w)])
            w = wrap_index(w + 1, n);
        out.segments.push_back({v, w, 0});
    }
    std::sort(out.segments.begin(), out.segments.end(),
              [](const slot_segment_t& l, const slot_segment_t& r) { return l.start < r.start; });
    return static_cast<int32_t>(out.segments.size());
}

void segment_table(slot_finder_t& f) {
    slot_data_t& out = *f.output;
    build_segments(f);
    const size_t s = out.segments.size();
    out.dx.resize(s);
    out.dy.resize(s);
    out.directions.resize(s);
    out.hull_index.resize(s);
    out.order.resize(s);
    for (size_t k = 0; k < s; ++k) {
        const point_t a = at(f, out.segments[k].start), b = at(f, out.segments[k].end);
        out.dx[k] = diff32(b.x, a.x);
        out.dy[k] = diff32(b.y, a.y);
        double d = 90.0;
        if (out.dx[k] != 0) {
            d = std::atan(static_cast<double>(out.dy[k]) / out.dx[k]) * 57.29577951308232;
            if (d < 0)
                d += 180.0;
        }
        out.directions[k] = d;
        // The last hull vertex at or before the start; the last position when
        // the start comes before the first hull vertex (the wrap).
        const auto it = std::upper_bound(f.hull.begin(), f.hull.end(), out.segments[k].start);
        const int32_t h = static_cast<int32_t>(f.hull.size());
        out.hull_index[k] = it == f.hull.begin() ? h - 1 : static_cast<int32_t>(it - f.hull.begin()) - 1;
        out.order[k] = static_cast<int32_t>(k);
    }
    // Comparison data held per call: contexts sort at the same time.
    const std::vector<double>& directions = out.directions;
    std::stable_sort(out.order.begin(), out.order.end(), [&directions](int32_t l, int32_t r) {
        return directions[static_cast<size_t>(l)] < directions[static_cast<size_t>(r)];
    });
    out.valid = 1;
}

void flag_slot_segments(slot_finder_t& f) {
    slot_data_t& out = *f.output;
    const int n = static_cast<int>(f.outline.size());
    for (slot_segment_t& seg : out.segments) {
        seg.has_slot = 0;
        int v = seg.start;
        do {
            if (f.vertex_class[static_cast<size_t>(v)] == slot_class_slot) {
                seg.has_slot = 1;
                break;
            }
            v = wrap_index(v + 1, n);
        } while (v != seg.end);
    }
}

void run_slot_finder(slot_finder_t& f) {
    if (!f.output)
        return;
    slot_data_free(*f.output);
    if (f.min_length < 1 || f.outline.size() < 3)
        return;
    f.min_length_sq = int64_t{f.min_length} * f.min_length;
    classify_long_edges(f);
    mark_straight_corners(f);
    mark_straight_edges(f);
    segment_table(f);
    flag_slot_segments(f);
}

}  // namespace qlk
