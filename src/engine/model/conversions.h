#pragma once
// Conversions of the caller's doubles into the engine's ints. Values beyond
// the int range saturate and a NaN gives 0, where a plain cast would be
// undefined.
#include <cmath>
#include <cstdint>

namespace qlk {

// Toward zero: 2.9 -> 2, -2.9 -> -2.
inline int32_t truncate_saturated(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Halves away from zero: 0.5 -> 1, -0.5 -> -1.
inline int32_t round_half_away_saturated(double v) {
    return truncate_saturated(v < 0 ? v - 0.5 : v + 0.5);
}

// Degrees to 1/10000 degree, halves away from zero.
inline int32_t angle_units(double degrees) {
    return round_half_away_saturated(degrees * 10000.0);
}

}  // namespace qlk
