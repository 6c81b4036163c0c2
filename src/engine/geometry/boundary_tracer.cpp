#include "engine/geometry/boundary_tracer.h"

#include <algorithm>

#include "engine/geometry/planar_split.h"

namespace qlk {

namespace {

constexpr int max_touch_rounds = 8;

void clean(outline_scanner_t& s, point_list_t& list) {
    const int before = list.count();
    for (;;) {
        s.list = &list;
        s.closed = 1;
        if (scanner_mark_short_edges(s, 2))
            scanner_compact(s);
        if (scanner_mark_collinear(s) == 0)
            break;
        scanner_compact(s);
    }
    if (list.count() != before && list.count() > 0)
        compute_bounds(list);
}

// The outer boundary of the connected figure that holds the leftmost point;
// false when the loops enclose nothing.
bool trace_loops(boundary_tracer_t& tracer, std::vector<std::vector<point_t>>& loops) {
    point_list_t& out = tracer.output;
    std::vector<point_t> boundary;
    for (int round = 0;; ++round) {
        std::vector<split_path_t> paths;
        std::vector<arrangement_input_t> inputs;
        for (auto& l : loops) {
            paths.push_back({&l, true});
            inputs.push_back({&l, true, 0});
        }
        split_paths(paths);
        arrangement_t a;
        build_arrangement(a, inputs);
        const int face = leftmost_outer_face(a);
        if (face < 0)
            return false;  // everything on one line: nothing is enclosed
        boundary = face_boundary(a, face);
        // Lobes meeting in one point are bridged there, so that the result
        // is a simple outline that still covers both.
        if (round == max_touch_rounds || !pull_apart_touching(boundary))
            break;
        loops.assign(1, boundary);
    }
    out.points = std::move(boundary);
    clean(*tracer.scanner, out);
    if (out.points.empty())
        return true;
    const auto start = std::min_element(out.points.begin(), out.points.end(), [](point_t l, point_t r) {
        return l.x != r.x ? l.x < r.x : l.y > r.y;
    });
    std::rotate(out.points.begin(), start, out.points.end());
    compute_bounds(out);
    return true;
}

}  // namespace

void tracer_init(boundary_tracer_t& tracer, outline_scanner_t& scanner) {
    tracer = boundary_tracer_t{};
    tracer.scanner = &scanner;
    tracer.output.points.reserve(256);
}

void trace_outer_boundary(boundary_tracer_t& tracer, point_list_t& list) {
    outline_scanner_t& s = *tracer.scanner;
    clean(s, list);
    point_list_t& out = tracer.output;
    if (list.count() <= 3) {
        copy_outline(out, list);
        if (list.points.empty())
            out.points.clear();
        return;
    }
    std::vector<std::vector<point_t>> loops{list.points};
    if (!trace_loops(tracer, loops))
        copy_outline(out, list);
}

void trace_union_boundary(boundary_tracer_t& tracer, const std::vector<point_list_t>& outlines) {
    std::vector<std::vector<point_t>> loops;
    for (const point_list_t& l : outlines) {
        point_list_t copy = l;
        clean(*tracer.scanner, copy);
        if (copy.count() >= 3)
            loops.push_back(std::move(copy.points));
    }
    tracer.output.points.clear();
    if (!loops.empty())
        trace_loops(tracer, loops);
}

}  // namespace qlk
