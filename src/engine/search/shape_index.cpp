#include "engine/search/shape_index.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qlk {

namespace {

int64_t nearest(double v) {
    return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

void node_init(bucket_node_t& node, int kind, const key_range_t& range) {
    node.kind = kind;
    node.low = range.low - 1;
    node.width = std::max<int64_t>(1, (range.high - range.low + 2) / bucket_count + 1);
    node.high = node.low + bucket_count * node.width;
    for (auto& c : node.children)
        c.reset();
    node.leaf.clear();
}

void entry_keys(const outline_measures_t& m, int64_t keys[4]) {
    keys[0] = m.width;
    keys[1] = m.height;
    keys[2] = nearest(m.diameter);
    keys[3] = m.area;
}

// The edge with index i (from point i - 1 to point i) of a match-edge list
// contains p, widened by t, strictly; slanted edges also need p within the
// edge's tolerance distance of its line.
bool near_edge(const match_edge_t& e, point_t start, int64_t px, int64_t py, int32_t t) {
    if (!(px > int64_t{e.min_x} - t && px < int64_t{e.max_x} + t && py > int64_t{e.min_y} - t &&
          py < int64_t{e.max_y} + t))
        return false;
    if (e.dx == 0 || e.dy == 0)
        return true;
    const double cross = static_cast<double>(e.dx) * static_cast<double>(py - start.y) -
                         static_cast<double>(e.dy) * static_cast<double>(px - start.x);
    return std::fabs(cross) <= e.tolerance;
}

bool point_near_edges(const shape_entry_t& b, int64_t px, int64_t py, int32_t t) {
    const size_t first = b.kind == shape_kind_closed ? 0 : 1;
    for (size_t i = first; i < b.match_edges.size(); ++i) {
        const match_edge_t& e = b.match_edges[i];
        if (near_edge(e, b.outline.points[static_cast<size_t>(e.start)], px, py, t))
            return true;
    }
    return false;
}

struct centre_shift_t {
    int64_t x, y;
};

centre_shift_t centre_shift(const point_list_t& a, const point_list_t& b) {
    return {(int64_t{b.min_x} + b.max_x - a.min_x - a.max_x) >> 1, (int64_t{b.min_y} + b.max_y - a.min_y - a.max_y) >> 1};
}

void marked_points_of(const shape_entry_t& s, point_list_t& out) {
    out.points.clear();
    for (const int32_t k : s.marked_vertices)
        if (k >= 0 && k < s.outline.count())
            out.points.push_back(s.outline[k]);
    if (!out.points.empty())
        compute_bounds(out);
}

}  // namespace

int bucket_slot(const bucket_node_t& node, int64_t key) {
    if (key < node.low)
        return 0;
    if (key >= node.high)
        return 31;
    return 1 + static_cast<int>((key - node.low) / node.width);
}

void shape_index_clear(shape_match_index_t& index) {
    index.root = bucket_node_t{};
    for (key_range_t& r : index.ranges)
        r = key_range_t{};
}

void shape_index_set_ranges(shape_match_index_t& index, std::span<const shape_entry_t> entries) {
    shape_index_clear(index);
    index.key_tolerance = 2 * index.tolerance + 1;
    index.area_band = 0.05;
    if (!entries.empty()) {
        int64_t w_min = INT64_MAX, h_min = INT64_MAX, a_min = INT64_MAX, a_max = INT64_MIN;
        double d_max = 0, r_min = HUGE_VAL, r_max = -HUGE_VAL;
        for (const shape_entry_t& e : entries) {
            const outline_measures_t& m = e.metrics;
            w_min = std::min<int64_t>(w_min, m.width);
            h_min = std::min<int64_t>(h_min, m.height);
            const int64_t w = m.width, h = m.height;
            d_max = std::max(d_max, std::sqrt(static_cast<double>(w * w + h * h)));
            r_min = std::min(r_min, m.diameter);
            r_max = std::max(r_max, m.diameter);
            a_min = std::min(a_min, m.area);
            a_max = std::max(a_max, m.area);
        }
        index.ranges[0] = {static_cast<int64_t>(std::floor(0.95 * static_cast<double>(w_min))), nearest(1.05 * d_max)};
        index.ranges[1] = {static_cast<int64_t>(std::floor(0.95 * static_cast<double>(h_min))), nearest(1.05 * d_max)};
        index.ranges[2] = {static_cast<int64_t>(std::floor(0.95 * r_min)), static_cast<int64_t>(std::ceil(1.05 * r_max))};
        index.ranges[3] = {static_cast<int64_t>(0.95 * static_cast<double>(a_min)),
                           static_cast<int64_t>(1.05 * static_cast<double>(a_max))};
    }
    node_init(index.root, 1, index.ranges[0]);
}

void build_shape_index(shape_match_index_t& index, std::span<const shape_entry_t> entries) {
    shape_index_set_ranges(index, entries);
    for (size_t i = 0; i < entries.size(); ++i)
        shape_index_insert(index, entries[i].metrics, static_cast<int32_t>(i));
}

void shape_index_insert(shape_match_index_t& index, const outline_measures_t& m, int32_t entry) {
    if (index.root.kind == 0)
        node_init(index.root, 1, index.ranges[0]);
    int64_t keys[4];
    entry_keys(m, keys);
    bucket_node_t* node = &index.root;
    for (int level = 0; level < 4; ++level) {
        auto& child = node->children[static_cast<size_t>(bucket_slot(*node, keys[level]))];
        if (!child) {
            child = std::make_unique<bucket_node_t>();
            if (level < 2)
                node_init(*child, 1, index.ranges[level + 1]);
            else if (level == 2)
                node_init(*child, 2, index.ranges[3]);
            else
                child->kind = 3;
        }
        node = child.get();
    }
    node->leaf.push_back(entry);
}

void shape_walk_begin(shape_walk_t& walk, const shape_match_index_t& index, const outline_measures_t& q) {
    walk = shape_walk_t{};
    walk.index = &index;
    const int64_t t = index.key_tolerance;
    walk.from[0] = int64_t{q.width} - t;
    walk.to[0] = int64_t{q.width} + t;
    walk.from[1] = int64_t{q.height} - t;
    walk.to[1] = int64_t{q.height} + t;
    walk.from[2] = static_cast<int64_t>(std::floor(q.diameter)) - t;
    walk.to[2] = nearest(q.diameter) + t;
    const double area = static_cast<double>(q.area);
    walk.from[3] = static_cast<int64_t>(std::floor(area * (1 - index.area_band))) - 1;
    walk.to[3] = static_cast<int64_t>(std::floor(area * (1 + index.area_band))) + 1;
    if (index.root.kind == 0)
        return;
    walk.depth = 0;
    walk.nodes[0] = &index.root;
    walk.slot[0] = bucket_slot(index.root, walk.from[0]);
    walk.end[0] = bucket_slot(index.root, walk.to[0]);
}

int32_t shape_walk_next(shape_walk_t& w) {
    for (;;) {
        if (w.leaf && w.position < w.leaf->leaf.size())
            return w.leaf->leaf[w.position++];
        w.leaf = nullptr;
        while (w.depth >= 0 && !w.leaf) {
            const int l = w.depth;
            if (w.slot[l] > w.end[l]) {
                --w.depth;
                continue;
            }
            const bucket_node_t* child = w.nodes[l]->children[static_cast<size_t>(w.slot[l]++)].get();
            if (!child)
                continue;
            if (child->kind == 3) {
                if (!child->leaf.empty()) {
                    w.leaf = child;
                    w.position = 0;
                }
                continue;
            }
            if (l == 3)
                continue;
            w.depth = l + 1;
            w.nodes[l + 1] = child;
            w.slot[l + 1] = bucket_slot(*child, w.from[l + 1]);
            w.end[l + 1] = bucket_slot(*child, w.to[l + 1]);
        }
        if (!w.leaf)
            return -1;
    }
}

void build_match_edges(shape_entry_t& shape, int32_t t) {
    if (!shape.match_edges.empty())
        return;
    const int n = shape.outline.count();
    shape.match_edges.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int s = i == 0 ? n - 1 : i - 1;
        const point_t a = shape.outline[s], b = shape.outline[i];
        match_edge_t& e = shape.match_edges[static_cast<size_t>(i)];
        e.start = s;
        e.dx = diff32(b.x, a.x);
        e.dy = diff32(b.y, a.y);
        e.min_x = std::min(a.x, b.x);
        e.max_x = std::max(a.x, b.x);
        e.min_y = std::min(a.y, b.y);
        e.max_y = std::max(a.y, b.y);
        e.tolerance = t * std::sqrt(static_cast<double>(distance2(a, b)));
    }
}

