#pragma once
#include <string>
#include <string_view>

// Multi-line label texts: CR or LF ends a line, and a CR LF or LF CR pair is
// one break. Text after the last break is one more line.
namespace geometry {

// 0 for an empty text.
int CountTextLines(std::string_view text);
// The line with that index from 0; empty past the last line.
std::string GetTextLine(std::string_view text, int index);

}  // namespace geometry
