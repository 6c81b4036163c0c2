#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/rounding.h"
#include "pieceops/piece_divider.h"

namespace {

// A wavy outline of `n` points about 1 m across, with a seam line 1 cm inside,
// `holes` round inner borders and `elements` point marks spread over it: what
// the cut-piece dialog hands over for a large digitised piece.
pieceops::CDivPiece make_piece(int n, int holes, int elements) {
    pieceops::CDivPiece piece;
    auto ring = [&](double r0, int count) {
        std::vector<CPoint> pts;
        for (int i = 0; i < count; ++i) {
            const double a = 2 * geometry::kPi * i / count;
            const double r = r0 + 4000 * std::sin(17 * a) + 1500 * std::cos(41 * a);
            pts.emplace_back(geometry::RoundToInt(r * std::cos(a)), geometry::RoundToInt(r * std::sin(a)));
        }
        return pts;
    };
    piece.m_borderOut.m_pBorder = ring(50000, n);
    piece.m_borderOut.m_bHasSeam = 1;
    piece.m_borderOut.m_pSeam = ring(49000, n);
    for (int h = 0; h < holes; ++h) {
        pieceops::CDivContour& hole = piece.m_lstInnerBorder.emplace_back();
        const double cx = -30000 + 3000.0 * h;
        const double cy = (h % 2 == 0 ? -1 : 1) * 1000.0 * (h % 5);
        for (int i = 0; i < 32; ++i) {
            const double a = -2 * geometry::kPi * i / 32;
            hole.m_pBorder.emplace_back(geometry::RoundToInt(cx + 800 * std::cos(a)),
                                        geometry::RoundToInt(cy + 800 * std::sin(a)));
        }
    }
    for (int e = 0; e < elements; ++e)
        piece.m_lstElement.emplace_back().m_ptS = {-35000 + 350 * e, (e * 7919) % 60000 - 30000};
    piece.m_grain.m_ptGrain1 = {-20000, 0};
    piece.m_grain.m_ptGrain2 = {20000, 0};
    return piece;
}

void BM_DividePiece(benchmark::State& state) {
    const auto piece = make_piece(static_cast<int>(state.range(0)), 20, 200);
    pieceops::CPieceDivider divider;
    divider.m_pPiece = &piece;
    divider.m_ptS = {-70000, -5000};
    divider.m_ptE = {70000, 4000};
    divider.m_nSeamWidth = 100;
    for (auto _ : state) {
        std::vector<pieceops::CDivPiece> parts;
        divider.Divide(parts);
        benchmark::DoNotOptimize(parts.data());
    }
}
BENCHMARK(BM_DividePiece)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
