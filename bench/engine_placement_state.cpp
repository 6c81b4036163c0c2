// The placement state of compaction: loading a placement of 200, 2,000 and
// 8,192 parts, the pair sweep with contact analysis (a scripted collector
// stands in for the contact collection), and one LP of a 200-part window
// (two columns per part, one row per neighbour pair in x). Peak memory is
// reported as a counter (resident set high-water mark, KiB). The sweep is
// also measured over an executed public instance with the real pair
// analysis (pair results from the shared table, overlap by the results'
// regions, contacts by the separation analysis).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <random>
#include <vector>

#include "engine_instance.h"
#include "engine/compact/lp_wrapper.h"
#include "engine/compact/marker_binding.h"
#include "engine/compact/pair_contacts.h"
#include "engine/compact/state_windows.h"

using namespace qlk;

namespace {

constexpr int32_t fabric_width = 160000;
constexpr int32_t part_size = 20000;

const part_shape_t* lookup(const void* owner, const search_placement_t& r) {
    return &(*static_cast<const std::vector<part_shape_t>*>(owner))[static_cast<size_t>(r.packed_ref)];
}

struct Marker {
    std::vector<part_shape_t> shapes;
    placement_list_t list;
    std::unique_ptr<compactor_t> compactor;

    explicit Marker(int32_t n) {
        std::mt19937 rng(42);
        const int32_t length = std::max(part_size, n * part_size / 8);
        for (int32_t k = 0; k < 64; ++k) {
            part_shape_t s;
            s.width = static_cast<int32_t>(rng() % part_size) + 1000;
            s.height = static_cast<int32_t>(rng() % part_size) + 1000;
            s.settled = k != 0;
            shapes.push_back(s);
        }
        placement_list_init(list, n);
        list.count = n;
        for (int32_t i = 0; i < n; ++i)
            list.items[i] = {1, 0, nullptr, static_cast<int32_t>(i == 0 ? 0 : 1 + rng() % 63),
                             static_cast<int32_t>(rng() % length), static_cast<int32_t>(rng() % fabric_width)};
        compact_links_t links;
        links.shape = lookup;
        links.shape_owner = &shapes;
        links.width = fabric_width;
        links.width_factor = fabric_width / 100.0;
        compactor = compactor_create(nullptr, 1, links);
        compactor->mode = compact_mode_improve;
        compactor->move_range = 2000;
    }
    ~Marker() { placement_list_free(list); }
};

pair_result_t g_result;
const pair_result_t* any_result(void*, placement_state_t&, int32_t, int32_t) { return &g_result; }
bool box_overlap(void*, placement_state_t&, const pair_result_t&, point_t) { return false; }
void collect(void*, const pair_result_t&, const contact_query_t& q, contact_scratch_t& sc) {
    sc.entries.resize(1);
    sc.entries[0].contacts.resize(4);
    for (int k = 0; k < 4; ++k)
        sc.entries[0].contacts[static_cast<size_t>(k)].dx = q.offset.x + k;
    sc.entries[0].count = 4;
    sc.entries[0].distance = 100;
    sc.entry_count = 1;
}

double peak_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss);
}

void load(benchmark::State& state) {
    Marker m(static_cast<int32_t>(state.range(0)));
    // The first load grows the state (the pair matrix alone is n^2 bytes);
    // timed are the loads after it.
    placement_state_load(*m.compactor->main, m.list);
    for (auto _ : state)
        benchmark::DoNotOptimize(placement_state_load(*m.compactor->main, m.list));
    state.counters["peak_KiB"] = peak_kib();
}

// Every part matched in x (groups of 4) and in y (groups of 16), each with a
// shape of its own; the left limit makes the load sort the parts and group
// them again in x order, as a marker with a start does.
void load_with_repeat_groups(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    Marker m(n);
    std::vector<part_shape_t> shapes(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        part_shape_t& s = shapes[static_cast<size_t>(i)];
        s = m.shapes[static_cast<size_t>(m.list.items[i].packed_ref)];
        s.repeat_x = {0, 3000};
        s.repeat_y = {0, 2000};
        s.has_matching_x = s.has_matching_y = true;
        s.matching = {{matching_x_periodic, 1, i / 4, 0}, {matching_y_periodic, 1, i / 16, 1}};
        m.list.items[i].packed_ref = i;
    }
    m.compactor->links.shape_owner = &shapes;
    m.compactor->links.left_limit = 1;
    placement_state_t& s = *m.compactor->main;
    placement_state_load(s, m.list);
    for (auto _ : state)
        benchmark::DoNotOptimize(placement_state_load(s, m.list));
    state.counters["x_groups"] = static_cast<double>(n / 4);
}

