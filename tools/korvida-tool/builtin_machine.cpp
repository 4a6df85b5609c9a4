// The built-in parameter values converted into a machine state, as the
// parameter window converts them.
#include "tools/korvida-tool/builtin_machine.h"

#include "params/default_params.h"

namespace korvida::tool {

MachineState builtin_machine()
{
    return builtin_default_machine();
}

} // namespace korvida::tool
