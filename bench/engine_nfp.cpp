// No-fit regions of every ordered pair of parts of each public nesting
// instance: pairs per second, with the part outlines prepared once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/engine/geometry/esicup_shapes.h"
#include "engine/geometry/nfp_builder.h"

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
    const std::vector<PreparedPart> parts = prepare_instance(name);
    if (parts.empty()) {
        state.SkipWithError("instance not found");
        return;
    }
    qlk::nfp_builder_t* b = qlk::nfp_builder_create();
    int64_t failed = 0, holes = 0;
    for (auto _ : state) {
        for (const PreparedPart& m : parts)
            for (const PreparedPart& f : parts) {
                if (!qlk::pair_compute(*b, m.outline, f.outline))
                    ++failed;
                holes += qlk::nfp_hole_count(*b);
            }
    }
    qlk::nfp_builder_destroy(b);
    const int64_t pairs = static_cast<int64_t>(parts.size() * parts.size());
    state.SetItemsProcessed(state.iterations() * pairs);
    state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(state.iterations() * pairs),
                                                   benchmark::Counter::kIsRate);
    state.counters["failed"] = static_cast<double>(failed) / static_cast<double>(state.iterations());
    state.counters["holes"] = static_cast<double>(holes) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(all_pairs, albano, std::string("albano"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(all_pairs, jakobs1, std::string("jakobs1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(all_pairs, shirts, std::string("shirts"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(all_pairs, trousers, std::string("trousers"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
