#include "engine/api/api_log_hook.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "linked_engine.h"

namespace {

std::string g_records;
bool g_enabled = false;

void record_call(int slot) {
    g_records += "#" + std::to_string(slot);
}

void record_argument(const void* data, int count, int type, int is_array, char direction) {
    g_records += "|" + std::string(1, direction) + "|" + std::to_string(type) + "|" + std::to_string(is_array) + "|" +
                 std::to_string(count);
    if (direction == 'i' && data && type == 0)
        for (int i = 0; i < count; ++i)
            g_records += "|" + std::to_string(static_cast<const int*>(data)[i]);
}

// Swaps the support layer's writer for one that keeps the records in memory.
struct RecordingLog {
    qlk::api_log_hooks saved = qlk::installed_api_log_hooks();
    RecordingLog() {
        g_records.clear();
        g_enabled = true;
        qlk::install_api_log_hooks({[](int flag) { g_enabled = flag != 0; }, [] { return g_enabled; }, record_call,
                                    record_argument});
    }
    ~RecordingLog() { qlk::install_api_log_hooks(saved); }
};

using linked::call;

}  // namespace

TEST(ApiLogHook, SlotsWriteTheirRecords) {
    RecordingLog log;
    int version = 0;
    call<qlk_get_version_fn>(QLK_GET_VERSION, &version);
    EXPECT_EQ(g_records, "#0|o|0|0|0");

    g_records.clear();
    ASSERT_EQ(call<qlk_void_fn>(QLK_INIT), 0);
    ASSERT_EQ(call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    // begin_marker: its header, then the predefined groups through slots 38, 39, 41, 42.
    EXPECT_EQ(g_records.substr(0, 12), "#1#4#38|i|0|");
    EXPECT_NE(g_records.find("#39|i|0|0|1|1|i|0|0|1|4|o|0|0|0"), std::string::npos);

    g_records.clear();
    call<qlk_int_fn>(QLK_SET_OVERLAP, 200);
    EXPECT_EQ(g_records, "#51|i|0|0|1|200");

    g_records.clear();
    const int square[] = {0, 0, 0, 10, 10, 10, 10, 0};
    int id = -1;
    call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, square, 4, 0, &id);
    EXPECT_EQ(g_records, "#12|i|0|1|8|0|0|0|10|10|10|10|0|i|0|0|1|4|i|0|0|1|0|o|0|0|0");

    // The bind slots write nothing, and neither does anything with the log off.
    g_records.clear();
    call<qlk_int_fn>(QLK_BEGIN_BIND_IMPORT, 1);
    EXPECT_EQ(g_records, "");
    call<qlk_int_fn>(QLK_SET_API_CALL_LOG, 0);
    call<qlk_int_fn>(QLK_SET_OVERLAP, 200);
    EXPECT_EQ(g_records, "");
    call<qlk_void_fn>(QLK_DEINIT);
}

// A log writer that fails (here: throws, as an out-of-memory string would)
// must neither escape through the C table nor change what the call does.
TEST(ApiLogHook, AFailingLogWriterChangesNothing) {
    const qlk::api_log_hooks saved = qlk::installed_api_log_hooks();
    qlk::install_api_log_hooks({[](int) {}, [] { return true; }, [](int) { throw std::bad_alloc(); },
                                [](const void*, int, int, int, char) { throw std::runtime_error("disk full"); }});
    ASSERT_EQ(call<qlk_void_fn>(QLK_INIT), 0);
    EXPECT_EQ(call<qlk_void_fn>(QLK_BEGIN_MARKER), 0);
    EXPECT_EQ(call<qlk_int_fn>(QLK_SET_OVERLAP, 200), 0);
    const int square[] = {0, 0, 0, 10000, 10000, 10000, 10000, 0};
    int id = -1;
    EXPECT_EQ(call<qlk_add_shape_int_fn>(QLK_ADD_GEOMETRIC_SHAPE_INT, square, 4, 0, &id), 0);
    EXPECT_EQ(id, 0);
    qlk::install_api_log_hooks(saved);
    call<qlk_void_fn>(QLK_DEINIT);
}
