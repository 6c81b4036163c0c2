#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/model/engine_params.h"
#include "engine/search/search_backend.h"
#include "engine/support/api_call_log.h"
#include "engine/support/files.h"
#include "engine/support/temp_home.h"
#include "engine/support/timing_log.h"
#include "linked_engine.h"

namespace {

using linked::call;

class DebugFiles : public qlk_test::TempHome {};

std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        out.push_back(entry.path());
    return out;
}

}  // namespace

TEST_F(DebugFiles, DumpAtExecuteAndTheCallLog) {
    qlk::set_time_source(qlk_test::fixed_time);
    ASSERT_EQ(call<qlk_void_fn>(QLK_INIT), 0);
    ASSERT_EQ(call<qlk_int_fn>(QLK_SET_API_CALL_LOG, 1), 0);
    ASSERT_EQ(call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    ASSERT_EQ(call<qlk_int_fn>(QLK_SET_API_CALL_LOG, 0), 0);
    const std::string log = qlk_test::read_bytes(qlk::api_call_log_path());
    qlk::api_call_log_release();  // other tests of this process start without a log
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.find('#'), 0u);
    EXPECT_NE(log.find("$4#"), std::string::npos);  // begin_marker's header, then the group slots

    // Without the dump flag execute writes nothing; with it, one archive.
    const int square[] = {0, 0, 0, 10000, 10000, 10000, 10000, 0};
    const int flags[3] = {0, 0, 0};
    int id = -1;
    ASSERT_EQ(call<qlk_int_fn>(QLK_SET_DUMP_DATA, 1), 0);
    ASSERT_EQ(call<qlk_utf8_fn>(QLK_SET_MARKER_NAME_UTF8, "../../x"), 0);
    ASSERT_EQ(call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, square, 4, 0, &id), 0);
    ASSERT_EQ(call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1), 0);
    ASSERT_EQ(call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, flags, flags, 0.0, 0, 0), 0);
    ASSERT_EQ(call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, id, 0, 0, 0.0, 0, 0, 0, 0,
                                            0, 1.0, 1.0, 0.0, 0.0, -1),
              0);
    const size_t before = files_in(debug_info_dir()).size();
    ASSERT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 0);
    size_t archives = 0;
    for (const auto& path : files_in(debug_info_dir()))
        archives += path.extension() == ".dat" ? 1 : 0;
    EXPECT_EQ(archives, 1u);
    EXPECT_EQ(files_in(debug_info_dir()).size(), before + 1);
    call<qlk_void_fn>(QLK_DEINIT);
}

TEST_F(DebugFiles, ExecuteClosesItsTimingEventsWithTheirNotes) {
    qlk::set_time_source(qlk_test::fixed_time);
    ASSERT_EQ(call<qlk_int_fn>(QLK_SET_ENGINE_OPTION, 1), 0);
    ASSERT_EQ(call<qlk_void_fn>(QLK_INIT), 0);
    ASSERT_EQ(call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    ASSERT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 3);  // no shape: validation fails
    ASSERT_EQ(call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    const int square[] = {0, 0, 0, 10000, 10000, 10000, 10000, 0};
    const int flags[3] = {0, 0, 0};
    int id = -1;
    ASSERT_EQ(call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, square, 4, 0, &id), 0);
    ASSERT_EQ(call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1), 0);
    ASSERT_EQ(call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, flags, flags, 0.0, 0, 0), 0);
    ASSERT_EQ(call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, id, 0, 0, 0.0, 0, 0, 0, 0,
                                            0, 1.0, 1.0, 0.0, 0.0, -1),
              0);
    ASSERT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 0);
    const qlk::timing_log_t* log = qlk::library_timing_log();
    ASSERT_NE(log, nullptr);
    const std::string text = qlk_test::read_bytes(log->file_path);
    call<qlk_void_fn>(QLK_DEINIT);
    call<qlk_int_fn>(QLK_SET_ENGINE_OPTION, 0);
    // The refused execute: validation closes "before execute" with "valid"
    // and "import" with the failing stage and its status.
    EXPECT_NE(text.find("|\t| @ valid\n|\t+- before execute finished at:"), std::string::npos) << text;
    EXPECT_NE(text.find("\n| @ before execute (3)\n+- import finished at:"), std::string::npos) << text;
    // The executed marker: the set-up closes "execute" with its answer and stage.
    EXPECT_NE(text.find("|\t| @ 1 (2)\n|\t+- execute finished at:"), std::string::npos) << text;
}

// The parameter file may ask for the marker dump without the dump flag, and
// for a stamped copy of every parameter at each run start; its values hold
// across run starts.
TEST_F(DebugFiles, ParameterFileAsksForDumpsAndSurvivesRunStarts) {
    qlk::set_time_source(qlk_test::fixed_time);
    ASSERT_EQ(call<qlk_void_fn>(QLK_INIT), 0);
    qlk::parameter_holder& params = *qlk::library().engine->search->parameters();
    params.file = m_root / "qlk.ini";
    ASSERT_TRUE(qlk::write_file_atomically(params.file, "[QLK_DEBUG_PARAMS_T]\ndbg_params->dump_dat_file=1\n"
                                                        "dbg_params->dump_ini_file=1\n"
                                                        "[MARKER_PARAMS_T]\nmp->free_rotation_angle=123\n"));
    ASSERT_EQ(call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    const int square[] = {0, 0, 0, 10000, 10000, 10000, 10000, 0};
    const int flags[3] = {0, 0, 0};
    int id = -1;
    ASSERT_EQ(call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, square, 4, 0, &id), 0);
    ASSERT_EQ(call<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1), 0);
    ASSERT_EQ(call<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f), 0);
    ASSERT_EQ(call<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, flags, flags, 0.0, 0, 0), 0);
    ASSERT_EQ(call<qlk_add_construction_fn>(QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, id, 0, 0, 0.0, 0, 0, 0, 0,
                                            0, 1.0, 1.0, 0.0, 0.0, -1),
              0);
    ASSERT_EQ(call<qlk_void_fn>(QLK_EXECUTE), 0);
    const auto count = [&](const char* extension) {
        size_t n = 0;
        for (const auto& path : files_in(debug_info_dir()))
            n += path.extension() == extension ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(".dat"), 1u);
    EXPECT_EQ(count(".ini"), 0u);
    EXPECT_EQ(params.nest.free_rotation_angle, 123);
    params.nest.free_rotation_angle = 7;  // a run start reloads the file
    static int tick = 0;
    for (size_t run = 1; run <= 2; ++run) {
        // A later millisecond for each run start, as the real clock gives.
        tick = static_cast<int>(run);
        qlk::set_time_source([](qlk::time_stamp_t& t) {
            qlk_test::fixed_time(t);
            t.millisecond = tick;
            return true;
        });
        call<qlk_int_fn>(QLK_START_NESTING, 0);
        EXPECT_EQ(count(".ini"), run);
        EXPECT_EQ(params.nest.free_rotation_angle, 123);
    }
    call<qlk_void_fn>(QLK_DEINIT);
}
