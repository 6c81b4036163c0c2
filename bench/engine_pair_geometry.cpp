// Pair geometry over every ordered pair of parts of each public nesting
// instance, with the no-fit records built once: relation (leaf) tests per
// second at random offsets, and convex covers of the no-fit outlines (covers
// per second, pieces per outline).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/engine/geometry/esicup_shapes.h"
#include "engine_prepared_part.h"
#include "engine/geometry/convex_cover.h"
#include "engine/geometry/nfp_record.h"
#include "engine/geometry/relation_tests.h"
#include "engine/geometry/relation_work_store.h"

namespace {

constexpr int32_t bench_tolerance = 30;

using engine_bench::PreparedPart;

struct Instance {
    std::vector<std::unique_ptr<PreparedPart>> parts;
    std::vector<std::unique_ptr<qlk::nfp_t>> records;  // every ordered pair that could be built
};

Instance build_instance(const std::string& name) {
    Instance in;
    const auto path = std::filesystem::path(VX_SHARED_DIR) / "bench" / "esicup" / (name + ".json");
    for (auto& pts : esicup::load_shapes(path, 100.0)) {
        auto p = engine_bench::prepare_part(std::move(pts));
        if (!p)
            continue;
        in.parts.push_back(std::move(p));
    }
    qlk::nfp_record_builder_t builder;
    qlk::nfp_record_builder_init(builder, bench_tolerance);
    for (const auto& m : in.parts)
        for (const auto& f : in.parts) {
            builder.a = &m->view;
            builder.b = &f->view;
            auto rec = std::make_unique<qlk::nfp_t>();
            if (qlk::nfp_build_fresh(builder, *rec))
                in.records.push_back(std::move(rec));
        }
    return in;
}

void relation_tests(benchmark::State& state, const std::string& name) {
    const Instance in = build_instance(name);
    if (in.records.empty()) {
        state.SkipWithError("instance not found");
        return;
    }
    qlk::position_test_t ctx;
    qlk::position_test_create(ctx, bench_tolerance);
    std::mt19937 rng(7);
    int64_t tests = 0, inside = 0;
    for (auto _ : state) {
        for (const auto& r : in.records) {
            std::uniform_int_distribution<int32_t> x(-100, r->width() + 100), y(-100, r->height() + 100);
            for (int k = 0; k < 64; ++k)
                inside += qlk::nfp_leaf_inside(ctx, *r, nullptr, x(rng), y(rng));
            tests += 64;
        }
    }
    qlk::position_test_destroy(ctx);
    state.counters["tests/s"] = benchmark::Counter(static_cast<double>(tests), benchmark::Counter::kIsRate);
    state.counters["inside"] = static_cast<double>(inside) / static_cast<double>(tests);
}

void covers(benchmark::State& state, const std::string& name) {
    const Instance in = build_instance(name);
    if (in.records.empty()) {
        state.SkipWithError("instance not found");
        return;
    }
    std::unique_ptr<qlk::relation_work_store_t> store;
    qlk::relation_work_store_create(store);
    int64_t done = 0, failed = 0, pieces = 0, vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round covers fresh records: a published cover is never redone.
        std::vector<std::unique_ptr<qlk::nfp_t>> fresh;
        for (const auto& r : in.records) {
            fresh.push_back(std::make_unique<qlk::nfp_t>());
            fresh.back()->outline.points = r->outline.points;
        }
        state.ResumeTiming();
        for (const auto& r : fresh) {
            store->target = r.get();
            store->mode = 1;
            store->success = 1;
            qlk::build_convex_cover(*store);
            ++done;
            vertices += r->point_count();
            if (const qlk::interval_list_set_t* set = r->intervals.get())
                pieces += static_cast<int64_t>(set->lists.size());
            else
                ++failed;
        }
    }
    qlk::free_overlap_context(store);
    state.counters["covers/s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
    state.counters["pieces/outline"] = static_cast<double>(pieces) / static_cast<double>(done);
    state.counters["vertices/outline"] = static_cast<double>(vertices) / static_cast<double>(done);
    state.counters["failed"] = static_cast<double>(failed) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(relation_tests, albano, std::string("albano"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(relation_tests, jakobs1, std::string("jakobs1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(relation_tests, shirts, std::string("shirts"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(relation_tests, trousers, std::string("trousers"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(covers, albano, std::string("albano"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(covers, jakobs1, std::string("jakobs1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(covers, shirts, std::string("shirts"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(covers, trousers, std::string("trousers"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
