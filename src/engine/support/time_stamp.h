#pragma once
// Wall-clock time stamps and the time-stamped names of the debug files.
#include <cstdint>
#include <string>
#include <string_view>

namespace qlk {

struct time_stamp_t {
    int64_t seconds = 0;  // since 1970
    int16_t year = 0;
    uint8_t month = 0;    // 1-12
    uint8_t day = 0;      // 1-31
    uint8_t weekday = 0;  // 0 Sunday
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint16_t millisecond = 0;
};

// Local time with milliseconds; false (and a cleared stamp) when the
// calendar conversion fails.
bool get_time_stamp(time_stamp_t& stamp);

// Tests replace the clock to cross a day boundary; nullptr restores it.
using time_source_fn = bool (*)(time_stamp_t&);
void set_time_source(time_source_fn source);

// "YYYY<separator>MM<separator>DD" and "hh<separator>mm<separator>ss", zero-padded.
void append_date(std::string& out, const time_stamp_t& stamp, std::string_view separator);
void append_time(std::string& out, const time_stamp_t& stamp, std::string_view separator);

// "YYYYMMDDhhmmssmmm", 17 digits.
std::string time_stamp_text(const time_stamp_t& stamp);
// "YYYY_MM_DD__hh.mm.ss.mmm".
std::string stamp_name_text(const time_stamp_t& stamp);

// "<program file name>__<stamp name>__<name>.<extension>"; the name part is
// reduced to safe characters, and an empty name or extension is left out
// with its separator. The program part is left out (with its "__") when the
// program's file name cannot be read.
std::string make_stamped_name(std::string_view name, std::string_view extension);
std::string make_stamped_name(const time_stamp_t& stamp, std::string_view name,
                              std::string_view extension);

}  // namespace qlk
