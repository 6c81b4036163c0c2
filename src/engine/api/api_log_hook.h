#pragma once
// The one point where the API call log joins the operation table: the
// support layer's writer by default, replaceable (a test installs its own).
// Whenever `enabled` answers false a slot builds no record at all.
namespace qlk {

// Argument record types of the call log.
enum api_arg_type : int {
    api_arg_int = 0,
    api_arg_none = 1,
    api_arg_float = 2,
    api_arg_double = 3,
    api_arg_context = 4,
    api_arg_int_pointer = 5,
};

struct api_log_hooks {
    // Slot 119: switches the log on or off.
    void (*set_enabled)(int flag) = nullptr;
    bool (*enabled)() = nullptr;
    // The header of one call; the slot number is the table index.
    void (*call)(int slot) = nullptr;
    // One argument record: data may be null (count 0), is_array 0 or 1,
    // direction 'i' or 'o' (outputs are recorded without values). Values of
    // type api_arg_float arrive as doubles.
    void (*argument)(const void* data, int count, int type, int is_array, char direction) = nullptr;
};

void install_api_log_hooks(const api_log_hooks& hooks);
const api_log_hooks& installed_api_log_hooks();

}  // namespace qlk
