#pragma once
#include <string>

namespace model {

// The value written with that many decimals (FormatDouble) and read back.
double RoundToDecimals(double value, int decimals);
// The smallest step of a value shown with that many decimals: 10^-decimals.
double GetDecimalStep(int decimals);

}  // namespace model
