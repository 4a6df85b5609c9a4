// The program-wide run state.
#include "state/program_state.h"

namespace korvida {

ProgramState& the_program()
{
    static ProgramState state;
    return state;
}

} // namespace korvida
