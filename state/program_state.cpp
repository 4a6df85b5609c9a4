// The program-wide run state.
#include "state/program_state.h"

namespace korvida { } // namespace korvida
