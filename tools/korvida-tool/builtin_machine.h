// The machine state of the parameter window's built-in values, for the
// commands that plan or run without a parameter file.
#pragma once

#include "params/machine_state.h"

namespace korvida::tool {

MachineState builtin_machine();

} // namespace korvida::tool
