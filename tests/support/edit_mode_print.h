// Test output names a stage by its number as the program's documents know it;
// without this gtest would print its bytes.
#pragma once

#include <ostream>

#include "state/edit_mode.h"

namespace korvida {

inline void PrintTo(EditMode m, std::ostream* os)
{
    *os << "edit_mode " << edit_mode_code(m);
}

} // namespace korvida
