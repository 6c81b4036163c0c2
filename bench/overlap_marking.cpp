// Overlap marking on a marker of 1,000 pieces: the full pairwise marking run
// after a file is opened, and the selection pass that follows each edit.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "geometry/polyline.h"
#include "model/pttn.h"
#include "nesting/overlap_marking.h"

namespace {

// 1,000 irregular hexagons on a 40 m x 1.5 m marker, lightly overlapping.
std::vector<std::unique_ptr<CPttn>> make_marker() {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int32_t> jitter(-1500, 1500);
    std::vector<std::unique_ptr<CPttn>> pieces;
    for (int i = 0; i < 1000; ++i) {
        const int32_t x = (i / 10) * 40000 + jitter(rng);
        const int32_t y = (i % 10) * 15000 + jitter(rng);
        std::vector<CPoint> ring = {{x, y + 8000},          {x + 12000, y},         {x + 30000, y + 1000},
                                    {x + 41000, y + 9000}, {x + 28000, y + 16000}, {x + 9000, y + 15500}};
        auto p = std::make_unique<CPttn>();
        p->m_ptsOutline = ring;
        p->m_ptsBuffer = ring;
        p->m_rcOutline = geometry::bound_rect_inclusive(ring);
        p->m_rcBuffer = p->m_rcOutline;
        pieces.push_back(std::move(p));
    }
    return pieces;
}

std::vector<CPttn*> raw(const std::vector<std::unique_ptr<CPttn>>& pieces) {
    std::vector<CPttn*> out;
    for (const auto& p : pieces)
        out.push_back(p.get());
    return out;
}

void BM_MarkOverlappingPttns(benchmark::State& state) {
    const auto pieces = make_marker();
    const std::vector<CPttn*> list = raw(pieces);
    model::OverlapArea area;
    area.marker = CRect(0, 0, 4000000, 150000);
    for (auto _ : state)
        benchmark::DoNotOptimize(nesting::MarkOverlappingPttns(list, {}, area));
}
BENCHMARK(BM_MarkOverlappingPttns)->Unit(benchmark::kMillisecond);

// The selection pass of one edit: ten selected pieces against the marker.
void BM_SelectionPass(benchmark::State& state) {
    const auto pieces = make_marker();
    const std::vector<CPttn*> list = raw(pieces);
    std::vector<CPttn*> selection;
    for (size_t i = 0; i < list.size(); i += 100)
        selection.push_back(list[i]);
    model::OverlapArea area;
    area.marker = CRect(0, 0, 4000000, 150000);
    for (auto _ : state)
        nesting::FindOverlappingPttns(list, selection, area);
}
BENCHMARK(BM_SelectionPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
