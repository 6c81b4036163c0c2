#pragma once
// A calendar date and time as the marker file stores it (six fields); day of
// week and milliseconds ride along in memory only.
#include <cstdint>

namespace document {

struct DateTime {
    int16_t year = 0;
    int16_t month = 0;
    int16_t day_of_week = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    int16_t milliseconds = 0;

    bool operator==(const DateTime&) const = default;
};

}  // namespace document
