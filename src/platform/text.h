#pragma once
#include <string_view>

namespace platform {

// Blanks as the C locale's isspace sees them, so every text format trims the
// same characters whatever the program's locale is.
constexpr std::string_view trim_blanks(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace platform
