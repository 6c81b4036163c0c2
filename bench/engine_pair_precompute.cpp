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
    qlk::relation_parser_t parser;
    qlk::relation_parser_init(parser);
    qlk::relation_desc_t outside{};
    qlk::parse_relation_text(parser, outside, "0o0");
    std::vector<qlk::relation_desc_t> row(64, outside);
    std::vector<qlk::relation_desc_t*> rows(64, row.data());
    s->nfp_cache.lock_enabled = true;
    s->nfp_cache.owner.shared = true;
    qlk::pair_builder_t prototype;
    qlk::pair_builder_init(prototype, s->setup.overlap.v, &s->nfp_cache, s->setup.problem.get(), rows.data(), 64);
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
    qlk::free_relation_list(outside);
    qlk::relation_parser_free(parser);
}

}  // namespace

BENCHMARK_CAPTURE(precompute, albano, std::string("albano"))->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(precompute, jakobs1, std::string("jakobs1"))->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(precompute, shirts, std::string("shirts"))->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(precompute, trousers, std::string("trousers"))->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
