#include <benchmark/benchmark.h>

#include "../tests/engine/geometry/esicup_shapes.h"
#include "../tests/engine/geometry/fixtures.h"
#include "engine/geometry/gap_closer.h"
#include "engine/geometry/outline_processor.h"

namespace {

using Workers = geometry_test::Workspaces;

// The public instances, plus dense synthetic outlines when they are absent.
std::vector<qlk::point_list_t> outlines() {
    std::vector<qlk::point_list_t> all;
    auto shapes = esicup::load_all(100.0);
    for (uint32_t seed = 0; seed < 20; ++seed)
        shapes.push_back(esicup::star(200, seed, 0, 0, 60000, 100000));
    for (auto& s : shapes) {
        qlk::point_list_t l;
        l.points = std::move(s);
        qlk::compute_bounds(l);
        all.push_back(std::move(l));
    }
    return all;
}

void scan_with_tolerance(benchmark::State& state) {
    Workers w;
    const auto shapes = outlines();
    for (auto _ : state) {
        for (const auto& s : shapes) {
            qlk::point_list_t l = s;
            qlk::scan_outline_with_tolerance(1, 10000, 1, 0.000174532925199, w.scanner, l);
            benchmark::DoNotOptimize(l.points.data());
        }
    }
}
BENCHMARK(scan_with_tolerance);

void offset_outline(benchmark::State& state) {
    Workers w;
    const auto shapes = outlines();
    for (auto _ : state) {
        for (const auto& s : shapes) {
            qlk::point_list_t l = s;
            qlk::offset_outline(w.offsetter, l, 1000);
            benchmark::DoNotOptimize(w.offsetter.result.points.data());
        }
    }
}
BENCHMARK(offset_outline);

void process_search_outline(benchmark::State& state) {
    Workers w;
    const auto shapes = outlines();
    for (auto _ : state) {
        for (const auto& s : shapes) {
            qlk::point_list_t l = s;
            qlk::outline_entry_t e;
            e.outline = &l;
            e.kind = 1;
            e.convex_tolerance = 3000;
            e.concave_tolerance = 3000;
            benchmark::DoNotOptimize(qlk::process_outline_entry(w.processor, e));
        }
    }
}
BENCHMARK(process_search_outline);

void close_gaps(benchmark::State& state) {
    qlk::gap_closer_t closer;
    const auto shapes = outlines();
    for (auto _ : state) {
        for (const auto& s : shapes)
            benchmark::DoNotOptimize(qlk::close_narrow_gaps(closer, s));
    }
}
BENCHMARK(close_gaps);

}  // namespace

BENCHMARK_MAIN();
