#include "app/window_placement.h"

#include <charconv>

namespace {

// One field of the scan: blanks, then a number ("%u" also takes a sign and
// wraps a negative value, as the C library does).
template <typename T>
bool scan_number(std::string_view& text, T& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || value < 0)
        return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    out = static_cast<T>(negative ? -value : value);
    return true;
}

}  // namespace

std::string format_window_placement(const WindowPlacement& p) {
    std::string text;
    for (int64_t v : {int64_t{p.flags}, int64_t{p.show_cmd}, int64_t{p.min_x}, int64_t{p.min_y}, int64_t{p.max_x},
                      int64_t{p.max_y}, int64_t{p.left}, int64_t{p.top}, int64_t{p.right}, int64_t{p.bottom}}) {
        if (!text.empty())
            text += ',';
        text += std::to_string(v);
    }
    return text;
}

std::optional<WindowPlacement> parse_window_placement(std::string_view text) {
    WindowPlacement p;
    int32_t* const ints[] = {&p.min_x, &p.min_y, &p.max_x, &p.max_y, &p.left, &p.top, &p.right, &p.bottom};
    auto comma = [&text] {
        if (text.empty() || text.front() != ',')
            return false;
        text.remove_prefix(1);
        return true;
    };
    if (!scan_number(text, p.flags) || !comma() || !scan_number(text, p.show_cmd))
        return std::nullopt;
    for (int32_t* field : ints)
        if (!comma() || !scan_number(text, *field))
            return std::nullopt;
    return p;
}
