#include "controls/core/num_edit_rules.h"

#include <algorithm>
#include <charconv>

#include "model/decimals.h"

namespace controls {

std::string format_value(double value, int decimals) { return FormatDouble(value, decimals, false); }

double leading_number(std::string_view text, size_t* parsed) {
    if (parsed)
        *parsed = 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only digits or a point may start the number: no "inf" or "nan".
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return 0;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec == std::errc::invalid_argument)
        return 0;
    if (parsed)
        *parsed = static_cast<size_t>(end - text.data());
    return negative ? -value : value;
}

double clamp_to_range(const NumRange& range, double value) {
    if (range.has_min && value < range.min)
        value = range.min;
    if (range.has_max && value > range.max)
        value = range.max;
    return value;
}

KeyVerdict filter_keystroke(EditKind kind, const NumRange& range, std::string_view inserted,
                            std::string_view after) {
    size_t parsed = 0;
    leading_number(after, &parsed);
    const bool lone = after == "-" || after == "+" || after == ".";
    if (parsed < after.size() && !lone)
        return {KeyVerdict::Refuse, {}};
    const int no_point_at = kind == EditKind::Num ? 0 : -1;
    if (inserted.find('.') != std::string_view::npos && range.decimals == no_point_at)
        return {KeyVerdict::Refuse, {}};
    if (inserted.find('-') != std::string_view::npos && range.has_min && !(range.min < 0))
        return {KeyVerdict::Refuse, {}};
    const size_t point = after.find('.');
    if (point != std::string_view::npos &&
        static_cast<long>(after.size() - point - 1) > static_cast<long>(range.decimals))
        return {KeyVerdict::Trim, format_value(leading_number(after), range.decimals)};
    return {};
}

std::optional<RangeMessage> check_range(const NumRange& range, std::string_view text) {
    if (text == "+" || text == "-" || text == ".")
        return RangeMessage{kMsgEnterData, {}};
    const double value = leading_number(text);
    const bool out = (range.has_min && !(value >= range.min)) || (range.has_max && value > range.max);
    if (!out)
        return std::nullopt;
    RangeMessage m{range.decimals < 0 ? kMsgEnterInteger : kMsgEnterDecimal, {}};
    if (range.has_min)
        m.suffix += "(>=" + format_value(range.min, range.decimals) + ")";
    if (range.has_max)
        m.suffix += "(<=" + format_value(range.max, range.decimals) + ")";
    return m;
}

int spin_steps(double seconds_held) {
    static constexpr int steps[] = {1, 5, 25, 125, 625};
    if (!(seconds_held > 0))
        return 1;
    const int second = static_cast<int>(std::min(seconds_held, 4.0));
    return steps[second];
}

std::string spin_text(const NumRange& range, std::string_view text, int steps) {
    const double value = leading_number(text) + steps * range.step;
    return format_value(clamp_to_range(range, value), range.decimals);
}

}  // namespace controls
