#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "output/bridged_run.h"
#include "output/stroke_font.h"

namespace {

struct Count : output::PenPath {
    std::size_t ops = 0;
    void MoveTo(int, int) override { ++ops; }
    void LineTo(int, int) override { ++ops; }
    void Arc(int, int, int, int, CPoint, CPoint) override { ++ops; }
    void SetBridgeStyle(bool) override { ++ops; }
};

void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Fonts of the size of the real ones: 95 Latin letters of 40 strokes, and
// 7,000 Chinese characters of 120 strokes with arcs among them.
output::StrokeFonts make_fonts() {
    std::string latin_program;
    for (int k = 0; k < 40; ++k)
        latin_program += static_cast<char>(0x10 | (k % 16) | 0x20);
    std::string single;
    put16(single, 21);
    put16(single, 7);
    put16(single, 4);
    put32(single, 95);
    for (unsigned c = 32; c < 127; ++c) {
        put16(single, c);
        put16(single, static_cast<unsigned>(latin_program.size()));
        put16(single, 20);
        put32(single, 10 + 95 * 10);
    }
    single += latin_program;
    std::string hz_program;
    for (int k = 0; k < 110; ++k)
        hz_program += static_cast<char>(0x10 | (k % 16) | 0x30);
    hz_program += std::string("\x0a\x03\x04\x0c\x08\x02\x40", 7);
    std::string dbl;
    put16(dbl, 32);
    put16(dbl, 32);
    std::vector<unsigned> codes;
    for (unsigned lead = 0xB0; lead < 0xF7 && codes.size() < 7000; ++lead)
        for (unsigned trail = 0xA1; trail < 0xFF && codes.size() < 7000; ++trail)
            codes.push_back(lead << 8 | trail);
    put32(dbl, static_cast<uint32_t>(codes.size()));
    for (unsigned code : codes) {
        put16(dbl, code);
        put16(dbl, static_cast<unsigned>(hz_program.size()));
        put32(dbl, static_cast<uint32_t>(8 + 8 * codes.size()));
    }
    dbl += hz_program;
    output::StrokeFonts f;
    output::ParseSingleFont(single, &f);
    output::ParseDoubleFont(dbl, &f);
    return f;
}

// 10,000 characters, Chinese and Latin in turn, drawn at 5 mm.
void BM_StrokeText(benchmark::State& state) {
    const output::StrokeFonts fonts = make_fonts();
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += static_cast<char>('A' + i % 26);
        text += static_cast<char>(0xB0 + i % 60);
        text += static_cast<char>(0xA1 + i % 90);
    }
    std::size_t ops = 0;
    for (auto _ : state) {
        Count sink;
        output::DrawStrokeText(fonts, {0, 0, 200, 0.2}, text, sink);
        ops = sink.ops;
        benchmark::DoNotOptimize(ops);
    }
    state.counters["pen_ops"] = static_cast<double>(ops);
}
BENCHMARK(BM_StrokeText)->Unit(benchmark::kMillisecond);

// A 1 m round of 3,600 points cut with 20 mm bridges and 200 mm cuts.
void BM_BridgedCircle(benchmark::State& state) {
    const int n = 3600;
    const double r = 40000.0 / (2 * M_PI);
    std::vector<CPoint> circle;
    for (int k = 0; k < n; ++k)
        circle.emplace_back(static_cast<int>(std::lround(r * std::cos(2 * M_PI * k / n))),
                            static_cast<int>(std::lround(r * std::sin(2 * M_PI * k / n))));
    circle.push_back(circle.front());
    for (auto _ : state) {
        Count sink;
        output::BridgedRun(circle.data(), static_cast<int>(circle.size()), 800, 8000, 40).Draw(sink);
        benchmark::DoNotOptimize(sink.ops);
    }
}
BENCHMARK(BM_BridgedCircle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
