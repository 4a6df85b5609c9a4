// The program-wide editor values.
#include "state/editor_state.h"

namespace korvida { } // namespace korvida
