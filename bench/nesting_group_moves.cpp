#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/polyline.h"
#include "geometry/rounding.h"
#include "model/pttn.h"
#include "nesting/group_context.h"
#include "nesting/group_moves.h"
#include "nesting/group_push.h"
#include "nesting/pttn_list.h"

namespace {

// A wavy closed outline of `n` vertices about (cx, cy), radius about r,
// clockwise on the screen.
std::vector<CPoint> wavy_outline(int n, int cx, int cy, double r) {
    std::vector<CPoint> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * geometry::kPi * i / n;
        const double ri = r * (1 + 0.08 * std::sin(7 * a));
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

// A 26.5 m x 1.6 m marker with 500 placed pieces of 120 vertices in a 52 x 10
// grid with 20 gaps, and one piece dropped onto the grid.
struct Scene {
    std::vector<std::unique_ptr<CPttn>> pieces;
    std::vector<CPttn*> placed;
    std::unique_ptr<CPttn> moving;
    nesting::GroupMoveContext ctx;
    CRect marker{0, 0, 2650000, 160000};

    Scene() {
        for (int i = 0; i < 52; ++i)
            for (int j = 0; j < 10; ++j)
                if ((i * 10 + j) % 26 != 13)
                    pieces.push_back(make_piece(wavy_outline(120, 25000 + 50000 * i, 8000 + 16000 * j, 6500)));
        for (const auto& p : pieces)
            placed.push_back(p.get());
        moving = make_piece(wavy_outline(120, 1260000, 85000, 6500));
        ctx.area = model::OverlapArea{marker, 21, false, {}};
        ctx.marker_placed = &placed;
        ctx.marker_size = CSize(marker.right, marker.bottom);
    }
};

void BM_MoveGroupToFreePlace(benchmark::State& state) {
    Scene scene;
    const std::vector<CPttn*> group{scene.moving.get()};
    const CRect bounds(1100000, 0, 1400000, 160000);
    std::vector<CPttn*> obstacles;
    nesting::CollectPttnsInRect(scene.placed, bounds, obstacles, &group);
    for (auto _ : state) {
        const CPoint m = nesting::MoveGroupToFreePlace(scene.ctx, scene.placed, obstacles, group, bounds, 0);
        nesting::OffsetPttnList(group, -m.x, -m.y);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MoveGroupToFreePlace)->Unit(benchmark::kMillisecond);

void BM_PushGroupByDir(benchmark::State& state) {
    Scene scene;
    const std::vector<CPttn*> group{scene.moving.get()};
    // Push a piece from the marker's end back into the grid.
    nesting::OffsetPttnList(group, 1360000, 0);
    for (auto _ : state) {
        const CPoint m = nesting::PushGroupByDir(scene.ctx, {}, scene.placed, group, scene.marker, true, true, false,
                                                 false, 0);
        nesting::OffsetPttnList(group, -m.x, -m.y);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_PushGroupByDir)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
