#pragma once
// Limits that the dialogs state in characters, on UTF-8 text.
#include <cstddef>
#include <string>
#include <string_view>

namespace controls {

// Characters (code points) of a UTF-8 text.
size_t CountChars(std::string_view utf8);
// The first `n` characters, never a split character.
std::string FirstChars(std::string_view utf8, size_t n);

}  // namespace controls
