// The milling-order operations on the program and the canvas key's way to them.
#include "program/program_milling_order.h"

#include "platform/change_hub.h"
#include "program/program.h"

namespace korvida {

MillingOrderEnv milling_order_env(Program& program, UserPort& user)
{
    return MillingOrderEnv {program.milling_order, program.undo_context(), or_nothing(program.ports.canvas), user};
}

// The moves ask nothing, so the default answers serve when no window set a port.
void ProgramCamOperations::optimize_move_right()
{
    MillingOrderEnv env = milling_order_env(program_, user ? *user : default_answers_);
    move_to_new_order(env);
}

void ProgramCamOperations::optimize_move_left()
{
    MillingOrderEnv env = milling_order_env(program_, user ? *user : default_answers_);
    move_to_current_order(env);
}

int ProgramCamOperations::optimize_order_rows()
{
    return static_cast<int>(program_.milling_order.current_rows.size());
}

void ProgramCamOperations::optimize_enable_apply(bool enabled)
{
    program_.milling_order.apply_enabled = enabled;
    program_.changes.notify(Change::MillingOrder);
}

} // namespace korvida
