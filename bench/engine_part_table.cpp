// The part table build and the similarity classes on each ESICUP instance
// at x100 (one stencil per copy), and on the same instance with ten times
// the copies.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../tests/engine/api/esicup_instance.h"
#include "engine/api/library.h"
#include "engine/search/part_table.h"
#include "engine/search/problem_setup.h"
#include "engine/search/shape_classes.h"

namespace {

template <class Fn, class... A>
int call(int slot, A... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
}

bool load(const std::string& path, int copies, qlk::problem_setup_t& setup) {
    EsicupInstance inst = read_esicup(path);
    for (EsicupItem& item : inst.items)
        item.demand *= copies;
    call<qlk_void_fn>(QLK_INIT);
    call<qlk_void_fn>(QLK_BEGIN_MARKER);
    const auto slot = []<class Fn>(int s, auto... args) { return call<Fn>(s, args...); };
    if (import_instance(inst, slot) != 0 || call<qlk_void_fn>(QLK_EXECUTE) != 0)
        return false;
    qlk::problem_setup_init(setup, 0);
    qlk::problem_setup_build(setup, qlk::library().engine->marker);
    return true;
}

void table_build(benchmark::State& state, std::string path, int copies) {
    qlk::problem_setup_t setup;
    if (!load(path, copies, setup)) {
        state.SkipWithError("import or execute failed");
        call<qlk_void_fn>(QLK_DEINIT);
        return;
    }
    qlk::identity_row_builder_t builder;
    qlk::part_table_t t;
    t.marker = &qlk::library().engine->marker;
    t.problem = setup.problem.get();
    t.builder = &builder;
    for (auto _ : state) {
        qlk::part_table_build(t);
        benchmark::DoNotOptimize(t.rows.data());
    }
    state.counters["rows"] = static_cast<double>(t.rows.size());
    qlk::part_table_clear(t);
    call<qlk_void_fn>(QLK_DEINIT);
}

void classify(benchmark::State& state, std::string path, int copies) {
    qlk::problem_setup_t setup;
    if (!load(path, copies, setup)) {
        state.SkipWithError("import or execute failed");
        call<qlk_void_fn>(QLK_DEINIT);
        return;
    }
    const qlk::marker_t& m = qlk::library().engine->marker;
    const qlk::nesting_problem_t& p = *setup.problem;
    qlk::class_context_t c;
    c.orientations = {{0, 0, 0, 0}, {1800000, 0, 0, 0}};
    for (int32_t s = 0; s < m.stencils.count; ++s) {
        const int32_t shape = m.stencils.records[s].instances[0].shapes[0].constructions[0].shape_id;
        const int32_t e = p.shape_slots[static_cast<size_t>(shape)].entry[qlk::variant_stencil];
        qlk::class_instance_t in;
        in.group = shape;
        in.outline = &p.shape_entries[static_cast<size_t>(e)].outline;
        in.area = p.shape_entries[static_cast<size_t>(e)].metrics.area;
        in.weight = 1.0;
        c.instances.push_back(in);
    }
    for (auto _ : state) {
        qlk::classify_shapes(c);
        benchmark::DoNotOptimize(c.run_class_count);
    }
    state.counters["classes"] = c.run_class_count;
    call<qlk_void_fn>(QLK_DEINIT);
}

const int registered = [] {
    const std::filesystem::path dir = std::filesystem::path(VX_SHARED_DIR) / "bench" / "esicup";
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        const std::filesystem::path path = dir / (std::string(name) + ".json");
        if (!std::filesystem::exists(path))
            continue;
        for (int copies : {1, 10}) {
            const std::string suffix = std::string(name) + (copies > 1 ? "_x10" : "");
            benchmark::RegisterBenchmark(("part_table_build/" + suffix).c_str(), table_build, path.string(), copies)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("classify_shapes/" + suffix).c_str(), classify, path.string(), copies)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
