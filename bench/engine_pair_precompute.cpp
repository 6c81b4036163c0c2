// The pair-result precomputation of each public nesting instance after an
// execute, on 1, 2, 4 and 8 processors, under an outside relation for every
// key pair: time per run, groups, the estimate and units thinned out.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine_instance.h"
#include "engine/search/pair_precompute.h"

namespace {

using engine_bench::execute_instance;

void precompute(benchmark::State& state, const std::string& name) {
    const int32_t processors = static_cast<int32_t>(state.range(0));
    qlk::execute_setup_t* s = execute_instance(name);
    if (!s) {
        state.SkipWithError("instance not executed");
        return;
    }
    engine_bench::OutsideRelations relations;
    s->nfp_cache.lock_enabled = true;
    s->nfp_cache.owner.shared = true;
    qlk::pair_builder_t prototype;
    relations.builder_init(prototype, *s);
    qlk::precompute_processors_for_test = processors;
    int32_t thinned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qlk::pair_result_table_setup(s->pair_results, s->placements.unit_pointers, &s->placements.scratch_unit);
        qlk::nfp_cache_free_all(s->nfp_cache);
        state.ResumeTiming();
        qlk::run_pair_precompute(s->placements, prototype);
        state.PauseTiming();
        thinned = 0;
        for (const auto& u : s->placements.units)
            thinned += u->precompute ? 0 : 1;
        state.ResumeTiming();
    }
    qlk::precompute_processors_for_test = 0;
    state.counters["units"] = s->placements.execute_units;
    state.counters["thinned"] = thinned;
    qlk::pair_result_table_clear(s->pair_results);
    qlk::nfp_cache_free_all(s->nfp_cache);
}

}  // namespace

BENCHMARK_CAPTURE(precompute, albano, std::string("albano"))->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(precompute, jakobs1, std::string("jakobs1"))->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(precompute, shirts, std::string("shirts"))->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(precompute, trousers, std::string("trousers"))->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
