#include "controls/core/char_count.h"

namespace controls {

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

size_t CountChars(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        n += !continuation(c);
    return n;
}

std::string FirstChars(std::string_view s, size_t n) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (continuation(s[i]))
            continue;
        if (chars == n)
            return std::string(s.substr(0, i));
        ++chars;
    }
    return std::string(s);
}

}  // namespace controls
