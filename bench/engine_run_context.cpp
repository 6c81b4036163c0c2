// The run context's spatial indexes and sweeps: filing placed units into the
// evaluator set's grid, the neighbour, point and box scans over random
// placements of 200, 2,000 and 8,000 parts, and the cost of a parallel sweep
// with empty steps for 1 to 8 evaluation contexts.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/search/cell_grid.h"
#include "engine/search/placement_evaluator.h"

namespace {

constexpr int32_t fabric_width = 160000;
constexpr int32_t part_size = 20000;

struct random_part {
    int32_t x, y, w, h;
};

// Parts strewn over a marker whose length grows with their count, so that
// the density stays that of a real marker.
std::vector<random_part> random_parts(int32_t n) {
    std::mt19937 rng(42);
    const int32_t length = std::max(part_size, n * part_size * part_size / fabric_width);
    std::vector<random_part> parts;
    for (int32_t i = 0; i < n; ++i)
        parts.push_back({static_cast<int32_t>(rng() % length), static_cast<int32_t>(rng() % fabric_width),
                         static_cast<int32_t>(rng() % part_size) + 1000, static_cast<int32_t>(rng() % part_size) + 1000});
    return parts;
}

qlk::cell_geometry_t bench_cells() {
    return qlk::make_cell_geometry(2 * part_size, fabric_width, 30);
}

void fill_step_grid(qlk::cell_grid_t& grid, const std::vector<random_part>& parts) {
    const qlk::cell_geometry_t g = bench_cells();
    qlk::cell_grid_init(grid);
    for (const random_part& p : parts) {
        const qlk::cell_range_t r = qlk::cell_range_of(g, p.x + p.w, p.y + p.h);
        qlk::grid_entry_t* e = qlk::cell_grid_reserve(grid, r);
        *e = qlk::grid_entry_t{nullptr, p.x, p.y, p.w, p.h};
        qlk::cell_grid_commit(grid, r, p.y + p.h);
    }
}

void register_units(benchmark::State& state) {
    const auto parts = random_parts(static_cast<int32_t>(state.range(0)));
    qlk::sweep_step_list_t steps;
    qlk::evaluator_setup_t setup;
    setup.steps = &steps;
    setup.column_value = 2 * part_size;
    setup.fabric_width = fabric_width;
    setup.position_margin = 30;
    for (auto _ : state) {
        qlk::placement_evaluator_t set;
        qlk::create_placement_evaluator(set, setup);
        for (const random_part& p : parts) {
            const qlk::member_grid_view_t m{0, 0, 0, p.w, 0, p.h};
            qlk::register_placed_unit(set, p.x, p.y, &m, 1);
        }
        benchmark::DoNotOptimize(set.grid.columns.count);
        qlk::free_placement_evaluator(set);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Runs scan(grid, geometry, query part) once per iteration over the parts.
template <class Scan>
void step_grid_scans(benchmark::State& state, Scan&& scan) {
    const auto parts = random_parts(static_cast<int32_t>(state.range(0)));
    qlk::cell_grid_t grid;
    fill_step_grid(grid, parts);
    const qlk::cell_geometry_t g = bench_cells();
    size_t i = 0;
    int64_t seen = 0;
    for (auto _ : state)
        seen += scan(grid, g, parts[i++ % parts.size()]);
    benchmark::DoNotOptimize(seen);
    qlk::cell_grid_free(grid);
}

void neighbour_scan(benchmark::State& state) {
    step_grid_scans(state, [](const qlk::cell_grid_t& grid, const qlk::cell_geometry_t& g, const random_part& q) {
        int64_t found = 0;
        qlk::cell_grid_neighbours(grid, g, q.x, q.y, q.x + q.w, q.y + q.h, [&](const qlk::grid_entry_t&) { ++found; });
        return found;
    });
}

void point_scan(benchmark::State& state) {
    step_grid_scans(state, [](const qlk::cell_grid_t& grid, const qlk::cell_geometry_t& g, const random_part& q) {
        int64_t tested = 0;
        qlk::cell_grid_point_scan(grid, g, q.x, q.y, [&](const qlk::grid_entry_t&) {
            ++tested;
            return true;
        });
        return tested;
    });
}

void box_scan(benchmark::State& state) {
    const auto parts = random_parts(static_cast<int32_t>(state.range(0)));
    const qlk::cell_geometry_t g = bench_cells();
    qlk::placed_grid_t grid;
    qlk::placed_grid_init(grid);
    for (size_t k = 0; k < parts.size(); ++k) {
        const random_part& p = parts[k];
        qlk::placed_grid_append(grid, qlk::cell_column_of(g, int64_t{p.x} + p.w), qlk::cell_band_of(g, int64_t{p.y} + p.h),
                                qlk::placed_shape_t{static_cast<int32_t>(k), p.x, p.y, 0}, p.y, p.y + p.h);
    }
    size_t i = 0;
    int64_t visited = 0;
    for (auto _ : state) {
        const random_part& q = parts[i++ % parts.size()];
        qlk::placed_grid_box_scan(grid, g, q.x, q.y, 0, 0, q.h, [&](const qlk::placed_shape_t&) { ++visited; });
    }
    benchmark::DoNotOptimize(visited);
    qlk::placed_grid_free(grid);
}

void empty_step(qlk::eval_context_t&, qlk::placement_step_t&) {}

// 1,000 empty steps a sweep: what the cursor and the pool's cycle cost.
void parallel_sweep(benchmark::State& state) {
    std::vector<int> storage(1000);
    std::vector<qlk::placement_step_t*> pointers;
    for (int& s : storage)
        pointers.push_back(reinterpret_cast<qlk::placement_step_t*>(&s));
    qlk::sweep_step_list_t steps;
    steps.steps = pointers.data();
    steps.count = static_cast<int32_t>(pointers.size());
    qlk::evaluator_setup_t setup;
    setup.steps = &steps;
    setup.context_count = static_cast<int32_t>(state.range(0));
    setup.processor_span = setup.context_count;
    setup.step_operation = empty_step;
    qlk::placement_evaluator_t set;
    qlk::create_placement_evaluator(set, setup);
    for (auto _ : state)
        benchmark::DoNotOptimize(qlk::run_evaluation_sweep(set));
    qlk::free_placement_evaluator(set);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(register_units)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK(neighbour_scan)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK(point_scan)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK(box_scan)->Arg(200)->Arg(2000)->Arg(8000);
BENCHMARK(parallel_sweep)->DenseRange(1, 8)->UseRealTime();
BENCHMARK_MAIN();
