#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/search/nesting_context.h"
#include "engine/search/execute_setup.h"
#include "engine/search/nesting_problem.h"
#include "engine/search/search_backend.h"

#include "engine/api/library.h"
#include "engine_library.h"
#include "esicup_instance.h"

namespace {

const char* const instances[] = {"albano", "jakobs1", "shirts", "trousers"};

// Validation level 2 refuses outlines under 1 mm^2: at x100 only albano's
// pieces are that large.
struct LevelTwo {
    const char* name;
    int status;
};
const LevelTwo level_two[] = {{"albano", 0}, {"jakobs1", 3}, {"shirts", 3}, {"trousers", 3}};

std::string instance_path(const char* name) {
    return std::string(VX_TEST_DATA_DIR) + "/esicup/" + name + ".json";
}

// x100, then truncated by the engine: the reference area uses the same values.
int64_t truncated_area2(const EsicupItem& item) {
    int64_t sum = 0;
    const size_t n = item.points.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& [ax, ay] = item.points[i];
        const auto& [bx, by] = item.points[(i + 1) % n];
        sum += int64_t{static_cast<int32_t>(ax * 100)} * static_cast<int32_t>(by * 100) -
               int64_t{static_cast<int32_t>(bx * 100)} * static_cast<int32_t>(ay * 100);
    }
    return std::llabs(sum);
}

int thread_count() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

}  // namespace

TEST(EsicupImport, ThroughTheLoadedLibrary) {
    std::thread([] {}).join();  // a sanitiser's own helper thread starts now
    const int threads = thread_count();
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
    for (const auto& [name, level_two_status] : level_two) {
        SCOPED_TRACE(name);
        const EsicupInstance inst = read_esicup(instance_path(name));
        ASSERT_FALSE(inst.items.empty());
        int copies = 0;
        for (const EsicupItem& item : inst.items)
            copies += item.demand;
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        const auto call = [&]<class Fn>(int slot, auto... args) { return lib.call<Fn>(slot, args...); };
        ASSERT_EQ(lib.call<qlk_int_fn>(QLK_SET_VALIDATION_LEVEL, 2), 0);
        ASSERT_EQ(import_instance(inst, call), 0);
        EXPECT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), level_two_status);
        ASSERT_EQ(lib.call<qlk_int_fn>(QLK_SET_VALIDATION_LEVEL, 1), 0);
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        ASSERT_EQ(import_instance(inst, call), 0);
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 0);
        // The set-up's worker pool has ended its threads.
        EXPECT_EQ(thread_count(), threads);
        int stencils = 0, width = 0;
        ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_STENCIL_COUNT, &stencils), 0);
        EXPECT_EQ(stencils, copies);
        ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_MAIN_FABRIC_WIDTH, &width), 0);
        EXPECT_EQ(width, static_cast<int>(inst.strip_height * 100));
        int selection = -9, count = -9;
        ASSERT_EQ(lib.call<qlk_get_stencil_result_fn>(QLK_GET_STENCIL_RESULT, nullptr, copies - 1, &selection, &count), 0);
        EXPECT_EQ(selection, 0);
        EXPECT_EQ(count, 1);
    }
}

TEST(EsicupImport, EngineCountsMatchTheData) {
    const auto call = []<class Fn>(int slot, auto... args) {
        return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
    };
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_INIT), 0);
    for (const char* name : instances) {
        SCOPED_TRACE(name);
        const EsicupInstance inst = read_esicup(instance_path(name));
        ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        ASSERT_EQ(import_instance(inst, call), 0);
        const qlk::marker_t& m = qlk::library().engine->marker;
        ASSERT_EQ(m.geometric.count, static_cast<int>(inst.items.size()));
        int copies = 0;
        int64_t area = 0, expected_area = 0;
        for (size_t i = 0; i < inst.items.size(); ++i) {
            const qlk::geometric_shape_t& s = m.geometric.entries[i];
            const int64_t shape_area = -qlk::shoelace_sum({s.points, static_cast<size_t>(s.point_count)});
            EXPECT_GT(shape_area, 0) << "stored clockwise";
            area += shape_area * inst.items[i].demand;
            expected_area += truncated_area2(inst.items[i]) * inst.items[i].demand;
            copies += inst.items[i].demand;
        }
        EXPECT_EQ(area, expected_area);
        EXPECT_EQ(m.stencils.count, copies);
        int instances_total = 0;
        for (int s = 0; s < m.stencils.count; ++s)
            instances_total += m.stencils.records[s].instance_count;
        EXPECT_EQ(instances_total, copies);
        ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_EXECUTE), 0);
        const qlk::SearchBackend& search = *qlk::library().engine->search;
        ASSERT_NE(search.problem(), nullptr);
        EXPECT_FALSE(search.problem()->parts.empty());
        EXPECT_EQ(search.problem()->pool, nullptr);
        EXPECT_EQ(search.setup_stage(), 2);
        // Parallel tasks: one per worker thread, one evaluation entry each.
        const qlk::nesting_context_t* context = search.nesting_context();
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->task_count, search.max_workers());
        EXPECT_EQ(context->evaluation_entry_count, search.max_workers());
        EXPECT_EQ(context->pool.worker_count, search.max_workers() - 1);
        // Execute's last step set the tasks up over the tables it built.
        const qlk::execute_setup_t& built = *qlk::library().engine->search->execute_state();
        EXPECT_EQ(context->units, &built.placements);
        EXPECT_EQ(context->pairs, &built.pair_results);
        EXPECT_EQ(context->stencil_rows, m.stencils.count);
        EXPECT_EQ(context->fabric_width, m.fabrics.width);
        ASSERT_EQ(context->unit_weights.count, static_cast<int32_t>(built.placements.unit_pointers.size()));
        for (int32_t u = 0; u < context->unit_weights.count; ++u) {
            if (const qlk::placement_unit_t* unit = built.placements.unit_pointers[static_cast<size_t>(u)]) {
                EXPECT_EQ(context->unit_weights.items[u].base, unit->weight);
            }
        }
        EXPECT_EQ(context->timing_lists[qlk::timing_task_threads].count, context->task_count);
        EXPECT_EQ(context->reset_done, 1);
    }
    call.operator()<qlk_void_fn>(QLK_DEINIT);
}

