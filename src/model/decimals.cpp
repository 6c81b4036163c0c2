#include "model/decimals.h"

#include <charconv>
#include <cmath>
#include <system_error>

std::string FormatDouble(double value, int decimals, bool keep_zeros) {
    char buffer[400];  // the widest double in fixed notation with a short fraction
    const int precision = decimals < 0 ? 0 : (decimals > 30 ? 30 : decimals);
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::fixed, precision);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    if (!keep_zeros && text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

namespace model {

double RoundToDecimals(double value, int decimals) {
    const std::string text = FormatDouble(value, decimals, true);
    double out = value;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

double GetDecimalStep(int decimals) {
    return std::pow(10.0, -decimals);
}

}  // namespace model
