// The separation analysis over every ordered unit pair of each public
// nesting instance at random offsets around the pair's region (calls per
// second), with the chains of the default source: the convex covers of the
// records' loops, prepared before the timing (their time is a counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine_instance.h"
#include "engine/geometry/separation.h"

namespace {

using engine_bench::execute_instance;

void separation_calls(benchmark::State& state, const std::string& name) {
    qlk::execute_setup_t* s = execute_instance(name);
    if (!s) {
        state.SkipWithError("instance not executed");
        return;
    }
    engine_bench::OutsideRelations relations;
    const auto& units = s->placements.unit_pointers;
    const int32_t n = s->placements.execute_units;
    qlk::pair_result_table_setup(s->pair_results, units, &s->placements.scratch_unit);
    qlk::pair_builder_t builder;
    relations.builder_init(builder, *s);
    std::vector<const qlk::pair_result_t*> pairs;
    for (int32_t i = 0; i < n * n; ++i)
        if (const qlk::pair_result_t* r = qlk::get_or_build_pair_result(
                s->pair_results, *units[static_cast<size_t>(i % n)], *units[static_cast<size_t>(i / n)], builder))
            if (r->single && r->primary)
                pairs.push_back(r);
    qlk::separation_options_t options;
    options.margin = 50;
    const auto prepare_start = std::chrono::steady_clock::now();
    int64_t unready = 0;
    for (const qlk::pair_result_t* r : pairs)
        unready += qlk::prepare_pair_chains(options.chains, *r) ? 0 : 1;
    const std::chrono::duration<double, std::milli> prepare_time = std::chrono::steady_clock::now() - prepare_start;
    qlk::position_test_t test;
    qlk::position_test_create(test, s->setup.overlap.v);
    qlk::separation_node_t root;
    root.test = &test;
    std::mt19937 rng(5);
    struct Probe {
        const qlk::pair_result_t* pair;
        qlk::point_t b;
        qlk::separation_anchors_t anchors;
    };
    std::vector<Probe> probes;
    for (const qlk::pair_result_t* r : pairs) {
        const int32_t w = r->primary->width(), h = r->primary->height();
        std::uniform_int_distribution<int32_t> px(-w / 4, w + w / 4), py(-h / 4, h + h / 4);
        for (int k = 0; k < 16; ++k) {
            Probe p{r, {px(rng) - w - r->slack_x, py(rng) - h - r->slack_y}, {}};
            p.anchors.reach_low = p.anchors.reach_high = {std::max(w, h) / 8, std::max(w, h) / 8};
            p.anchors.signed_mode = k & 1;
            probes.push_back(p);
        }
    }
    int64_t conflicts = 0;
    for (auto _ : state)
        for (const Probe& p : probes)
            conflicts += qlk::separation_test(options, root, *p.pair, {0, 0}, p.b, {0, 0}, nullptr, nullptr, p.anchors);
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(probes.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["chains ms"] = prepare_time.count();
    state.counters["unready pairs"] = static_cast<double>(unready);
    benchmark::DoNotOptimize(conflicts);
    qlk::position_test_destroy(test);
    qlk::pair_result_table_clear(s->pair_results);
    qlk::nfp_cache_free_all(s->nfp_cache);
}

}  // namespace

BENCHMARK_CAPTURE(separation_calls, albano, std::string("albano"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(separation_calls, jakobs1, std::string("jakobs1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(separation_calls, shirts, std::string("shirts"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(separation_calls, trousers, std::string("trousers"))->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
