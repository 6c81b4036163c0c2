// The placement table and the pair results of each public nesting instance:
// the table's build and finish after an execute, then every ordered unit
// pair built through the pair-result table by 1 and 8 threads under an
// outside relation (pairs per second, bytes held by the results).
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine_instance.h"

namespace {

using engine_bench::execute_instance;

void table_build(benchmark::State& state, const std::string& name) {
    qlk::execute_setup_t* s = execute_instance(name);
    if (!s) {
        state.SkipWithError("instance not executed");
        return;
    }
    for (auto _ : state) {
        qlk::placement_table_build(s->placements);
        qlk::placement_table_finish(s->placements);
    }
    state.counters["units"] = s->placements.execute_units;
}

void all_pairs(benchmark::State& state, const std::string& name) {
    const int threads = static_cast<int>(state.range(0));
    qlk::execute_setup_t* s = execute_instance(name);
    if (!s) {
        state.SkipWithError("instance not executed");
        return;
    }
    engine_bench::OutsideRelations relations;
    s->nfp_cache.owner.shared = true;
    const auto& units = s->placements.unit_pointers;
    const int32_t n = s->placements.execute_units;
    uint64_t bytes = 0;
    for (auto _ : state) {
        qlk::pair_result_table_setup(s->pair_results, units, &s->placements.scratch_unit);
        std::atomic<int32_t> next{0};
        std::vector<std::thread> pool;
        for (int k = 0; k < threads; ++k)
            pool.emplace_back([&] {
                qlk::pair_builder_t b;
                relations.builder_init(b, *s);
                for (int32_t i = next++; i < n * n; i = next++)
                    qlk::get_or_build_pair_result(s->pair_results, *units[static_cast<size_t>(i % n)],
                                                  *units[static_cast<size_t>(i / n)], b);
            });
        for (std::thread& t : pool)
            t.join();
        state.PauseTiming();
        bytes = 0;
        for (int32_t a = 1; a <= n; ++a)
            for (int32_t b = 1; b <= n; ++b)
                if (const qlk::pair_result_t* r = qlk::find_pair_result(s->pair_results, a, b))
                    bytes += qlk::pair_result_size(*r);
        qlk::pair_result_table_clear(s->pair_results);
        qlk::nfp_cache_free_all(s->nfp_cache);
        state.ResumeTiming();
    }
    state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(n) * n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK_CAPTURE(table_build, albano, std::string("albano"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(table_build, jakobs1, std::string("jakobs1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(table_build, shirts, std::string("shirts"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(table_build, trousers, std::string("trousers"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(all_pairs, albano, std::string("albano"))->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(all_pairs, jakobs1, std::string("jakobs1"))->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(all_pairs, shirts, std::string("shirts"))->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(all_pairs, trousers, std::string("trousers"))->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
