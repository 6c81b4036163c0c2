#include <benchmark/benchmark.h>

#include <vector>

#include "output/common_edges.h"
#include "output/cut_piece_record.h"
#include "output/notch_converter.h"
#include "output/output_file.h"

namespace {

// A page of 500 pieces laid edge to edge in a 25 x 20 grid, each a 20-point
// outline with four shallow notches: the small-notch pass, the common-edge
// pass and the writer, as the cutter driver runs them at the end of a page.
std::vector<CCutPieceRecord> make_page() {
    std::vector<CCutPieceRecord> page;
    int number = 1;
    for (int col = 0; col < 25; ++col) {
        for (int row = 0; row < 20; ++row) {
            CCutPieceRecord r;
            r.m_number = number++;
            const int x0 = col * 1000, y0 = row * 800;
            std::vector<CPoint> pts;
            for (int i = 0; i < 5; ++i) pts.emplace_back(x0 + i * 200, y0);
            for (int i = 0; i < 5; ++i) pts.emplace_back(x0 + 1000, y0 + i * 160);
            for (int i = 0; i < 5; ++i) pts.emplace_back(x0 + 1000 - i * 200, y0 + 800);
            for (int i = 0; i < 5; ++i) pts.emplace_back(x0, y0 + 800 - i * 160);
            CPoint prev;
            for (size_t i = 0; i <= pts.size(); ++i) {
                const CPoint p = pts[i % pts.size()];
                r.m_path.push_back({p.x, p.y, i == 0 ? 1 : 0, prev.x, prev.y, 0});
                prev = p;
            }
            for (int k = 0; k < 4; ++k) {
                output::CutNotch n;
                n.kind = 1 + k % 3;
                n.p[0] = {x0 + 100 + 200 * k, y0};
                n.p[1] = {x0 + 100 + 200 * k, y0 + 20};
                n.p[2] = {n.p[0].x - 10, y0};
                n.p[3] = {n.p[0].x + 10, y0};
                r.m_notches.push_back(n);
            }
            page.push_back(std::move(r));
        }
    }
    return page;
}

void BM_CutPage(benchmark::State& state) {
    const auto page = make_page();
    for (auto _ : state) {
        auto work = page;
        ConvertSmallNotches(work, output::kNotchMerge, 40, 50);
        OptimizeCommonEdges(work, 2, 500);
        output::MemorySink sink;
        for (CCutPieceRecord& r : work) {
            r.m_file = &sink;
            r.m_snap_tolerance = 5.0;
            r.WritePieceStart("VX_RS274D");
            r.WriteMarks();
            r.WritePath();
        }
        benchmark::DoNotOptimize(sink.bytes().data());
    }
}
BENCHMARK(BM_CutPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
