#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "geometry/polyline.h"
#include "model/pttn.h"
#include "nesting/orientation.h"
#include "nesting/position_score.h"
#include "nesting/profile.h"

namespace {

std::unique_ptr<CPttn> box(int32_t l, int32_t t, int32_t r, int32_t b) {
    auto p = std::make_unique<CPttn>();
    p->m_ptsOutline = {{l, t}, {r, t}, {r, b}, {l, b}};
    p->m_ptsBuffer = p->m_ptsOutline;
    p->m_rcOutline = geometry::bound_rect_inclusive(p->m_ptsOutline);
    p->m_rcBuffer = p->m_rcOutline;
    return p;
}

// 500 placed pieces in columns across a 1.5 m marker; a candidate is tried
// in 4 orientations against the right profile, from the top and from the
// bottom and pushed into a pocket, as every placement step of a strategy does.
void BM_PlacementStep(benchmark::State& state) {
    const CRect usable(0, 0, 2000000, 150000);
    std::vector<std::unique_ptr<CPttn>> placed;
    std::vector<CPttn*> obstacles;
    for (int i = 0; i < 500; ++i) {
        const int32_t col = i / 20, row = i % 20;
        const int32_t x = col * 3000 + (row % 3) * 400, y = row * 7500;
        placed.push_back(box(x, y, x + 2000 + (i * 37) % 900, y + 6000 + (i * 53) % 1400));
        obstacles.push_back(placed.back().get());
    }
    auto candidate = box(0, 0, 2500, 5000);
    for (auto _ : state) {
        nesting::CSideRunArray profile;
        nesting::BuildPlacedProfile(usable, obstacles, profile, 1);
        CPoint at;
        int side = 0;
        nesting::FindPocket(profile, 5000, 1250, at, side);
        double best = -1;
        CPttn work;
        for (int o = 0; o < 4; ++o) {
            nesting::LoadOrientedBufferOutline(work, *candidate, o);
            CPoint p;
            best = std::max(best, nesting::ScoreFromTop(usable, work, obstacles, profile, p));
            best = std::max(best, nesting::ScoreFromBottom(usable, work, obstacles, profile, p));
            best = std::max(best, nesting::ScorePushedPosition(usable, work, obstacles, at, side, p));
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_PlacementStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
