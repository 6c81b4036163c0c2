#include <benchmark/benchmark.h>

#include <algorithm>

#include "../tests/engine/geometry/esicup_shapes.h"
#include "engine/geometry/convex_decomposition.h"
#include "engine/geometry/intersection.h"
#include "engine/geometry/overlap.h"
#include "engine/geometry/point_list.h"
#include "engine/geometry/segment_projection.h"

namespace {

constexpr int vertices = 1000;

void side_test(benchmark::State& state) {
    const auto pts = esicup::star(vertices, 1, 0, 0, 4e8, 9e8);
    int64_t acc = 0;
    for (auto _ : state) {
        for (size_t i = 0; i + 2 < pts.size(); ++i)
            acc += qlk::orientation_sign(pts[i], pts[i + 1], pts[i + 2]);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * (vertices - 2));
}
BENCHMARK(side_test);

// Every edge of one outline against every edge of another that its box meets.
void segment_intersection(benchmark::State& state) {
    qlk::point_list_t a, b;
    a.points = esicup::star(vertices, 2, 0, 0, 400000, 900000);
    b.points = esicup::star(vertices, 3, 300000, 0, 400000, 900000);
    std::vector<qlk::segment_t> sa, sb;
    qlk::build_segments(a, 1, sa);
    qlk::build_segments(b, 1, sb);
    for (auto _ : state) {
        int hits = 0;
        for (const auto& s : sa)
            for (const auto& t : sb)
                hits += qlk::segments_intersect(s, t);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * vertices * vertices);
}
BENCHMARK(segment_intersection);

// Every vertex of one outline projected on every edge of another, with the
// range test the tilt-contact kernels make after it.
void point_projection(benchmark::State& state) {
    qlk::point_list_t a, b;
    a.points = esicup::star(vertices, 7, 0, 0, 400000, 900000);
    b.points = esicup::star(vertices, 8, 300000, 0, 400000, 900000);
    std::vector<qlk::segment_t> edges;
    qlk::build_segments(a, 1, edges);
    for (auto _ : state) {
        int inside = 0;
        for (const auto& e : edges)
            for (const auto& p : b.points)
                inside += qlk::rational_check_range(qlk::project_point_on_segment(e, p)) == 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * vertices * vertices);
}
BENCHMARK(point_projection);

void overlap_area(benchmark::State& state) {
    qlk::edge_list_t a, b;
    qlk::copy_polygon(a, esicup::star(vertices, 4, 0, 0, 400000, 900000));
    qlk::copy_polygon(b, esicup::star(vertices, 5, 300000, 100000, 400000, 900000));
    for (auto _ : state)
        benchmark::DoNotOptimize(qlk::overlap_area(a, b));
}
BENCHMARK(overlap_area);

void point_in_polygon(benchmark::State& state) {
    qlk::point_list_t a;
    a.points = esicup::star(vertices, 6, 0, 0, 400000, 900000);
    qlk::compute_bounds(a);
    int32_t x = -900000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qlk::point_in_polygon(a, {x, 12345}));
        x = x >= 900000 ? -900000 : x + 997;
    }
}
BENCHMARK(point_in_polygon);

void classify_against_slabs(benchmark::State& state) {
    qlk::slab_outline_t s;
    s.points = esicup::star(vertices, 7, 0, 0, 400000, 900000);
    qlk::monotone_builder_t b;
    b.target = &s;
    b.tolerance = 3;
    qlk::monotone_build(b);
    qlk::point_class_scratch_t scratch;
    scratch.tolerance = 10;
    int32_t x = -900000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qlk::point_class_tolerant(s, scratch, x, 12345));
        x = x >= 900000 ? -900000 : x + 997;
    }
}
BENCHMARK(classify_against_slabs);

// The public instances' outlines and random stars of 6 to 265 vertices.
// Counters: pieces produced against the lower bound, the sum over outlines
// of ceil(reflex / 2) + 1 (one diagonal removes at most two reflex vertices).
void convex_decomposition(benchmark::State& state) {
    std::vector<std::vector<qlk::point_t>> shapes = esicup::load_all(100.0);
    for (uint32_t seed = 0; seed < 60; ++seed)
        shapes.push_back(esicup::star(6 + static_cast<int>(seed * 7 % 260), seed, 0, 0, 20000, 100000));
    std::erase_if(shapes, [](const std::vector<qlk::point_t>& s) { return qlk::outline_self_intersects(s, 1) != 0; });
    std::vector<std::vector<int32_t>> reflex(shapes.size());
    int64_t lower_bound = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto& s = shapes[i];
        const int n = static_cast<int>(s.size());
        for (int k = 0; k < n; ++k) {
            if (qlk::orientation_sign(s[static_cast<size_t>((k + n - 1) % n)], s[static_cast<size_t>(k)],
                                      s[static_cast<size_t>((k + 1) % n)]) == qlk::side_left)
                reflex[i].push_back(k);
        }
        lower_bound += (static_cast<int64_t>(reflex[i].size()) + 1) / 2 + 1;
    }
    qlk::convex_decomposer_t d;
    std::vector<qlk::piece_t> out;
    int64_t pieces = 0;
    for (auto _ : state) {
        pieces = 0;
        for (size_t i = 0; i < shapes.size(); ++i) {
            qlk::point_list_t l;
            l.points = shapes[i];
            qlk::compute_bounds(l);
            std::vector<int32_t> listed = reflex[i], second;
            qlk::convex_decompose(d, out, l, listed, second);
            pieces += static_cast<int64_t>(out.size());
        }
    }
    state.counters["outlines"] = static_cast<double>(shapes.size());
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["lower_bound"] = static_cast<double>(lower_bound);
}
BENCHMARK(convex_decomposition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
