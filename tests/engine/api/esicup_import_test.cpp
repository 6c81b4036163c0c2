#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace

TEST(EsicupImport, ThroughTheLoadedLibrary) {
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
    }
    call.operator()<qlk_void_fn>(QLK_DEINIT);
}
