#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace appcore {

// Cuts a UTF-8 text to at most max_bytes without splitting a character.
std::string truncate_utf8(std::string_view text, size_t max_bytes);

// Every occurrence of `from`, left to right and without overlap, becomes `to`.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

}  // namespace appcore
