// The program's length unit: every length of the drawing, the machine state
// and the controller's positions is a whole number of units, 1 mm = 40000
// units. Used in double arithmetic the constant converts exactly.
#pragma once

#include <cstdint>

namespace korvida {

inline constexpr int32_t kModelUnitsPerMm = 40000;

} // namespace korvida
