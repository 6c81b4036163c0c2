#include "model/decimals.h"

#include <charconv>
#include <cmath>

#include "appcore/units.h"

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
