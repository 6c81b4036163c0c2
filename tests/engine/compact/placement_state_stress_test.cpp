#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "engine/compact/pair_contacts.h"
#include "engine/compact/placement_repair.h"
#include "engine/compact/state_windows.h"
#include "marker_fixture.h"
#include "state_fixture.h"

using namespace qlk;
using qlk::test::StateFixture;

namespace {

// One result shared by every state, read only.
struct SharedPairs {
    pair_result_t result;
    SharedPairs() { result.entry_count = 1; }
};

const pair_result_t* shared_result(void* owner, placement_state_t&, int32_t, int32_t) {
    return &static_cast<const SharedPairs*>(owner)->result;
}

bool shared_overlap(void*, placement_state_t&, const pair_result_t&, point_t d) {
    return d.x > -50 && d.x < 50 && d.y > -50 && d.y < 50;
}

void shared_collect(void*, const pair_result_t&, const contact_query_t& q, contact_scratch_t& sc) {
    sc.entries.resize(1);
    sc.entries[0].contacts.resize(2);
    sc.entries[0].contacts[0].dx = -q.offset.x;
    sc.entries[0].count = 2;
    sc.entries[0].distance = 1000;
    sc.entry_count = 1;
}

}  // namespace

// Eight worker states load, sweep and repair their own placements at once
// over one shared pair source while another thread requests stops.
TEST(PlacementStateStress, WorkerStatesRunSideBySide) {
    StateFixture f(1000000, 9);
    for (int32_t k = 0; k < 16; ++k) {
        f.add_shape(40 + k * 5, 30 + k * 3);
        f.shapes.back().repeat_x = {0, 200};
        f.shapes.back().min_x = -10000000;
        f.shapes.back().min_y = -10000000;
        f.shapes.back().max_y = 10000000;
        f.shapes.back().settled = k != 1;
        if (k % 5 == 0)
            f.shapes.back().matching = {{matching_x_periodic, 2, 0, 0}};
    }
    f.compactor->links = f.links;
    f.compactor->mode = compact_mode_improve;
    f.compactor->move_range = 200;
    ASSERT_EQ(f.compactor->workers.size(), 8u);
    SharedPairs pairs;
    std::atomic<int32_t> done{0};
    std::vector<std::thread> threads;
    for (size_t w = 0; w < 8; ++w) {
        threads.emplace_back([&, w] {
            placement_state_t& s = *f.compactor->workers[w];
            pair_analysis_t a;
            a.owner = &pairs;
            a.result = shared_result;
            a.collect = shared_collect;
            a.overlaps = shared_overlap;
            pair_tables_t tables;
            pair_tables_bind(tables, s, a);
            std::mt19937 rng(static_cast<unsigned>(w + 1));
            std::uniform_int_distribution<int32_t> pos(0, 20000), shape(0, 15), status(0, 5);
            for (int32_t round = 0; round < 20; ++round) {
                placement_list_t list;
                placement_list_init(list, 300);
                list.count = 300;
                for (int32_t i = 0; i < list.count; ++i) {
                    const int32_t st = status(rng);
                    list.items[i].flags = static_cast<uint16_t>(st == 0 ? 0 : st == 1 ? 2 : 1);
                    list.items[i].packed_ref = shape(rng);
                    list.items[i].x = pos(rng);
                    list.items[i].y = pos(rng);
                }
                list.items[0].packed_ref = 1;  // an unsettled part keeps the improvement going
                if (placement_state_load(s, list) == 0 && !s.to_fit.empty() && pair_tables_reserve(tables)) {
                    window_step_init(s);
                    select_window(s);
                    s.iteration = 1;
                    sweep_pairs_prepare(tables, true);
                    sweep_pairs(tables, pair_check_track);
                    repair_placement(s, true);
                }
                placement_list_free(list);
            }
            done.fetch_add(1);
        });
    }
    std::thread stopper([&] {
        while (done.load() < 8) {
            for (auto& w : f.compactor->workers)
                w->stop.store(0);
            std::this_thread::yield();
        }
        compactor_request_stop(*f.compactor);
    });
    for (auto& t : threads)
        t.join();
    stopper.join();
    for (auto& w : f.compactor->workers)
        EXPECT_EQ(w->stop.load(), 1);
}

// Eight worker states load and sweep placements of their own over the one
// pair-result table of an executed marker, which they fill as they go:
// every state must read the one result each pair publishes first.
TEST(PlacementStateStress, WorkerStatesShareOneExecutedPairTable) {
    qlk::test::ExecutedMarker m;
    m.execute("jakobs1", 9);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(m.compactor->workers.size(), 8u);
    m.compactor->mode = compact_mode_improve;
    m.unsettled.assign(m.records.size(), false);
    m.unsettled[0] = true;  // keeps the improvement going into its windows
    int32_t reach = 0;
    for (const part_shape_t* s : m.shapes)
        reach = std::max({reach, s->width, s->height});
    std::atomic<int64_t> analysed{0};
    std::vector<std::vector<std::pair<const pair_result_t*, std::pair<int32_t, int32_t>>>> seen(8);
    std::vector<std::thread> threads;
    for (size_t w = 0; w < 8; ++w) {
        threads.emplace_back([&, w] {
            placement_state_t& s = *m.compactor->workers[w];
            marker_pair_source_t source;
            marker_pair_source_init(source, m.binding);
            pair_tables_t tables;
            pair_tables_bind(tables, s, marker_pair_analysis(source));
            std::mt19937 rng(static_cast<unsigned>(w + 11));
            std::uniform_int_distribution<int32_t> pos(0, reach * 3);
            for (int32_t round = 0; round < 6; ++round) {
                std::vector<search_placement_t> items = m.records;
                for (search_placement_t& r : items) {
                    r.flags = 1;
                    r.x = pos(rng);
                    r.y = pos(rng);
                }
                placement_list_t list;
                qlk::test::ExecutedMarker::fill_list(list, items);
                if (placement_state_load(s, list) == 0 && pair_tables_reserve(tables)) {
                    window_step_init(s);
                    select_window(s);
                    s.iteration = 2;
                    sweep_pairs_prepare(tables, true);
                    sweep_pairs(tables, pair_check_track);
                    const pair_analysis_t& an = tables.analysis;
                    for (int32_t i = 0; i < s.count; ++i)
                        for (int32_t j = i + 1; j < s.count; ++j)
                            if (pair_flag(s, i, j) & (pair_has_contacts | pair_rigid | pair_overlap_tracked)) {
                                analysed.fetch_add(1);
                                seen[w].push_back({an.result(an.owner, s, i, j),
                                                   {s.shapes[static_cast<size_t>(j)]->unit->table_index,
                                                    s.shapes[static_cast<size_t>(i)]->unit->table_index}});
                            }
                }
                placement_list_free(list);
            }
            EXPECT_EQ(source.failed_pairs, 0);
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_GT(analysed.load(), 0);
    for (const auto& list : seen)
        for (const auto& [result, units] : list)
            EXPECT_EQ(result, find_pair_result(m.setup->pair_results, units.first, units.second));
}
