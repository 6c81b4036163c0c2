#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "output/cut_point_grader.h"

namespace {

constexpr int kUnitsPerMm = 100;

// A symmetric piece (an egg shape, about 600 x 400 mm) of 2,000 points, one
// outline per size, each size 5 % larger than the one before.
std::vector<CCutPointGrader::Points> make_sizes() {
    std::vector<CCutPointGrader::Points> sizes;
    for (int s = 0; s < 12; ++s) {
        const double f = std::pow(1.05, s);
        CCutPointGrader::Points pts;
        for (int i = 0; i < 2000; ++i) {
            const double a = 2 * M_PI * i / 2000;
            const double rx = 30000 * f * (1 + 0.2 * std::cos(a));
            pts.emplace_back(static_cast<int32_t>(std::lround(rx * std::cos(a))),
                             static_cast<int32_t>(std::lround(20000 * f * std::sin(a))));
        }
        sizes.push_back(pts);
    }
    return sizes;
}

// Start and end on the axis, so the base-size axis search runs in full.
void BM_GradeCutPoints(benchmark::State& state) {
    const auto sizes = make_sizes();
    const int base = 5;
    const CPoint start = sizes[base][0];
    const CPoint end = sizes[base][1000];
    std::vector<CCutPointRec> records;
    for (auto _ : state) {
        CCutPointGrader::GradeCutPoints(sizes, start, end, base, kUnitsPerMm, records);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_GradeCutPoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
