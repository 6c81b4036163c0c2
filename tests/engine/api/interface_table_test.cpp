#include <array>
#include <functional>
#include <set>
#include <string>

#include "engine/support/support_state.h"
#include "engine_library.h"

namespace {

constexpr int listed_slots[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 38, 39, 40, 41, 42, 43,
                                44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62,
                                63, 64, 65, 67, 68, 69, 70, 71, 73, 74, 75, 76, 77, 78, 79, 80, 82, 83, 84,
                                85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102,
                                103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 115, 116, 117, 118,
                                119, 122, 123, 124, 125};

// A clockwise 10 x 10 mm square, micrometres.
constexpr int square[] = {0, 0, 0, 10000, 10000, 10000, 10000, 0};

int import_one_piece(const EngineLibrary& lib) {
    int id = -1;
    const int flags[3] = {0, 0, 0};
    int status = lib.call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, square, 4, 0, &id);
    status |= lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1);
    status |= lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f);
    status |= lib.call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, flags, flags, 0.0, 0, 0);
    status |= lib.call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, id, 0, 0, 0.0, 0, 0, 0,
                                                0, 0, 1.0, 1.0, 0.0, 0.0, -1);
    status |= lib.call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, 1500000);
    return status;
}

enum State { before_init, not_begun, importing, failed, executed, after_deinit, state_count };
const char* const state_names[] = {"before init", "not begun", "importing", "failed", "executed", "after deinit"};

void enter(const EngineLibrary& lib, State s) {
    lib.call<qlk_void_fn>(QLK_DEINIT);
    if (s == before_init)
        return;
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
    if (s == not_begun)
        return;
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    if (s == failed) {
        ASSERT_EQ(lib.call<qlk_int_fn>(QLK_SET_OVERLAP, -1), 3);
    }
    if (s == executed) {
        ASSERT_EQ(import_one_piece(lib), 0);
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 0);
    }
    if (s == after_deinit)
        lib.call<qlk_void_fn>(QLK_DEINIT);
}

}  // namespace

TEST(InterfaceTable, VersionAndNullSlotsBeforeInit) {
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded()) << dlerror();
    int version = 0;
    EXPECT_EQ(lib.call<qlk_get_version_fn>(QLK_GET_VERSION, &version), 0);
    EXPECT_EQ(version, 101);
    const std::set<int> listed(std::begin(listed_slots), std::end(listed_slots));
    for (int slot = 0; slot < QLK_SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(lib.table().slot[slot] != nullptr, listed.count(slot) == 1);
    }
    // The same table before and after init.
    const auto entry = reinterpret_cast<qlk_get_interface_fn>(dlsym(lib.handle(), "qlk_get_interface"));
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
    EXPECT_EQ(entry(), &lib.table());
    EXPECT_EQ(lib.call<qlk_void_fn>(QLK_DEINIT), 0);
    EXPECT_EQ(lib.call<qlk_void_fn>(QLK_DEINIT), 0);  // without init too
    using inject_fn = int (*)(const void*);
    const auto inject = reinterpret_cast<inject_fn>(dlsym(lib.handle(), "_clib_inject_"));
    ASSERT_NE(inject, nullptr);
    const uint32_t other_version[3] = {5, 0, 0};
    EXPECT_EQ(inject(other_version), 0);
    EXPECT_EQ(inject(nullptr), 0);
    // A state whose sequence is not below the library's own changes nothing.
    EXPECT_EQ(inject(&qlk::engine_support_state()), 1);
}

