#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "output/drivers/plot_drv_vx_gl.h"
#include "output/output_file.h"

namespace {

struct Host : output::DriverHost {
    void GetCorrectionFactors(double* fx, double* fy) const override { *fx = *fy = 1.0; }
    int total_width() const override { return 0; }
    output::PlotTextFont text_font() const override { return {}; }
};

// 1,000 pieces of 200 points each on a 40 m marker, and one 2000 x 2000 picture
// whose pixels deflate only partly (a gradient with noise), written as the own
// plot file into memory.
void BM_OwnPlotFile(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(std::size_t(2000) * 2000 * 4);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        pixels[i] = static_cast<std::uint8_t>((i / 4 % 2000) / 8 + ((noise >> 24) & 15));
    }
    output::PlotImage image;
    image.corners = {CPoint{1000, 1000}, CPoint{5000, 1000}, CPoint{5000, 5000}, CPoint{1000, 5000}};
    image.width = 2000;
    image.height = 2000;
    image.stride = 2000 * 4;
    image.pixel_format = 0x0026200A;
    image.pixels = pixels.data();
    Host host;
    std::size_t written = 0;
    for (auto _ : state) {
        output::MemorySink sink;
        CPlotDrv_HPGL_VX_GL driver(&sink, &host);
        driver.BeginPlot(1'600'000, 72'000, 1);
        driver.SelectPen(1, 0, 0.35, 3.0);
        for (int piece = 0; piece < 1000; ++piece) {
            const double cx = 800 + (piece / 40) * 1600.0 * 40 / 25;
            const double cy = 1400 + (piece % 40) * 1700.0;
            for (int i = 0; i <= 200; ++i) {
                const double a = 2 * 3.141592653589793 * (i % 200) / 200;
                const double r = 700 + 80 * std::sin(7 * a);
                const int x = static_cast<int>(cx + r * std::cos(a));
                const int y = static_cast<int>(cy + r * std::sin(a));
                if (i == 0)
                    driver.MoveTo(x, y);
                else
                    driver.LineTo(x, y);
            }
        }
        driver.PutImage(image);
        driver.EndPage();
        written = sink.bytes().size();
        benchmark::DoNotOptimize(sink.bytes().data());
    }
    state.counters["bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_OwnPlotFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