// The worker slots answer from the nesting context; execute sets up its
// tasks without starting a thread, and nothing is left after deinit.
TEST(EsicupImport, WorkerSlotsThroughTheLoadedLibrary) {
    std::thread([] {}).join();
    const int threads = thread_count();
    {
        EngineLibrary lib;
        ASSERT_TRUE(lib.loaded());
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
        const auto call = [&]<class Fn>(int slot, auto... args) { return lib.call<Fn>(slot, args...); };
        for (const char* name : instances) {
            SCOPED_TRACE(name);
            const EsicupInstance inst = read_esicup(instance_path(name));
            ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
            ASSERT_EQ(import_instance(inst, call), 0);
            ASSERT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 0);
            EXPECT_EQ(thread_count(), threads);
            int workers = 0, in_use = 0;
            ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_MAX_WORKERS, &workers), 0);
            ASSERT_GE(workers, 1);
            const int wanted = workers < 3 ? workers : 3;
            ASSERT_EQ(lib.call<qlk_int_fn>(QLK_SET_WORKERS_IN_USE, wanted), 0);
            ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_WORKERS_IN_USE, &in_use), 0);
            EXPECT_EQ(in_use, wanted);
            EXPECT_EQ(lib.call<qlk_int_fn>(QLK_SET_WORKERS_IN_USE, workers + 1), 3);
            ASSERT_EQ(lib.call<qlk_int_out_fn>(QLK_GET_WORKERS_IN_USE, &in_use), 0);
            EXPECT_EQ(in_use, wanted);
        }
        EXPECT_EQ(lib.call<qlk_void_fn>(QLK_DEINIT), 0);
    }
    EXPECT_EQ(thread_count(), threads);
}

// Slot 117 leaves exactly its number of evaluation entries active.
TEST(EsicupImport, WorkerSlotSetsTheActiveEntries) {
    const auto call = []<class Fn>(int slot, auto... args) {
        return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
    };
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_INIT), 0);
    const EsicupInstance inst = read_esicup(instance_path("jakobs1"));
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    ASSERT_EQ(import_instance(inst, call), 0);
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_EXECUTE), 0);
    const qlk::nesting_context_t& context = *qlk::library().engine->search->nesting_context();
    const int wanted = context.worker_count < 3 ? context.worker_count : 3;
    ASSERT_EQ(call.operator()<qlk_int_fn>(QLK_SET_WORKERS_IN_USE, wanted), 0);
    int active = 0;
    for (int32_t i = 0; i < context.task_count; ++i)
        for (int32_t e = 0; e < context.tasks[i].entries.count; ++e)
            active += context.tasks[i].entries.items[e].active;
    EXPECT_EQ(active, wanted);
    call.operator()<qlk_void_fn>(QLK_DEINIT);
}

// Slot 117 from another thread while execute rebuilds the tasks: every call
// is answered at once, none touches the entries execute is setting up, and
// once execute is done the slot sets them again.
TEST(EsicupImport, WorkerSlotDuringExecuteStress) {
    const auto call = []<class Fn>(int slot, auto... args) {
        return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
    };
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_INIT), 0);
    const EsicupInstance inst = read_esicup(instance_path("albano"));
    int workers = 0;
    ASSERT_EQ(call.operator()<qlk_int_out_fn>(QLK_GET_MAX_WORKERS, &workers), 0);
    std::atomic<bool> executing{true};
    std::thread caller([&] {
        for (int k = 0; executing.load(); ++k) {
            EXPECT_EQ(call.operator()<qlk_int_fn>(QLK_SET_WORKERS_IN_USE, 1 + k % workers), 0);
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        ASSERT_EQ(import_instance(inst, call), 0);
        ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_EXECUTE), 0);
    }
    executing.store(false);
    caller.join();

    const qlk::nesting_context_t& context = *qlk::library().engine->search->nesting_context();
    ASSERT_EQ(call.operator()<qlk_int_fn>(QLK_SET_WORKERS_IN_USE, 1), 0);
    int in_use = 0;
    ASSERT_EQ(call.operator()<qlk_int_out_fn>(QLK_GET_WORKERS_IN_USE, &in_use), 0);
    EXPECT_EQ(in_use, 1);
    int active = 0;
    for (int32_t i = 0; i < context.task_count; ++i)
        for (int32_t e = 0; e < context.tasks[i].entries.count; ++e)
            active += context.tasks[i].entries.items[e].active;
    EXPECT_EQ(active, 1);
    call.operator()<qlk_void_fn>(QLK_DEINIT);
}
