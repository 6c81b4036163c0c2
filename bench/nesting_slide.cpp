#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "model/pttn.h"
#include "nesting/contour_test.h"
#include "nesting/slide_distance.h"

namespace {

// A wavy closed outline of `n` vertices about (cx, cy), radius about r,
// clockwise on the screen: concave everywhere, like a garment piece's edge.
std::vector<CPoint> wavy_outline(int n, int cx, int cy, double r) {
    std::vector<CPoint> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * geometry::kPi * i / n;
        const double ri = r * (1 + 0.08 * std::sin(17 * a) + 0.03 * std::cos(41 * a));
        pts.emplace_back(geometry::RoundToInt(cx + ri * std::cos(a)), geometry::RoundToInt(cy + ri * std::sin(a)));
    }
    return pts;
}

std::unique_ptr<CPttn> make_piece(std::vector<CPoint> ring) {
    auto p = std::make_unique<CPttn>();
    p->m_rcBuffer = geometry::bound_rect_inclusive(ring);
    p->m_rcOutline = p->m_rcBuffer;
    p->m_ptsOutline = ring;
    p->m_ptsBuffer = std::move(ring);
    return p;
}

// A 1,000-vertex piece in the middle of a 10 x 10 grid of 1,000-vertex
// obstacles 30 cm apart on a 3 m marker.
struct Scene {
    std::vector<std::unique_ptr<CPttn>> obstacles;
    std::unique_ptr<CPttn> moving;
    std::vector<CPttn*> list;

    Scene() {
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                if (i == 5 && j == 5)
                    continue;
                obstacles.push_back(make_piece(wavy_outline(1000, 15000 + 30000 * i, 15000 + 30000 * j, 11000)));
            }
        }
        obstacles.push_back(make_piece(wavy_outline(1000, 200000, 90000, 11000)));  // the hundredth
        moving = make_piece(wavy_outline(1000, 165000, 165000, 11000));
        for (const auto& o : obstacles)
            list.push_back(o.get());
    }
};

void BM_PttnSlideDistance(benchmark::State& state) {
    const Scene scene;
    const auto dir = static_cast<int32_t>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(nesting::CalcPttnSlideDistance(scene.list, *scene.moving, 0, 0, 300000, 300000, dir));
}
BENCHMARK(BM_PttnSlideDistance)->DenseRange(0, 3);

void BM_PttnInsideContour(benchmark::State& state) {
    // A 1,000-vertex hole, tested against 100 pieces of 1,000 vertices: most
    // inside, some reaching past its wavy edge so the clipping runs.
    const std::vector<CPoint> hole = wavy_outline(1000, 0, 0, 60000);
    std::vector<std::vector<CPoint>> pieces;
    for (int i = 0; i < 100; ++i) {
        const double a = 2 * geometry::kPi * i / 100;
        const double at = (i % 4 == 0) ? 56000 : 30000;
        pieces.push_back(wavy_outline(1000, geometry::RoundToInt(at * std::cos(a)),
                                      geometry::RoundToInt(at * std::sin(a)), 4000));
    }
    for (auto _ : state) {
        int inside = 0;
        for (const auto& p : pieces)
            inside += nesting::PttnInsideContour(p.data(), static_cast<int32_t>(p.size()), hole.data(),
                                                 static_cast<int32_t>(hole.size()), 50.0);
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_PttnInsideContour)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
