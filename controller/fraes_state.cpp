// The program-wide milling window state.
#include "controller/fraes_state.h"

namespace korvida { } // namespace korvida
