// Full-circle vector angle with the program's value of pi.
#include "canvas/angles.h"

#include <cmath>

#include "platform/numeric.h"

namespace korvida {

double vector_angle(double dy, double dx)
{
    // Exact zero tests first: the axis directions must come out as the exact
    // multiples of the program's pi, not as atan's own value of pi/2.
    if (dy == 0.0)
        return dx >= 0.0 ? 0.0 : PI;
    if (dx == 0.0)
        return dy > 0.0 ? PI / 2.0 : -PI / 2.0;
    const double a = std::atan(dy / dx);
    if (dx > 0.0)
        return a;
    return dy > 0.0 ? a + PI : a - PI;
}

} // namespace korvida
