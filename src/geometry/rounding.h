#pragma once
#include <cstdint>

// Every way the program turns a double into an integer, one function per rule.
// A caller uses the one its algorithm names; none of them is a drop-in for another.
namespace geometry {

inline constexpr double kPi = 3.141592653589793;

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3); NaN and
// magnitudes above 5e75 give 1. Other results outside the 32-bit range keep the
// low 32 bits of the 64-bit truncation.
int32_t round_half_away(double x);

namespace detail {
// RoundToInt for results outside the 32-bit range, and NaN.
int32_t RoundToIntWide(double x);
}  // namespace detail

// floor(x + 0.5): halves go towards +infinity (2.5 -> 3, -2.5 -> -2); NaN and
// magnitudes above 5e75 give 1. Out-of-range results as round_half_away.
// Every drawn and placed point goes through it, so results inside 32 bits
// are worked out inline.
inline int32_t RoundToInt(double x) {
    if (x >= 0.0 && x < 2147483647.0)
        return static_cast<int32_t>(x + 0.5);
    if (x < 0.0 && x > -2147483647.0) {
        const double t = x - 0.5;
        const auto r = static_cast<int32_t>(t);
        // x - 0.5 whole means x was a half: the half goes up, not down.
        return r == t ? r + 1 : r;
    }
    return detail::RoundToIntWide(x);
}

// Halves away from zero; results above INT32_MAX give INT32_MAX - 1 and below
// INT32_MIN give INT32_MIN + 1 (one inside the range). NaN gives 0.
int32_t RoundToIntClamped(double x);

// Halves away from zero; saturates to exactly INT32_MAX / INT32_MIN. NaN gives 0.
int32_t RoundToIntSat(double x);

// RoundToInt(x * 100) / 100: two decimals, halves towards +infinity.
double RoundTo2Decimals(double x);

// Angle into (-180, 180] by whole turns: -180 -> 180, 725 -> 5.
double NormalizeAngleDeg(double deg);
// Normalised as above, then deg * pi / 180 (multiplied first).
double DegToRad(double deg);
// rad * 180 / pi, normalised into (-180, 180].
double RadToDeg(double rad);
// Sine and cosine with exact values at the quarter turns, so quarter-turn
// rotations of integer points do not drift; any other angle gives exactly
// std::sin / std::cos of DegToRad(deg).
void SinCosDeg(double deg, double& sin_out, double& cos_out);

// Truncation towards zero, saturated to INT32_MIN / INT32_MAX; NaN gives 0.
int32_t TruncToIntSat(double x);

}  // namespace geometry
