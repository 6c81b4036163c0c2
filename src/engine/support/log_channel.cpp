#include "engine/support/log_channel.h"

#include <unistd.h>

#include "engine/support/files.h"
#include "engine/support/support_state.h"
#include "engine/support/text.h"

namespace qlk {
namespace {

void set_channel(log_channel_t& c, int kind, const char* name, unsigned flags, const char* field,
                 const char* date, const char* time, bool header, bool activation) {
    c.kind = kind;
    c.name = name;
    c.prefix_flags = flags;
    c.field_separator = field;
    c.date_separator = date;
    c.time_separator = time;
    c.header = header;
    c.activation_line = activation;
}

const char* kind_text(int kind) {
    switch (kind) {
    case log_kind_user: return "user log";
    case log_kind_debug: return "debug log";
    case log_kind_advanced_debug: return "advanced debug log";
    default: return "unknown";
    }
}

bool is_today(const log_channel_t& c, const time_stamp_t& now) {
    return c.year == now.year && c.month == now.month && c.day == now.day;
}

std::string header_text(const log_channel_t& c, const time_stamp_t& now) {
    std::string out = "[GENERAL]\n\nDate = ";
    append_date(out, now, ".");
    out += "\nType = ";
    out += kind_text(c.kind);
    out += "\nApplication = ";
    out += env_get_name(*c.env, env_name_path);
    out += "\n\n[LOG]\n\n";
    return out;
}

bool open_day_file_at(log_channel_t& c, const time_stamp_t& now) {
    if (is_today(c, now) && !c.full_path.empty())
        return true;
    if (c.name.empty() || !c.env)
        return false;
    const std::filesystem::path logs = env_logs_dir(*c.env);
    if (logs.empty())
        return false;
    env_dir_index dir;
    if (c.kind == log_kind_user)
        dir = dir_user_logs;
    else if (c.kind == log_kind_debug || c.kind == log_kind_advanced_debug)
        dir = dir_debug_logs;
    else
        return false;
    std::string file;
    append_date(file, now, "_");
    file += '.';
    file += c.name;
    path_request_t request;
    request.base = logs;
    {
        std::lock_guard guard(c.env->lock);
        request.components.push_back(c.env->dir_names.at(dir));
    }
    request.file_name = file;
    request.make_directories = true;
    request.open = true;
    if (!path_build(request))
        return false;
    c.year = now.year;
    c.month = now.month;
    c.day = now.day;
    c.file_name = file;
    c.full_path = request.result;
    if (c.header && request.open_result == 2 &&
        !append_to_file(c.full_path, header_text(c, now)))
        return false;
    return true;
}

}  // namespace

void log_channel_init(log_channel_t& channel, support_env_t* env) {
    std::lock_guard guard(channel.lock);
    channel.kind = 0;
    channel.level = 0;
    channel.prefix_flags = 0;
    channel.header = false;
    channel.activation_line = false;
    channel.name.clear();
    channel.field_separator.clear();
    channel.date_separator.clear();
    channel.time_separator.clear();
    channel.file_name.clear();
    channel.full_path.clear();
    channel.year = channel.month = channel.day = 0;
    channel.stream_open = false;
    channel.write_succeeded = false;
    channel.env = env;
}

void log_channel_release(log_channel_t& channel) { log_channel_init(channel, nullptr); }

void log_config_init(log_config_t& config, support_env_t* env) {
    for (log_channel_t* c : {&config.user, &config.trace, &config.debug, &config.data_dump,
                             &config.memory_dump, &config.shared})
        log_channel_init(*c, env);
    set_channel(config.user, log_kind_user, "user", log_prefix_time, ": ", "", ".", true, false);
    set_channel(config.trace, log_kind_debug, "trace", 255, " # ", ".", ":", true, true);
    set_channel(config.debug, log_kind_advanced_debug, "debug", 255, " # ", ".", ":", true, true);
    config.data_dump.kind = log_kind_data_dump;
    config.memory_dump.kind = log_kind_memory_dump;
    config.shared.kind = log_kind_shared;
}

void log_channel_copy_settings(log_channel_t& to, const log_channel_t& from) {
    std::scoped_lock guard(to.lock, from.lock);
    to.kind = from.kind;
    to.level = from.level;
    to.prefix_flags = from.prefix_flags;
    to.header = from.header;
    to.activation_line = from.activation_line;
    to.name = from.name;
    to.field_separator = from.field_separator;
    to.date_separator = from.date_separator;
    to.time_separator = from.time_separator;
    to.stream_open = from.stream_open;
    to.year = to.month = to.day = 0;
    to.full_path.clear();
    to.file_name.clear();
}

std::string log_prefix_text(const log_channel_t& c, const time_stamp_t& t) {
    const std::string& fs = c.field_separator;
    std::string out;
    if (c.prefix_flags & log_prefix_date) {
        append_date(out, t, c.date_separator);
        out += fs;
    }
    if (c.prefix_flags & log_prefix_time) {
        append_time(out, t, c.time_separator);
        if (c.prefix_flags & log_prefix_milliseconds) {
            out += c.time_separator;
            append_zero_padded(out, t.millisecond, 3);
        }
        out += fs;
    }
    if (c.prefix_flags & log_prefix_application) {
        append_padded(out, c.env ? env_get_name(*c.env, env_name) : std::string(), 16);
        out += fs;
    }
    if (c.prefix_flags & log_prefix_thread) {
        std::string id;
        append_int(id, static_cast<int64_t>(::gettid()));
        append_padded(out, id, 6);
        out += fs;
    }
    if (c.prefix_flags & log_prefix_tag) {
        out += "__";
        append_padded(out, "log", 12);
        out += fs;
    }
    return out;
}

bool log_open_day_file(log_channel_t& channel) {
    time_stamp_t now;
    if (!get_time_stamp(now))
        return false;
    std::lock_guard guard(channel.lock);
    return open_day_file_at(channel, now);
}

bool log_set_level(log_channel_t& channel, int level) {
    std::lock_guard guard(channel.lock);
    if (level == channel.level || channel.stream_open == (level > 0))
        return true;
    channel.stream_open = level > 0;
    channel.year = channel.month = channel.day = 0;
    channel.full_path.clear();
    channel.level = level;
    if (level <= 0)
        return true;
    time_stamp_t now;
    if (!get_time_stamp(now) || !open_day_file_at(channel, now)) {
        channel.stream_open = false;
        channel.level = 0;
        return false;
    }
    if (channel.activation_line)
        append_to_file(channel.full_path, log_prefix_text(channel, now) + "log activated\n");
    return true;
}

bool log_write_line(log_channel_t& channel, std::string_view text) {
    std::lock_guard guard(channel.lock);
    if (channel.level <= 0)
        return false;
    time_stamp_t now;
    if (!get_time_stamp(now) || !open_day_file_at(channel, now))
        return false;
    std::string line = log_prefix_text(channel, now);
    line += text;
    line += '\n';
    channel.write_succeeded = append_to_file(channel.full_path, line);
    return channel.write_succeeded;
}

}  // namespace qlk