TEST(InterfaceTable, CallOrderMatrix) {
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded()) << dlerror();
    int out = 0;
    char text[128];
    const int ids[1] = {0};
    struct Row {
        const char* name;
        std::function<int()> op;
        std::array<int, state_count> expected;  // in the order of State
    };
    const Row rows[] = {
        {"get_version", [&] { return lib.call<qlk_get_version_fn>(QLK_GET_VERSION, &out); }, {0, 0, 0, 0, 0, 0}},
        {"begin_marker", [&] { return lib.call<qlk_void_fn>(QLK_BEGIN_MARKER); }, {1, 0, 0, 0, 0, 1}},
        // An empty marker fails validation (no shape) with 3.
        {"execute", [&] { return lib.call<qlk_void_fn>(QLK_EXECUTE); }, {1, 1, 3, 1, 1, 1}},
        {"set_overlap", [&] { return lib.call<qlk_int_fn>(QLK_SET_OVERLAP, 200); }, {1, 1, 0, 1, 1, 1}},
        {"add_tilt_range", [&] { return lib.call<qlk_add_tilt_range_fn>(QLK_ADD_TILT_RANGE, 10.0, 20.0, 1); },
         {1, 1, 0, 1, 1, 1}},
        {"add_geometric_shape_int",
         [&] { return lib.call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, square, 4, 0, &out); },
         {1, 1, 0, 1, 1, 1}},
        {"begin_stencil_import", [&] { return lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1); }, {1, 1, 0, 1, 1, 1}},
        {"set_instance_groups (no instance)",
         [&] { return lib.call<qlk_set_instance_groups_fn>(QLK_SET_INSTANCE_GROUPS, ids, 1); }, {1, 1, 1, 1, 1, 1}},
        {"add_group", [&] { return lib.call<qlk_int2_out_fn>(QLK_ADD_GROUP, 1, 0, &out); }, {1, 1, 0, 1, 1, 1}},
        {"set_main_fabric", [&] { return lib.call<qlk_int_fn>(QLK_SET_MAIN_FABRIC, 1000); }, {1, 1, 0, 1, 1, 1}},
        {"begin_bind_import", [&] { return lib.call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, 2); }, {1, 1, 0, 1, 1, 1}},
        {"set_validation_level", [&] { return lib.call<qlk_int_fn>(QLK_SET_VALIDATION_LEVEL, 2); }, {1, 0, 0, 0, 0, 1}},
        {"set_dump_data", [&] { return lib.call<qlk_int_fn>(QLK_SET_DUMP_DATA, 0); }, {1, 0, 0, 0, 0, 1}},
        {"set_run_option", [&] { return lib.call<qlk_int_fn>(QLK_SET_RUN_OPTION, 1); }, {1, 0, 0, 0, 0, 1}},
        {"set_engine_option", [&] { return lib.call<qlk_int_fn>(QLK_SET_ENGINE_OPTION, 0); }, {0, 0, 0, 0, 0, 0}},
        {"set_api_call_log", [&] { return lib.call<qlk_int_fn>(QLK_SET_API_CALL_LOG, 0); }, {0, 0, 0, 0, 0, 0}},
        {"set_marker_name_utf8", [&] { return lib.call<qlk_utf8_fn>(QLK_SET_MARKER_NAME_UTF8, "m"); },
         {1, 0, 0, 0, 0, 1}},
        {"get_last_error_text",
         [&] {
             out = static_cast<int>(sizeof(text));
             return lib.call<qlk_get_last_error_text_fn>(QLK_GET_LAST_ERROR_TEXT, text, &out);
         },
         {1, 0, 0, 0, 0, 1}},
        {"check_executed", [&] { return lib.call<qlk_void_fn>(QLK_CHECK_EXECUTED); }, {1, 1, 1, 1, 0, 1}},
        {"get_stencil_count", [&] { return lib.call<qlk_int_out_fn>(QLK_GET_STENCIL_COUNT, &out); },
         {1, 1, 1, 1, 0, 1}},
        {"select_stencil_instance", [&] { return lib.call<qlk_int2_fn>(QLK_SELECT_STENCIL_INSTANCE, 0, 0); },
         {1, 1, 1, 1, 0, 1}},
        // Without a search no run starts.
        {"start_nesting_timed", [&] { return lib.call<qlk_start_nesting_timed_fn>(QLK_START_NESTING_TIMED, 0, 1.0); },
         {1, 1, 1, 1, 1, 1}},
        {"stop_nesting", [&] { return lib.call<qlk_void_fn>(QLK_STOP_NESTING); }, {1, 1, 1, 1, 0, 1}},
        {"compact_range_90 (flag 2)", [&] { return lib.call<qlk_int2_fn>(QLK_COMPACT_RANGE_90, 0, 2); },
         {1, 1, 1, 1, 3, 1}},
        {"get_max_workers", [&] { return lib.call<qlk_int_out_fn>(QLK_GET_MAX_WORKERS, &out); }, {1, 0, 0, 0, 0, 1}},
        {"set_callbacks",
         [&] {
             return lib.call<qlk_set_callbacks_fn>(QLK_SET_CALLBACKS, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
         },
         {1, 0, 0, 0, 0, 1}},
        {"deinit", [&] { return lib.call<qlk_void_fn>(QLK_DEINIT); }, {0, 0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        for (int s = 0; s < state_count; ++s) {
            SCOPED_TRACE(std::string(r.name) + " / " + state_names[s]);
            enter(lib, static_cast<State>(s));
            EXPECT_EQ(r.op(), r.expected[static_cast<size_t>(s)]);
        }
    }
}

TEST(InterfaceTable, StickyErrorHoldsUntilBeginMarker) {
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
    // An import before begin_marker fails, and so does every later one.
    EXPECT_EQ(lib.call<qlk_int_fn>(QLK_SET_SEARCH_MODE, 1), 1);
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    EXPECT_EQ(lib.call<qlk_int_fn>(QLK_SET_SEARCH_MODE, 4), 3);
    EXPECT_EQ(lib.call<qlk_int_fn>(QLK_SET_SEARCH_MODE, 1), 1);
    EXPECT_EQ(import_one_piece(lib), 1);
    EXPECT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 1);
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    EXPECT_EQ(import_one_piece(lib), 0);
    EXPECT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 0);
    // A second execute is refused and leaves the marker failed: results too.
    EXPECT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 1);
    EXPECT_EQ(lib.call<qlk_void_fn>(QLK_CHECK_EXECUTED), 1);
    // begin_marker on that marker predefines the groups again: user ids from 13.
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    int id = -1;
    EXPECT_EQ(lib.call<qlk_int2_out_fn>(QLK_ADD_GROUP, 1, 0, &id), 0);
    EXPECT_EQ(id, 13);
}

