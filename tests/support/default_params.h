// Tests of the main window start with the built-in default parameter file, so
// that start-up finds its default file.
#pragma once

#include "params/default_params.h"

namespace korvida::test {

using korvida::write_builtin_default_params;

} // namespace korvida::test
