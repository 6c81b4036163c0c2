#pragma once
// The rules of the numeric edits, apart from any widget: what a keystroke
// may leave in the field, what the focus-loss check reports and what a spin
// does. The widgets in num_edit.h only apply them.
#include <optional>
#include <string>
#include <string_view>

namespace controls {

inline constexpr int kMsgEnterData = 20199;     // a lone sign or point
inline constexpr int kMsgEnterInteger = 20200;  // out of range, no decimals
inline constexpr int kMsgEnterDecimal = 20201;  // out of range, decimals

struct NumRange {
    bool has_min = false;
    double min = 0;
    bool has_max = false;
    double max = 0;
    int decimals = 0;  // negative: an integer field
    double step = 0;   // spin step; 0 means no spin button
};

// The two edits differ only in when "." is refused: CNumEdit at 0 decimals,
// CPageEdit only at -1 (so "12." stays there and its next digit goes).
enum class EditKind { Num, Page };

// The text shown for a value: trailing zeros and a bare point dropped.
std::string format_value(double value, int decimals);

// The longest prefix of the text that reads as a decimal number (leading
// blanks and a sign allowed), whatever the locale; 0 when there is none.
// `parsed` receives the length of that prefix, 0 when nothing was read.
double leading_number(std::string_view text, size_t* parsed = nullptr);

// Minimum first, then maximum.
double clamp_to_range(const NumRange& range, double value);

// What happens to a keystroke (or paste) that put `inserted` into the field
// and left `after` there.
struct KeyVerdict {
    enum Kind { Accept, Refuse, Trim } kind = Accept;
    std::string text;  // Trim: the text to put instead
};
KeyVerdict filter_keystroke(EditKind kind, const NumRange& range, std::string_view inserted,
                            std::string_view after);

// The message the focus-loss check shows, nullopt when the text is fine.
struct RangeMessage {
    int id = 0;
    std::string suffix;  // "(>=min)(<=max)" after the id's text
};
std::optional<RangeMessage> check_range(const NumRange& range, std::string_view text);

// Steps one spin notification counts after the arrow was held that long:
// 1, then 5, 25, 125 and from the fourth second on 625.
int spin_steps(double seconds_held);
// The text after a spin of `steps` (positive raises the value), clamped.
std::string spin_text(const NumRange& range, std::string_view text, int steps);

}  // namespace controls
