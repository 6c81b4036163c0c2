// Execute on the public instances builds the placement units and sizes the
// pair-result table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/api/library.h"
#include "engine/search/execute_setup.h"
#include "engine/search/search_backend.h"
#include "engine_library.h"
#include "esicup_instance.h"

namespace {

std::string instance_path(const char* name) { return std::string(VX_TEST_DATA_DIR) + "/esicup/" + name + ".json"; }

// Outlines up to translation, as the engine stores them (x100, truncated).
size_t distinct_outlines(const EsicupInstance& inst) {
    std::set<std::vector<std::pair<int32_t, int32_t>>> seen;
    for (const EsicupItem& item : inst.items) {
        std::vector<std::pair<int32_t, int32_t>> pts;
        int32_t min_x = INT32_MAX, min_y = INT32_MAX;
        for (const auto& [x, y] : item.points) {
            pts.emplace_back(static_cast<int32_t>(x * 100), static_cast<int32_t>(y * 100));
            min_x = std::min(min_x, pts.back().first);
            min_y = std::min(min_y, pts.back().second);
        }
        for (auto& p : pts)
            p = {p.first - min_x, p.second - min_y};
        seen.insert(pts);
    }
    return seen.size();
}

}  // namespace

TEST(PairExecute, ThroughTheLoadedLibraryExecuteAnswersZero) {
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        const EsicupInstance inst = read_esicup(instance_path(name));
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        const auto call = [&]<class Fn>(int slot, auto... args) { return lib.call<Fn>(slot, args...); };
        ASSERT_EQ(import_instance(inst, call), 0);
        EXPECT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 0);
    }
}

TEST(PairExecute, UnitsAreTheDistinctShapesAndEveryPairBuilds) {
    const auto call = []<class Fn>(int slot, auto... args) {
        return reinterpret_cast<Fn>(qlk_get_interface()->slot[slot])(args...);
    };
    ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_INIT), 0);
    for (const char* name : {"albano", "jakobs1", "shirts", "trousers"}) {
        SCOPED_TRACE(name);
        const EsicupInstance inst = read_esicup(instance_path(name));
        ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        ASSERT_EQ(import_instance(inst, call), 0);
        ASSERT_EQ(call.operator()<qlk_void_fn>(QLK_EXECUTE), 0);
        qlk::execute_setup_t* s = qlk::library().engine->search->execute_state();
        ASSERT_NE(s, nullptr);
        const qlk::placement_table_t& t = s->placements;
        EXPECT_EQ(static_cast<size_t>(t.execute_units), distinct_outlines(inst));
        EXPECT_EQ(t.classed_units, t.execute_units);  // no fabric rows
        EXPECT_EQ(s->pair_results.row_count, t.execute_units + 16 + 1);
        qlk::pair_builder_t builder;
        qlk::pair_builder_init(builder, s->setup.overlap.v, &s->nfp_cache, s->setup.problem.get(), nullptr, 0);
        for (int32_t a = 0; a < t.execute_units; ++a)
            for (int32_t b = 0; b < t.execute_units; ++b) {
                const qlk::pair_result_t* r = qlk::get_or_build_pair_result(
                    s->pair_results, *t.unit_pointers[static_cast<size_t>(a)], *t.unit_pointers[static_cast<size_t>(b)],
                    builder);
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(r->built, 1);
            }
    }
}
