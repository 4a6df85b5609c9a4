// Full-circle vector angle with the program's value of pi.
#include "model/angles.h"

#include <cmath>

#include "platform/numeric.h"

namespace korvida {

double vector_angle(double dy, double dx)
{
    // Exact zero tests first: the axis directions must come out as the exact
    // multiples of the program's pi, not as atan's own value of pi/2.
    if (dy == 0.0)
        return dx >= 0.0 ? 0.0 : kPi;
    if (dx == 0.0)
        return dy > 0.0 ? kPi / 2.0 : -kPi / 2.0;
    const double a = std::atan(dy / dx);
    if (dx > 0.0)
        return a;
    return dy > 0.0 ? a + kPi : a - kPi;
}

// Arc sine and arc cosine, total on all doubles: arguments at or beyond
// plus or minus 1 give the edge values, so callers need not clamp a sine or
// cosine that rounding pushed past 1. The edge values and the pi/2 offset are
// the ones the drawing and reader code were computed with.
double arcsin(double x)
{
    if (x >= 1.0)
        return 1.570796326794895;
    if (x <= -1.0)
        return -1.570796326794895;
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double arccos(double x)
{
    if (x >= 1.0)
        return 0.0;
    if (x <= -1.0)
        return kPi;
    return std::atan(-x / std::sqrt(1.0 - x * x)) + 2.0 * std::atan(1.0);
}

} // namespace korvida
