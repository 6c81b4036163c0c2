#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "exchange/cut_file_reader.h"
#include "exchange/hpgl_drawing.h"
#include "exchange/hpgl_parser.h"

namespace {

// Pieces of 200 points each, laid out along x, with a label per piece, until
// the text reaches `bytes`: what a plotter driver writes for a long marker.
std::string make_plot_file(std::size_t bytes) {
    std::string out = "IN;SP1;LT;";
    out.reserve(bytes + 4096);
    for (int piece = 0; out.size() < bytes; ++piece) {
        const double cx = 1000 + (piece / 20) * 3000.0;
        const double cy = 1000 + (piece % 20) * 3000.0;
        for (int i = 0; i <= 200; ++i) {
            const double a = 2 * 3.141592653589793 * (i % 200) / 200;
            const double r = 1200 + 100 * std::sin(7 * a);
            out += i == 0 ? "PU" : "PD";
            out += std::to_string(static_cast<int>(cx + r * std::cos(a)));
            out += ',';
            out += std::to_string(static_cast<int>(cy + r * std::sin(a)));
            out += ';';
        }
        out += "PU" + std::to_string(static_cast<int>(cx)) + "," + std::to_string(static_cast<int>(cy)) +
               ";LBP" + std::to_string(piece) + "\x03";
    }
    out += "PG;";
    return out;
}

// The same shapes as knife paths of a cutting file, with a notch and a drill
// mark per piece.
std::string make_cut_file(std::size_t bytes) {
    std::string out;
    out.reserve(bytes + 4096);
    for (int piece = 1; out.size() < bytes; ++piece) {
        const double cx = 1000 + (piece / 20) * 3000.0;
        const double cy = 1000 + (piece % 20) * 3000.0;
        out += "N" + std::to_string(piece) + "*M15*";
        for (int i = 0; i <= 200; ++i) {
            const double a = 2 * 3.141592653589793 * (i % 200) / 200;
            const double r = 1200 + 100 * std::sin(7 * a);
            out += "X" + std::to_string(static_cast<int>(cx + r * std::cos(a))) + "Y" +
                   std::to_string(static_cast<int>(cy + r * std::sin(a))) + "*";
            if (i == 0)
                out += "M14*";
        }
        out += "M15*X" + std::to_string(static_cast<int>(cx)) + "Y" + std::to_string(static_cast<int>(cy)) +
               "*M43*";
    }
    out += "M0*";
    return out;
}

void BM_PlotFileParser(benchmark::State& state) {
    const std::string file = make_plot_file(50u << 20);
    for (auto _ : state) {
        CHpglParser parser;
        benchmark::DoNotOptimize(parser.ReadBytes(file));
        benchmark::DoNotOptimize(parser.m_lstEntities.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_PlotFileParser)->Unit(benchmark::kMillisecond);

void BM_OlderDrawingReader(benchmark::State& state) {
    const std::string file = make_plot_file(50u << 20);
    for (auto _ : state) {
        CPlotImport st;
        benchmark::DoNotOptimize(exchange::ReadHpglDrawing(st, file));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_OlderDrawingReader)->Unit(benchmark::kMillisecond);

void BM_CutFileReader(benchmark::State& state) {
    const std::string file = make_cut_file(10u << 20);
    for (auto _ : state) {
        CCutFileReader reader;
        benchmark::DoNotOptimize(reader.Read(file, 1.0));
        benchmark::DoNotOptimize(reader.m_lstPieces.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_CutFileReader)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