int vertices_near_edges(const shape_entry_t& a, const shape_entry_t& b, int32_t tolerance) {
    const centre_shift_t s = centre_shift(a.outline, b.outline);
    for (const point_t p : a.outline.points)
        if (!point_near_edges(b, p.x + s.x, p.y + s.y, tolerance))
            return 0;
    return 1;
}

int midpoints_near_edges(const shape_entry_t& a, const shape_entry_t& b, int32_t tolerance) {
    const centre_shift_t s = centre_shift(a.outline, b.outline);
    const size_t first = a.kind == shape_kind_closed ? 0 : 1;
    for (size_t i = first; i < a.match_edges.size(); ++i) {
        const match_edge_t& e = a.match_edges[i];
        const point_t start = a.outline.points[static_cast<size_t>(e.start)];
        const int64_t px = int64_t{start.x} + (e.dx >> 1) + s.x;
        const int64_t py = int64_t{start.y} + (e.dy >> 1) + s.y;
        if (!point_near_edges(b, px, py, tolerance))
            return 0;
    }
    return 1;
}

int shapes_match(shape_match_index_t& index, shape_entry_t& a, shape_entry_t& b) {
    const int32_t t = index.tolerance;
    if (a.variant != b.variant || a.kind != b.kind)
        return 0;
    const outline_measures_t &ma = a.metrics, &mb = b.metrics;
    if (std::llabs(int64_t{ma.width} - mb.width) > 2 * int64_t{t} ||
        std::llabs(int64_t{ma.height} - mb.height) > 2 * int64_t{t} ||
        static_cast<int64_t>(std::fabs(ma.diameter - mb.diameter)) > 2 * int64_t{t})
        return 0;
    const bool closed = a.kind == shape_kind_closed;
    if (closed) {
        const double lo = static_cast<double>(std::min(ma.area, mb.area));
        const double hi = static_cast<double>(std::max(ma.area, mb.area));
        if (hi > 0 && lo / hi < 0.95)
            return 0;
    }
    const bool same_points = a.outline.count() == b.outline.count() && a.outline.count() > 0 &&
                             outlines_match(a.outline, b.outline, closed ? 1 : 0,
                                            closed ? index.closed_tolerance : index.open_tolerance);
    if (!same_points) {
        if (!closed || a.outline.count() == 0 || b.outline.count() == 0)
            return 0;
        build_match_edges(a, t);
        build_match_edges(b, t);
        const int32_t near = t + 1;
        if (!vertices_near_edges(a, b, near) || !vertices_near_edges(b, a, near) || !midpoints_near_edges(a, b, near) ||
            !midpoints_near_edges(b, a, near))
            return 0;
    }
    const size_t marks = a.marked_vertices.size();
    if (marks != b.marked_vertices.size())
        return 0;
    if (marks == 0)
        return 1;
    if (marks == 1) {
        // The outlines' first points, boxes centred like every other comparison
        // here: a moved copy with its one marked point must still match.
        const centre_shift_t s = centre_shift(a.outline, b.outline);
        const point_t pa = a.outline[0], pb = b.outline[0];
        return std::llabs(int64_t{pb.x} - s.x - pa.x) <= index.closed_tolerance &&
                       std::llabs(int64_t{pb.y} - s.y - pa.y) <= index.closed_tolerance
                   ? 1
                   : 0;
    }
    marked_points_of(a, index.scratch_a);
    marked_points_of(b, index.scratch_b);
    return outlines_match(index.scratch_a, index.scratch_b, marks > 2 ? 1 : 0, index.closed_tolerance);
}

}  // namespace qlk
