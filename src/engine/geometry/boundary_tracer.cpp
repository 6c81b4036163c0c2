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
    std::vector<point_t> pts = list.points;
    for (int round = 0;; ++round) {
        split_at_crossings(pts, true);
        arrangement_t a;
        if (!build_arrangement(a, pts)) {
            // Everything on one line: nothing is enclosed.
            copy_outline(out, list);
            return;
        }
        pts = outer_face_boundary(a);
        // Lobes meeting in one point are bridged there, so that the result
        // is a simple outline that still covers both.
        if (round == max_touch_rounds || !pull_apart_touching(pts))
            break;
    }
    out.points = std::move(pts);
    clean(s, out);
    if (out.points.empty())
        return;
    const auto start = std::min_element(out.points.begin(), out.points.end(), [](point_t l, point_t r) {
        return l.x != r.x ? l.x < r.x : l.y > r.y;
    });
    std::rotate(out.points.begin(), start, out.points.end());
    compute_bounds(out);
}

}  // namespace qlk
