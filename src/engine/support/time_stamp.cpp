#include "engine/support/time_stamp.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "engine/support/files.h"
#include "engine/support/text.h"

namespace qlk {
namespace {

std::atomic<time_source_fn> g_time_source{nullptr};

bool system_time_stamp(time_stamp_t& stamp) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    stamp = {};
    if (!localtime_r(&seconds, &tm))
        return false;
    stamp.seconds = seconds;
    stamp.year = static_cast<int16_t>(tm.tm_year + 1900);
    stamp.month = static_cast<uint8_t>(tm.tm_mon + 1);
    stamp.day = static_cast<uint8_t>(tm.tm_mday);
    stamp.weekday = static_cast<uint8_t>(tm.tm_wday);
    stamp.hour = static_cast<uint8_t>(tm.tm_hour);
    stamp.minute = static_cast<uint8_t>(tm.tm_min);
    stamp.second = static_cast<uint8_t>(tm.tm_sec);
    stamp.millisecond = static_cast<uint16_t>(ms % 1000);
    return true;
}

}  // namespace

bool get_time_stamp(time_stamp_t& stamp) {
    const time_source_fn source = g_time_source.load(std::memory_order_relaxed);
    return source ? source(stamp) : system_time_stamp(stamp);
}

void set_time_source(time_source_fn source) { g_time_source.store(source); }

void append_date(std::string& out, const time_stamp_t& stamp, std::string_view separator) {
    append_zero_padded(out, stamp.year, 4);
    out += separator;
    append_zero_padded(out, stamp.month, 2);
    out += separator;
    append_zero_padded(out, stamp.day, 2);
}

void append_time(std::string& out, const time_stamp_t& stamp, std::string_view separator) {
    append_zero_padded(out, stamp.hour, 2);
    out += separator;
    append_zero_padded(out, stamp.minute, 2);
    out += separator;
    append_zero_padded(out, stamp.second, 2);
}

std::string time_stamp_text(const time_stamp_t& stamp) {
    std::string out;
    append_date(out, stamp, "");
    append_time(out, stamp, "");
    append_zero_padded(out, stamp.millisecond, 3);
    return out;
}

std::string stamp_name_text(const time_stamp_t& stamp) {
    std::string out;
    append_date(out, stamp, "_");
    out += "__";
    append_time(out, stamp, ".");
    out += '.';
    append_zero_padded(out, stamp.millisecond, 3);
    return out;
}

std::string make_stamped_name(std::string_view name, std::string_view extension) {
    time_stamp_t stamp;
    get_time_stamp(stamp);
    return make_stamped_name(stamp, name, extension);
}

std::string make_stamped_name(const time_stamp_t& stamp, std::string_view name,
                              std::string_view extension) {
    std::string out = get_program_file_name();
    if (!out.empty())
        out += "__";
    out += stamp_name_text(stamp);
    if (!name.empty()) {
        out += "__";
        out += safe_file_name_part(name);
    }
    if (!extension.empty()) {
        out += '.';
        out += safe_file_name_part(extension);
    }
    return out;
}

}  // namespace qlk
