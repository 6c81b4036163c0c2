#include "geometry/text_lines.h"

#include <vector>

namespace geometry {
namespace {

bool is_break(char c) {
    return c == '\r' || c == '\n';
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_break(text[i])) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        const bool pair = i + 1 < text.size() && is_break(text[i + 1]) && text[i + 1] != text[i];
        i += pair ? 2 : 1;
        start = i;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

int CountTextLines(std::string_view text) {
    return static_cast<int>(split_lines(text).size());
}

std::string GetTextLine(std::string_view text, int index) {
    const auto lines = split_lines(text);
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size())
        return {};
    return std::string(lines[static_cast<std::size_t>(index)]);
}

}  // namespace geometry
