#include "engine/support/api_call_log.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/support/files.h"
#include "engine/support/support_state.h"
#include "engine/support/text.h"
#include "engine/support/time_stamp.h"

namespace qlk {
namespace {

enum : int {
    type_int = 0,
    type_none = 1,
    type_float = 2,
    type_double = 3,
    type_context = 4,
    type_int_pointer = 5,
};

struct api_call_log_t {
    std::filesystem::path path;
};

std::atomic<bool> g_on{false};
std::mutex g_lock;  // stop_nesting may log from another thread
std::unique_ptr<api_call_log_t> g_state;

void append_record(std::string_view record) {
    std::lock_guard guard(g_lock);
    if (g_state && !g_state->path.empty())
        append_to_file(g_state->path, record);
}

void append_value(std::string& out, const void* data, int type, int i) {
    out += '|';
    switch (type) {
    case type_int:
    case type_int_pointer:
        append_int(out, static_cast<const int32_t*>(data)[i]);
        break;
    case type_float:
    case type_double:
        append_fixed(out, static_cast<const double*>(data)[i], 6);
        break;
    default:  // a context pointer
        out += '0';
        break;
    }
}

}  // namespace

void api_call_log_switch(int flag) {
    std::lock_guard guard(g_lock);
    if (flag != 0 && !g_state) {
        g_state = std::make_unique<api_call_log_t>();
        g_state->path = debug_file_path(make_stamped_name("qlkicall", "log"));
    }
    if (g_state)
        g_on.store(flag != 0 && !g_state->path.empty(), std::memory_order_relaxed);
}

bool api_call_log_enabled() { return g_on.load(std::memory_order_relaxed); }

void api_log_call(int slot) {
    if (!api_call_log_enabled())
        return;
    std::string record = "#";
    append_int(record, std::chrono::steady_clock::now().time_since_epoch().count());
    record += '$';
    append_int(record, slot);
    append_record(record);
}

void api_log_argument(const void* data, int count, int type, int is_array, char direction) {
    if (!api_call_log_enabled())
        return;
    const bool input = direction == 'i';
    const int n = !data ? 0 : is_array ? count : 1;
    std::string record = input ? "|i|" : "|o|";
    append_int(record, type);
    record += '|';
    append_int(record, is_array);
    record += '|';
    append_int(record, n);
    if (input && type != type_none)
        for (int i = 0; i < n; ++i)
            append_value(record, data, type, i);
    append_record(record);
}

std::filesystem::path api_call_log_path() {
    std::lock_guard guard(g_lock);
    return g_state ? g_state->path : std::filesystem::path();
}

void api_call_log_release() {
    std::lock_guard guard(g_lock);
    g_on.store(false);
    g_state.reset();
}

}  // namespace qlk
