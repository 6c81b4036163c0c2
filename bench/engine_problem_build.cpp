// The problem build of execute (shape entries, parts, prepared outlines) on
// each ESICUP instance at x100, imported once through the interface.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../tests/engine/api/esicup_instance.h"
#include "engine/api/library.h"
#include "engine/search/problem_setup.h"

namespace {

template <class Fn, class... A>
int call(int slot, A... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
}

void build(benchmark::State& state, std::string path) {
    const EsicupInstance inst = read_esicup(path);
    call<qlk_void_fn>(QLK_INIT);
    call<qlk_void_fn>(QLK_BEGIN_MARKER);
    const auto slot = []<class Fn>(int s, auto... args) { return call<Fn>(s, args...); };
    if (import_instance(inst, slot) != 0 || call<qlk_void_fn>(QLK_EXECUTE) != 0) {
        state.SkipWithError("import or execute failed");
        call<qlk_void_fn>(QLK_DEINIT);
        return;
    }
    const qlk::marker_t& m = qlk::library().engine->marker;
    qlk::problem_setup_t setup;
    qlk::problem_setup_init(setup, 0);
    for (auto _ : state) {
        qlk::problem_setup_build(setup, m);
        benchmark::DoNotOptimize(setup.problem->parts.data());
    }
    state.counters["parts"] = static_cast<double>(setup.problem->parts.size());
    state.counters["entries"] = static_cast<double>(setup.problem->shape_entries.size());
    call<qlk_void_fn>(QLK_DEINIT);
}

const int registered = [] {
    const std::filesystem::path dir = std::filesystem::path(VX_SHARED_DIR) / "bench" / "esicup";
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        const std::filesystem::path path = dir / (std::string(name) + ".json");
        if (std::filesystem::exists(path))
            benchmark::RegisterBenchmark(("problem_build/" + std::string(name)).c_str(), build, path.string())
                ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
