// Piece buffers: every turn or mirror of a placed piece rebuilds its buffer,
// and a shared buffer joins the buffers of a whole group.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/point_list.h"
#include "geometry/rounding.h"
#include "model/pttn.h"
#include "model/pttn_element.h"
#include "model/style.h"
#include "pieceops/buffer_builder.h"
#include "pieceops/buffer_calc.h"
#include "pieceops/line_chain.h"

namespace {

// A wavy closed outline of `n` vertices about (cx, cy), about 1 m across in
// hundredths of a millimetre, in the piece orientation.
std::vector<CPoint> wavy_outline(int n, int cx, int cy, int radius = 50000) {
    std::vector<CPoint> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * geometry::kPi * i / n;
        const double r = radius * (1 + 0.08 * std::sin(17 * a) + 0.03 * std::cos(41 * a));
        pts.emplace_back(geometry::RoundToInt(cx + r * std::cos(a)), geometry::RoundToInt(cy + r * std::sin(a)));
    }
    return pts;
}

constexpr int32_t kUnitScale = 100;  // hundredths of a millimetre
const CRect kDistances(500, 300, 500, 800);

void BM_BufferCalc(benchmark::State& state) {
    const auto outline = wavy_outline(static_cast<int>(state.range(0)), 0, 0);
    const auto pref = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        CPttnBufferCalc calc;
        benchmark::DoNotOptimize(calc.Calc(outline, kDistances, kUnitScale, pref));
    }
    state.SetLabel(pref == CPttnBufferCalc::kRightAngle ? "right angle" : "side chains");
}
BENCHMARK(BM_BufferCalc)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

// 50 buffers of 200-vertex outlines in a grid, each overlapping its neighbours.
void BM_UnionOf50Buffers(benchmark::State& state) {
    std::vector<CPointList> buffers;
    for (int k = 0; k < 50; ++k) {
        const auto outline = wavy_outline(200, (k % 10) * 9000, (k / 10) * 9000, 5000);
        CPttnBufferCalc calc;
        std::vector<CPoint> ring;
        for (const CDblPoint& p : calc.Calc(outline, kDistances, kUnitScale, 0))
            ring.emplace_back(geometry::round_half_away(p.x), geometry::round_half_away(p.y));
        buffers.emplace_back(ring);
    }
    for (auto _ : state) {
        CLineChainList out;
        benchmark::DoNotOptimize(JoinIntoChains(buffers, out));
    }
}
BENCHMARK(BM_UnionOf50Buffers)->Unit(benchmark::kMillisecond);

pieceops::PttnBufferBuilder g_builder;

bool build(const CPttn& piece, const CRect& d, int32_t sides, std::vector<CPoint>& out) {
    return g_builder(piece, d, sides, out);
}

// A quarter turn or a mirror of a placed 1,000-vertex piece, buffer included.
void BM_TurnPlacedPiece(benchmark::State& state) {
    g_builder = pieceops::PttnBufferBuilder(static_cast<int32_t>(state.range(0)));
    model::SetBufferOutlineBuilder(&build);
    CStyle style;
    style.m_nResolution = 100;
    style.SetSizeCount(1);
    auto source = std::make_unique<CPttn>();
    source->SetRowCount(1);
    CPttnElement outline(model::kElemOutline);
    for (const CPoint& p : wavy_outline(1000, 60000, 60000)) {
        CGradedItem item;
        item.AddSize(0, p.x, p.y);
        outline.m_listItems.push_back(item);
    }
    source->m_arOutline.push_back(outline);
    auto piece = style.AddPttn(std::move(source))->CloneRows(0, true);
    piece->m_rows[0].buffer = kDistances;
    piece->Rebuild();
    bool mirror = false;
    for (auto _ : state) {
        if (mirror)
            piece->Flip(0, nullptr, true);
        else
            piece->RotateAbout(60000, 60000, 90, true);
        mirror = !mirror;
        benchmark::DoNotOptimize(piece->m_rcBuffer);
    }
    model::SetBufferOutlineBuilder(nullptr);
}
BENCHMARK(BM_TurnPlacedPiece)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
