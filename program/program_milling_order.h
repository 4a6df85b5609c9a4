// The milling-order operations on the program's own tables, for the window,
// the canvas key Space and the tests.
#pragma once

#include "edit/milling_order.h"

namespace korvida {

struct Program;

// The operations' view of the program; questions go to `user`, the objects
// are drawn on the program's canvas.
MillingOrderEnv milling_order_env(Program& program, UserPort& user);

} // namespace korvida
