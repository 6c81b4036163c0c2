#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/overlap_check.h"
#include "geometry/overlap_polygon.h"
#include "geometry/polygon.h"
#include "geometry/rounding.h"

namespace {

// A wavy closed outline of `n` vertices about (cx, cy), about 1 m across in
// hundredths of a millimetre: concave everywhere, like a garment piece's edge.
std::vector<CPoint> wavy_outline(int n, int cx, int cy) {
    std::vector<CPoint> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * geometry::kPi * i / n;
        const double r = 50000 + 4000 * std::sin(17 * a) + 1500 * std::cos(41 * a);
        pts.emplace_back(geometry::RoundToInt(cx + r * std::cos(a)), geometry::RoundToInt(cy + r * std::sin(a)));
    }
    return pts;
}

COverlapPolygon make_polygon(const std::vector<CPoint>& pts) {
    COverlapPolygon p;
    p.SetPoints(pts);
    return p;
}

void BM_PointInPolygon(benchmark::State& state) {
    const auto outline = wavy_outline(static_cast<int>(state.range(0)), 0, 0);
    std::vector<CPoint> queries;
    for (int i = 0; i < 1000; ++i)
        queries.emplace_back((i * 7919) % 120000 - 60000, (i * 104729) % 120000 - 60000);
    for (auto _ : state) {
        int inside = 0;
        for (CPoint q : queries)
            inside += geometry::point_in_polygon(outline.data(), outline.size(), q) > 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_PointInPolygon)->Arg(1000);

// Boxes meet at a corner but the outlines stay apart: every vertex is tested.
void BM_OverlapsNear(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto a = make_polygon(wavy_outline(n, 0, 0));
    const auto b = make_polygon(wavy_outline(n, 80000, 80000));
    const int32_t allowance = geometry::overlap_allowance(0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Overlaps(b, allowance));
}
BENCHMARK(BM_OverlapsNear)->Arg(1000);

// Crossing edges: the shifted re-tests run.
void BM_OverlapsCrossing(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto a = make_polygon(wavy_outline(n, 0, 0));
    const auto b = make_polygon(wavy_outline(n, 60000, 3000));
    const int32_t allowance = geometry::overlap_allowance(0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Overlaps(b, allowance));
}
BENCHMARK(BM_OverlapsCrossing)->Arg(1000);

void BM_OverlapDepth(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    COverlapCheck check;
    check.SetOutlines(wavy_outline(n, 0, 0), {wavy_outline(n, 95000, 1000)}, CRect(-100000, -100000, 300000, 100000));
    for (auto _ : state)
        benchmark::DoNotOptimize(check.FindOverlapRegions(0));
}
BENCHMARK(BM_OverlapDepth)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
