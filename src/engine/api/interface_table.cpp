#include "engine/api/qlk_interface.h"

#include <vector>

#include "engine/api/slot_frame.h"
#include "engine/api/support_link.h"
#include "engine/support/api_call_log.h"
#include "engine/support/support_state.h"

namespace qlk {

namespace detail {

void log_float_array(const api_log_hooks& h, const float* data, int count) {
    if (!data || count <= 0) {
        h.argument(nullptr, 0, api_arg_float, 1, 'i');
        return;
    }
    // Floats reach the writer as doubles; a small block keeps the common
    // cases free of allocation.
    double values[64];
    if (count <= 64) {
        for (int i = 0; i < count; ++i)
            values[i] = data[i];
        h.argument(values, count, api_arg_float, 1, 'i');
        return;
    }
    std::vector<double> all(data, data + count);
    h.argument(all.data(), count, api_arg_float, 1, 'i');
}

}  // namespace detail

namespace {

qlk_interface_t fill_interface_table() {
    qlk_interface_t table{};
    fill_marker_slots(table.slot);
    fill_import_slots(table.slot);
    fill_run_slots(table.slot);
    return table;
}

// Filled once when the library is loaded, before any caller can reach it.
const qlk_interface_t g_table = fill_interface_table();

// Process attach and detach of the library.
struct Attachment {
    Attachment() { engine_support_attach(); }
    ~Attachment() {
        api_call_log_release();
        engine_support_detach();
    }
};
const Attachment g_attachment;

}  // namespace

}  // namespace qlk

extern "C" __attribute__((visibility("default"))) const qlk_interface_t* qlk_get_interface(void) {
    return &qlk::g_table;
}

extern "C" __attribute__((visibility("default"))) int _clib_inject_(const void* support_state) {
    return qlk::inject_support_state(support_state);
}
