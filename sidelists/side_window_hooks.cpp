// The program-wide hooks of the side windows.
#include "sidelists/side_window_hooks.h"

namespace korvida { } // namespace korvida
