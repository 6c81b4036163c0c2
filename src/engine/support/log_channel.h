#pragma once
// Dated log channels (user, trace and debug logs) and the dump-directory
// entries of the support layer. Channels are off until a level is set; each
// line goes to the day file of its date, which gets a header when created.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/support/time_stamp.h"

namespace qlk {

struct support_env_t;

enum log_kind : int {
    log_kind_user = 1,
    log_kind_debug = 2,
    log_kind_advanced_debug = 3,
    log_kind_data_dump = 4,
    log_kind_memory_dump = 5,
    log_kind_shared = 6,
};

enum log_prefix_flag : unsigned {
    log_prefix_date = 1u << 0,
    log_prefix_time = 1u << 1,
    log_prefix_milliseconds = 1u << 2,
    log_prefix_application = 1u << 3,
    log_prefix_thread = 1u << 4,
    log_prefix_tag = 1u << 5,
};

struct log_channel_t {
    int kind = 0;
    int level = 0;  // 0 off
    unsigned prefix_flags = 0;
    bool header = false;
    bool activation_line = false;
    std::string name;
    std::string field_separator;
    std::string date_separator;
    std::string time_separator;
    std::string file_name;            // of the current day file
    std::filesystem::path full_path;  // of the current day file
    int year = 0, month = 0, day = 0;  // date of the current day file
    bool stream_open = false;
    bool write_succeeded = false;
    mutable std::mutex lock;
    support_env_t* env = nullptr;
};

struct log_config_t {
    log_channel_t user;
    log_channel_t trace;
    log_channel_t debug;
    log_channel_t data_dump;
    log_channel_t memory_dump;
    log_channel_t shared;
};

// Defaults: user log with the time only and ": "; trace and debug logs with
// every prefix field, " # ", "." and ":" and the "log activated" line.
void log_config_init(log_config_t& config, support_env_t* env);
void log_channel_init(log_channel_t& channel, support_env_t* env);
void log_channel_release(log_channel_t& channel);
// Copies the settings of another channel (not its lock, day or environment).
void log_channel_copy_settings(log_channel_t& to, const log_channel_t& from);

// Switching a channel on prepares its day file; when that fails the channel
// goes back to level 0 and the answer is false.
bool log_set_level(log_channel_t& channel, int level);
bool log_open_day_file(log_channel_t& channel);
// One line: the prefix its flags ask for, the text, a line feed. False when
// the channel is off or the line could not be written.
bool log_write_line(log_channel_t& channel, std::string_view text);
// The prefix of a line written at `stamp`, by the channel's flags.
std::string log_prefix_text(const log_channel_t& channel, const time_stamp_t& stamp);

}  // namespace qlk
