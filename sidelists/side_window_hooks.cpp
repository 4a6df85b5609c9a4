// The program-wide hooks of the side windows.
#include "sidelists/side_window_hooks.h"

namespace korvida {

SideWindowHooks& the_side_window_hooks()
{
    static SideWindowHooks hooks;
    return hooks;
}

} // namespace korvida
