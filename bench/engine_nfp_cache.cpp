// Every ordered part pair of each public nesting instance through the NFP
// cache, asked by 1 and 8 threads at once: pairs per second, the share of
// records built by reflection from the reversed pair, and the bytes the
// cache holds afterwards.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tests/engine/geometry/esicup_shapes.h"
#include "engine/geometry/pair_outline.h"
#include "engine/search/nfp_cache.h"

namespace {

struct PreparedPart {
    std::vector<qlk::point_t> points;
    qlk::pair_outline_t outline;
};

std::vector<PreparedPart> prepare_instance(const std::string& name) {
    const auto path = std::filesystem::path(VX_SHARED_DIR) / "bench" / "esicup" / (name + ".json");
    std::vector<PreparedPart> parts;
    for (auto& pts : esicup::load_shapes(path, 100.0)) {
        PreparedPart& p = parts.emplace_back();
        p.points = std::move(pts);
        const auto marked = qlk::outline_marked_vertices(p.points);
        const auto hull = qlk::outline_hull_indices(p.points);
        qlk::pair_setup_t s;
        s.target = &p.outline;
        s.points = p.points;
        s.area_points = p.points;
        s.marked = marked;
        s.hull = hull;
        s.reference_area = qlk::outline_area2(p.points) / 2;
        if (!qlk::pair_setup(s))
            parts.pop_back();
    }
    return parts;
}

void all_pairs(benchmark::State& state, const std::string& name) {
    const int threads = static_cast<int>(state.range(0));
    std::vector<PreparedPart> parts = prepare_instance(name);
    if (parts.empty()) {
        state.SkipWithError("instance not found");
        return;
    }
    std::vector<qlk::nfp_part_t> views(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        views[i].pairwise = &parts[i].outline;
    const int32_t n = static_cast<int32_t>(parts.size());
    qlk::nfp_cache_t cache;
    qlk::nfp_cache_init(cache, threads > 1);
    int64_t reflected = 0, bytes = 0;
    for (auto _ : state) {
        qlk::nfp_cache_setup(cache, views);
        std::atomic<int32_t> cursor{0};
        std::atomic<int64_t> by_reflection{0};
        auto work = [&] {
            qlk::nfp_record_builder_t builder;
            qlk::nfp_record_builder_init(builder, 30);
            int64_t mine = 0;
            // Pairs are dealt in order, so (B, A) usually follows (A, B)
            // closely: the case reflection serves.
            for (int32_t k = cursor++; k < n * n; k = cursor++) {
                builder.reverse = nullptr;
                qlk::nfp_cache_get(cache, builder, k % n, k / n);
                if (builder.reverse)
                    ++mine;
            }
            by_reflection += mine;
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
        for (std::thread& t : pool)
            t.join();
        reflected = by_reflection.load();
        bytes = static_cast<int64_t>(qlk::nfp_cache_bytes(cache));
    }
    const int64_t pairs = int64_t{n} * n;
    state.counters["pairs/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * pairs), benchmark::Counter::kIsRate);
    state.counters["reflected"] = static_cast<double>(reflected) / static_cast<double>(pairs);
    state.counters["bytes"] = static_cast<double>(bytes);
    qlk::nfp_cache_clear(cache);
}

BENCHMARK_CAPTURE(all_pairs, albano, std::string("albano"))->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(all_pairs, jakobs1, std::string("jakobs1"))->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(all_pairs, shirts, std::string("shirts"))->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(all_pairs, trousers, std::string("trousers"))->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
