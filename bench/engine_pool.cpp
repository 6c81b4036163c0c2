// The engine's worker pool: empty cycles per second for 1 to 8 workers, a
// stage of 1,000 small jobs dealt over the pool, and execute (the set-up with
// its preparation on the pool) per ESICUP instance at x100.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/engine/api/esicup_instance.h"
#include "engine/api/library.h"
#include "engine/support/worker_pool.h"

namespace {

template <class Fn, class... A>
int call(int slot, A... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
}

void empty_cycles(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    qlk::worker_pool_t pool;
    qlk::pool_create(pool, nullptr, n);
    qlk::worker_pool_set_ranges(pool, 0, n + 1);
    qlk::pool_submit(pool, nullptr, nullptr, 0);
    qlk::pool_start(pool, nullptr, nullptr);
    for (auto _ : state)
        qlk::pool_run_cycle(pool);
    qlk::pool_stop_and_join(pool);
    qlk::worker_pool_destroy(pool);
    state.SetItemsProcessed(state.iterations());
}

// Each thread takes jobs off a shared counter until all 1,000 are done.
struct job_item : qlk::pool_work_item {
    std::atomic<int32_t>* next = nullptr;
    double sink = 0;
};

void run_jobs(qlk::pool_work_item* item) {
    auto* self = static_cast<job_item*>(item);
    for (int32_t j; (j = self->next->fetch_add(1)) < 1000;) {
        double x = j;
        for (int k = 0; k < 2000; ++k)
            x = std::sqrt(x + k);
        self->sink += x;
    }
}

void thousand_jobs(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    qlk::worker_pool_t pool;
    qlk::pool_create(pool, nullptr, n);
    std::atomic<int32_t> next{0};
    std::vector<job_item> items(static_cast<size_t>(n) + 1);
    std::vector<qlk::pool_work_item*> refs;
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].run = run_jobs;
        items[i].next = &next;
        if (i > 0)
            refs.push_back(&items[i]);
    }
    qlk::pool_submit(pool, &items[0], refs.data(), n);
    qlk::pool_start(pool, nullptr, nullptr);
    for (auto _ : state) {
        next = 0;
        qlk::pool_run_cycle(pool);
    }
    qlk::pool_stop_and_join(pool);
    qlk::worker_pool_destroy(pool);
    for (const job_item& i : items)
        benchmark::DoNotOptimize(i.sink);
}

void execute(benchmark::State& state, std::string path) {
    const EsicupInstance inst = read_esicup(path);
    call<qlk_void_fn>(QLK_INIT);
    const auto slot = []<class Fn>(int s, auto... args) { return call<Fn>(s, args...); };
    for (auto _ : state) {
        state.PauseTiming();
        call<qlk_void_fn>(QLK_BEGIN_MARKER);
        const int imported = import_instance(inst, slot);
        state.ResumeTiming();
        if (imported != 0 || call<qlk_void_fn>(QLK_EXECUTE) != 0) {
            state.SkipWithError("import or execute failed");
            break;
        }
    }
    state.counters["threads"] = qlk::get_worker_count(qlk::library());
    call<qlk_void_fn>(QLK_DEINIT);
}

BENCHMARK(empty_cycles)->DenseRange(1, 8)->UseRealTime();
BENCHMARK(thousand_jobs)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

const int registered = [] {
    const std::filesystem::path dir = std::filesystem::path(VX_SHARED_DIR) / "bench" / "esicup";
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        const std::filesystem::path path = dir / (std::string(name) + ".json");
        if (std::filesystem::exists(path))
            benchmark::RegisterBenchmark(("execute/" + std::string(name)).c_str(), execute, path.string())
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
