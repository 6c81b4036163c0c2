#pragma once
#include <string>

// Fixed-point text with `decimals` decimals (0 when negative); unless
// keep_zeros, trailing zeros after the point and then a bare point go.
// Locale-free: the text is the same whatever locale Qt set.
std::string FormatDouble(double value, int decimals, bool keep_zeros);

namespace model {

// The value written with that many decimals (FormatDouble) and read back.
double RoundToDecimals(double value, int decimals);
// The smallest step of a value shown with that many decimals: 10^-decimals.
double GetDecimalStep(int decimals);

}  // namespace model
