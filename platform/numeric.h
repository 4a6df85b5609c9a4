// Numeric conventions shared by every subsystem: the program's value of pi,
// rounding with halves to even, and saturating conversions to 32-bit values.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvida {

// The program computes with pi to 15 significant digits, not with M_PI;
// angles derived from it must match stored files and the controller.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 6.28318530717958;

// Nearest whole number, an exact half going to the even neighbour.
// Written out instead of std::nearbyint so the result does not depend on the
// floating-point environment's rounding mode.
inline double round_half_even(double x)
{
    if (!std::isfinite(x))
        return x;
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// Clamp a real value into the 32-bit range (NaN gives 0). Used where a value
// outside the range would otherwise be undefined behaviour on conversion.
inline int32_t saturate_to_int32(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

// round_half_even into a 32-bit value, saturated at the range's ends.
inline int32_t round_to_int32(double x)
{
    return saturate_to_int32(round_half_even(x));
}

inline int16_t saturate_to_int16(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 32767.0)
        return 32767;
    if (x <= -32768.0)
        return -32768;
    return static_cast<int16_t>(x);
}

} // namespace korvida
