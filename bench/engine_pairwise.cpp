// The pairwise stage (pair outline, convex pieces, hull pockets and marks
// of every closed part) on each ESICUP instance at x100, with the parts
// dealt to 1 and to 8 threads, each with its own preparation context. The
// first pass also checks the result: convex pieces that add up to the
// outline exactly and pocket chains whose doubled areas match a fresh
// shoelace sum.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tests/engine/api/esicup_instance.h"
#include "engine/api/library.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/prep_stages.h"
#include "engine/search/problem_setup.h"

namespace {

template <class Fn, class... A>
int call(int slot, A... args) {
    return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
}

// Empty when the pairwise data are sound, else what is wrong.
std::string check(const qlk::nesting_problem_t& p) {
    for (const qlk::problem_part_t& part : p.parts) {
        if (part.kind != qlk::shape_kind_closed)
            continue;
        const std::vector<qlk::point_t>& pts = part.search_outline.points;
        const size_t n = pts.size();
        if (!part.pair.pairwise)
            return "a closed part without a pair outline";
        int64_t sum = 0;
        for (const qlk::piece_t& piece : part.pair.loops) {
            qlk::point_list_t l;
            for (const qlk::piece_record_t& r : piece.records)
                l.points.push_back({r.x, r.y});
            qlk::compute_bounds(l);
            if (!qlk::is_convex_clockwise(l))
                return "a piece that is not convex";
            sum += qlk::shoelace_sum(l.points);
        }
        if (sum != qlk::shoelace_sum(pts))
            return "pieces that do not add up to the outline";
        for (const qlk::hull_pocket_t& pk : part.pair.pockets.pockets) {
            std::vector<qlk::point_t> chain;
            for (int32_t s = 0; s <= pk.length; ++s)
                chain.push_back(pts[static_cast<size_t>(pk.start + s) % n]);
            if (pk.area != std::llabs(qlk::shoelace_sum(chain)))
                return "a pocket area that differs from its chain's";
        }
    }
    return {};
}

void pairwise(benchmark::State& state, std::string path) {
    const int threads = static_cast<int>(state.range(0));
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
    qlk::problem_setup_init(setup, threads - 1);
    qlk::problem_setup_build(setup, m);
    qlk::nesting_problem_t& p = *setup.problem;
    std::vector<qlk::prep_context_t*> contexts{&p.main_context};
    for (auto& w : p.worker_contexts)
        contexts.push_back(w.get());
    const int32_t parts = static_cast<int32_t>(p.parts.size());
    const std::string fault = check(p);
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        call<qlk_void_fn>(QLK_DEINIT);
        return;
    }
    for (auto _ : state) {
        std::atomic<int32_t> next{0};
        auto work = [&](qlk::prep_context_t* c) {
            for (int32_t i = next++; i < parts; i = next++)
                if (p.parts[static_cast<size_t>(i)].kind == qlk::shape_kind_closed)
                    qlk::pair_setup_part(*c, i);
        };
        std::vector<std::thread> pool;
        for (size_t t = 1; t < contexts.size(); ++t)
            pool.emplace_back(work, contexts[t]);
        work(contexts[0]);
        for (std::thread& t : pool)
            t.join();
    }
    state.counters["parts"] = parts;
    state.counters["contexts"] = static_cast<double>(contexts.size());
    call<qlk_void_fn>(QLK_DEINIT);
}

const int registered = [] {
    const std::filesystem::path dir = std::filesystem::path(VX_SHARED_DIR) / "bench" / "esicup";
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        const std::filesystem::path path = dir / (std::string(name) + ".json");
        if (std::filesystem::exists(path))
            benchmark::RegisterBenchmark(("pairwise/" + std::string(name)).c_str(), pairwise, path.string())
                ->Arg(1)
                ->Arg(8)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
