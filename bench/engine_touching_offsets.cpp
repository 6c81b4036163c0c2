// Contact points of two no-fit loops: for a moving part M and every ordered
// pair of placed parts (A, B) of a public nesting instance, the loops of
// (M, A) and (M, B) placed with overlapping boxes are crossed, as when M
// looks for positions touching two placed parts. Loop pairs per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/engine/geometry/esicup_shapes.h"
#include "engine_prepared_part.h"
#include "engine/geometry/sliding_context.h"

namespace {

using engine_bench::PreparedPart;

std::vector<std::unique_ptr<PreparedPart>> distinct_parts(const std::string& name) {
    const auto path = std::filesystem::path(VX_SHARED_DIR) / "bench" / "esicup" / (name + ".json");
    auto shapes = esicup::load_shapes(path, 100.0);
    std::sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](auto p, auto q) {
            return p.x != q.x ? p.x < q.x : p.y < q.y;
        });
    });
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
    std::vector<std::unique_ptr<PreparedPart>> parts;
    for (auto& pts : shapes) {
        auto p = engine_bench::prepare_part(std::move(pts));
        if (!p)
            continue;
        parts.push_back(std::move(p));
    }
    return parts;
}

struct PlacedLoop {
    std::unique_ptr<qlk::nfp_t> record;
    qlk::point_t at;
};

void loop_pairs(benchmark::State& state, const std::string& name) {
    const auto parts = distinct_parts(name);
    if (parts.empty()) {
        state.SkipWithError("instance not found");
        return;
    }
    // The no-fit loops of a few moving parts against every part.
    const size_t movers = std::min<size_t>(parts.size(), 3);
    std::vector<std::vector<PlacedLoop>> loops(movers);
    std::mt19937 rng(52);
    qlk::nfp_record_builder_t builder;
    qlk::nfp_record_builder_init(builder, 30);
    for (size_t m = 0; m < movers; ++m)
        for (const auto& f : parts) {
            auto rec = std::make_unique<qlk::nfp_t>();
            builder.a = &parts[m]->view;
            builder.b = &f->view;
            if (!qlk::nfp_build_fresh(builder, *rec))
                continue;
            // Placed so that the boxes of any two loops overlap.
            std::uniform_int_distribution<int32_t> dx(0, std::max(1, rec->width() / 2));
            std::uniform_int_distribution<int32_t> dy(0, std::max(1, rec->height() / 2));
            const qlk::point_t at{-dx(rng), -dy(rng)};
            loops[m].push_back({std::move(rec), at});
        }
    qlk::sliding_context_t ctx;
    qlk::sliding_context_create(ctx, 30);
    int64_t pairs = 0, candidates = 0;
    for (auto _ : state) {
        for (const auto& set : loops)
            for (const PlacedLoop& p : set)
                for (const PlacedLoop& q : set) {
                    qlk::sliding_context_reset(ctx);
                    qlk::compute_touching_offsets(ctx, p.record->outline, nullptr, p.at, q.record->outline,
                                                  nullptr, q.at);
                    candidates += static_cast<int64_t>(ctx.probe.output.size());
                    ++pairs;
                }
    }
    qlk::sliding_context_destroy(ctx);
    state.SetItemsProcessed(pairs);
    state.counters["loop pairs/s"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate);
    state.counters["candidates/pair"] = pairs ? static_cast<double>(candidates) / static_cast<double>(pairs) : 0.0;
}

BENCHMARK_CAPTURE(loop_pairs, albano, std::string("albano"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loop_pairs, jakobs1, std::string("jakobs1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loop_pairs, shirts, std::string("shirts"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loop_pairs, trousers, std::string("trousers"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
