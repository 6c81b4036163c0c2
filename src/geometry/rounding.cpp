#include "geometry/rounding.h"

#include <cmath>
#include <limits>

namespace geometry {
namespace {

constexpr double kHuge = 5e75;

bool huge_or_nan(double x) {
    return std::isnan(x) || x > kHuge || x < -kHuge;
}

// Truncation toward zero into 32 bits; out-of-range values keep the low 32
// bits of the 64-bit truncation, and beyond 64 bits the value is 0.
int32_t truncate_wrapping(double t) {
    if (t >= 9.2e18 || t <= -9.2e18)
        return 0;
    const auto wide = static_cast<int64_t>(t);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

double away_from_zero(double x) {
    return x >= 0 ? x + 0.5 : x - 0.5;
}

// Turns of 360 are taken off one at a time so that ordinary angles give the
// same bits as the step-by-step subtraction; absurd magnitudes are reduced first
// so the loop stays short.
double reduce_whole_turns(double deg) {
    if (!std::isfinite(deg))
        return deg;
    if (std::fabs(deg) > 1e6)
        deg = std::fmod(deg, 360.0);
    return deg;
}

}  // namespace

int32_t round_half_away(double x) {
    if (huge_or_nan(x))
        return 1;
    return truncate_wrapping(away_from_zero(x));
}

int32_t detail::RoundToIntWide(double x) {
    if (huge_or_nan(x))
        return 1;
    if (x >= 0)
        return truncate_wrapping(x + 0.5);
    const double t = x - 0.5;
    const double r = std::trunc(t);
    // x - 0.5 whole means x was a half: the half goes up, not down.
    return truncate_wrapping(r == t ? r + 1 : r);
}

int32_t RoundToIntClamped(double x) {
    if (std::isnan(x))
        return 0;
    const double r = away_from_zero(x);
    if (r > 2147483647.0)
        return std::numeric_limits<int32_t>::max() - 1;
    if (r < -2147483648.0)
        return std::numeric_limits<int32_t>::min() + 1;
    return static_cast<int32_t>(r);
}

int32_t RoundToIntSat(double x) {
    if (std::isnan(x))
        return 0;
    const double r = away_from_zero(x);
    if (r > 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (r < -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

double RoundTo2Decimals(double x) {
    return RoundToInt(x * 100) / 100.0;
}

double NormalizeAngleDeg(double deg) {
    deg = reduce_whole_turns(deg);
    if (!std::isfinite(deg))
        return deg;
    while (deg > 180)
        deg -= 360;
    while (!(deg > -180))
        deg += 360;
    return deg;
}

double DegToRad(double deg) {
    return NormalizeAngleDeg(deg) * kPi / 180;
}

double RadToDeg(double rad) {
    return NormalizeAngleDeg(rad * 180 / kPi);
}

void SinCosDeg(double deg, double& sin_out, double& cos_out) {
    // Brought into (-180, 180] as DegToRad does, so that every other angle
    // gives the very same sine and cosine as the radian path.
    const double d = NormalizeAngleDeg(deg);
    if (d == 0) {
        sin_out = 0;
        cos_out = 1;
    } else if (d == 90) {
        sin_out = 1;
        cos_out = 0;
    } else if (d == 180) {
        sin_out = 0;
        cos_out = -1;
    } else if (d == -90) {
        sin_out = -1;
        cos_out = 0;
    } else {
        const double a = DegToRad(d);
        sin_out = std::sin(a);
        cos_out = std::cos(a);
    }
}

int32_t TruncToIntSat(double x) {
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

}  // namespace geometry
