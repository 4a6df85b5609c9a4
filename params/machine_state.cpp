// Start values of the machine state.
#include "params/machine_state.h"

namespace korvida {

void init_maschine_param(MachineState& m)
{
    m.axis_scale = {1, 1, 1};
    m.file_unit_factor = 1;
    // 1600 steps per revolution, 3 mm per revolution.
    m.steps_per_unit = {1600.0 / 120000.0, 1600.0 / 120000.0, 1600.0 / 120000.0};
    m.safety_height = 2;
}

} // namespace korvida