void sweep_and_contacts(benchmark::State& state) {
    Marker m(static_cast<int32_t>(state.range(0)));
    placement_state_t& s = *m.compactor->main;
    g_result.entry_count = 1;
    placement_state_load(s, m.list);
    window_step_init(s);
    select_window(s);
    pair_analysis_t a;
    a.result = any_result;
    a.collect = collect;
    a.overlaps = box_overlap;
    pair_tables_t tables;
    pair_tables_bind(tables, s, a);
    pair_tables_reserve(tables);
    int64_t pairs = 0;
    for (auto _ : state) {
        sweep_pairs_prepare(tables, true);
        s.overlap_pairs.clear();
        sweep_pairs(tables, pair_check_track);
        pairs = 0;
        for (const auto& row : tables.table.rows)
            pairs += static_cast<int64_t>(row.size());
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["peak_KiB"] = peak_kib();
}

void window_lp(benchmark::State& state) {
    Marker m(200);
    placement_state_t& s = *m.compactor->main;
    placement_state_load(s, m.list);
    std::vector<int32_t> order(200);
    for (int32_t i = 0; i < 200; ++i)
        order[static_cast<size_t>(i)] = i;
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return s.pos[static_cast<size_t>(a)].x < s.pos[static_cast<size_t>(b)].x; });
    for (auto _ : state) {
        // Columns x_i, y_i; the length column 400; rows keep neighbours in
        // x apart and every part left of the length.
        const int32_t cols = 401, rows = 200 * 6 + 200;
        lp_buffer_create(s.lp, rows, cols, rows * 3);
        lp_buffer_t& b = *s.lp.buffer;
        for (int32_t i = 0; i < 200; ++i) {
            const size_t k = static_cast<size_t>(i);
            b.column_lower[2 * k] = s.pos[k].x - 2000.0;
            b.column_upper[2 * k] = s.pos[k].x + 2000.0;
            b.column_lower[2 * k + 1] = s.pos[k].y - 2000.0;
            b.column_upper[2 * k + 1] = s.pos[k].y + 2000.0;
        }
        b.column_lower[400] = 0;
        b.column_upper[400] = 1e30;
        b.objective[400] = 1;
        for (int32_t k = 0; k < 200; ++k) {
            const int32_t i = order[static_cast<size_t>(k)];
            for (int32_t d = 1; d <= 6 && k + d < 200; ++d) {
                const int32_t j = order[static_cast<size_t>(k + d)];
                const double gap = s.pos[static_cast<size_t>(j)].x - s.pos[static_cast<size_t>(i)].x;
                lp_add_row(b, {{1.0, 2 * j}, {-1.0, 2 * i}}, std::min(gap, 0.0), 1e30);
            }
            lp_add_row(b, {{1.0, 400}, {-1.0, 2 * i}}, s.shapes[static_cast<size_t>(i)]->width, 1e30);
        }
        lp_create(s);
        lp_set_deadline(s);
        const double* x = nullptr;
        benchmark::DoNotOptimize(lp_solve(s, x));
        lp_holder_release(s.lp);
    }
}

// n records cycling through the instance's parts, scattered over a strip
// eight parts deep so that neighbours meet.
void executed_sweep(benchmark::State& state) {
    qlk::execute_setup_t* setup = engine_bench::execute_instance("shirts");
    if (!setup) {
        state.SkipWithError("the instance did not execute");
        return;
    }
    engine_bench::OutsideRelations relations;
    pair_builder_t prototype;
    relations.builder_init(prototype, *setup);
    marker_binding_t binding;
    marker_binding_build(binding, setup->setup.search_state, setup->setup.part_table, setup->placements,
                         setup->pair_results, prototype);
    const std::vector<search_placement_t> records = marker_instance_records(binding);
    compact_links_t links;
    marker_binding_links(binding, links);
    auto compactor = compactor_create(nullptr, 1, links);
    compactor->mode = compact_mode_y;
    compactor->move_range = 200;
    const auto n = static_cast<int32_t>(state.range(0));
    placement_list_t list;
    placement_list_init(list, n);
    list.count = n;
    std::mt19937 rng(42);
    const int32_t length = std::max(links.width, n * (links.width / 8) / 8);
    for (int32_t i = 0; i < n; ++i) {
        list.items[i] = records[static_cast<size_t>(i) % records.size()];
        list.items[i].flags = 1;
        list.items[i].x = static_cast<int32_t>(rng() % static_cast<uint32_t>(length));
        list.items[i].y = static_cast<int32_t>(rng() % static_cast<uint32_t>(links.width));
    }
    placement_state_t& s = *compactor->main;
    placement_state_load(s, list);
    window_step_init(s);
    select_window(s);
    marker_pair_source_t source;
    marker_pair_source_init(source, binding);
    pair_tables_t tables;
    pair_tables_bind(tables, s, marker_pair_analysis(source));
    pair_tables_reserve(tables);
    s.iteration = 2;
    // The first sweep builds the unit pairs' results; timed are the sweeps
    // after it.
    sweep_pairs_prepare(tables, true);
    sweep_pairs(tables, pair_check_track);
    int64_t pairs = 0;
    for (auto _ : state) {
        sweep_pairs_prepare(tables, true);
        s.overlap_pairs.clear();
        sweep_pairs(tables, pair_check_track);
        pairs = 0;
        for (int32_t i = 0; i < s.count; ++i)
            for (int32_t j = i + 1; j < s.count; ++j)
                pairs += pair_flag(s, i, j) != 0;
    }
    state.counters["flagged_pairs"] = static_cast<double>(pairs);
    state.counters["peak_KiB"] = peak_kib();
    placement_list_free(list);
}

}  // namespace

BENCHMARK(load)->Arg(200)->Arg(2000)->Arg(8192)->Unit(benchmark::kMillisecond);
BENCHMARK(load_with_repeat_groups)->Arg(2000)->Arg(8192)->Unit(benchmark::kMillisecond);
BENCHMARK(sweep_and_contacts)->Arg(200)->Arg(2000)->Arg(8192)->Unit(benchmark::kMillisecond);
BENCHMARK(executed_sweep)->Arg(200)->Arg(2000)->Arg(8192)->Unit(benchmark::kMillisecond);
BENCHMARK(window_lp)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