TEST(InterfaceTable, LastErrorTextOfValidation) {
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    int size = -1;
    EXPECT_EQ(lib.call<qlk_get_last_error_text_fn>(QLK_GET_LAST_ERROR_TEXT, nullptr, &size), 0);
    EXPECT_EQ(size, 9);  // "No error."
    EXPECT_EQ(lib.call<qlk_get_last_error_text_fn>(QLK_GET_LAST_ERROR_TEXT, nullptr, nullptr), 3);

    ASSERT_EQ(import_one_piece(lib), 0);
    const int bad_group[1] = {13};  // one past the predefined groups
    // A second piece carries the bad group.
    const int flags[3] = {0, 0, 0};
    ASSERT_EQ(lib.call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1), 0);
    ASSERT_EQ(lib.call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(lib.call<qlk_set_instance_groups_fn>(QLK_SET_INSTANCE_GROUPS, bad_group, 1), 0);
    ASSERT_EQ(lib.call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, flags, flags, 0.0, 0, 0), 0);
    ASSERT_EQ(lib.call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, 0, 0, 0, 0.0, 0, 0, 0, 0,
                                                0, 1.0, 1.0, 0.0, 0.0, -1),
              0);
    EXPECT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 3);
    const std::string expected = "A instance references a invalid group (see set_instance_groups).";
    char text[128];
    size = static_cast<int>(expected.size());  // one short of the terminator
    EXPECT_EQ(lib.call<qlk_get_last_error_text_fn>(QLK_GET_LAST_ERROR_TEXT, text, &size), 3);
    size = static_cast<int>(sizeof(text));
    ASSERT_EQ(lib.call<qlk_get_last_error_text_fn>(QLK_GET_LAST_ERROR_TEXT, text, &size), 0);
    EXPECT_EQ(text, expected);
    ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    size = -1;
    lib.call<qlk_get_last_error_text_fn>(QLK_GET_LAST_ERROR_TEXT, nullptr, &size);
    EXPECT_EQ(size, 9);
}

TEST(InterfaceTable, InitDeinitLoopLeavesNothingBehind) {
    // Run under ASan's leak checker: a thousand cycles with a marker each.
    EngineLibrary lib;
    ASSERT_TRUE(lib.loaded());
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_INIT), 0);
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
        ASSERT_EQ(import_one_piece(lib), 0);
        ASSERT_EQ(lib.call<qlk_add_tilt_range_fn>(QLK_ADD_TILT_RANGE, 10.0, 20.0, 1), 0);
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_EXECUTE), 0);
        ASSERT_EQ(lib.call<qlk_void_fn>(QLK_DEINIT), 0);
    }
}
