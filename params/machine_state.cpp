// Start values of the machine state.
#include "params/machine_state.h"

#include "model/units.h"
#include "params/param_model.h"
#include "params/param_pages.h"
#include "platform/number_text.h"

namespace korvida {

namespace {

// The start value of element `axis` of the row that declares `control`.
double row_start(const ParamDialogModel& model, const TextControl& control, size_t axis)
{
    const ParamControl* row = declaring_row(model, &control);
    return row ? parse_number(initial_value(*row, axis)).value_or(0.0) : 0.0;
}

} // namespace

void init_maschine_param(MachineState& m)
{
    static const ParamDialogModel model;
    for (size_t a = 0; a < 3; ++a) {
        m.axis_scale[a] = row_start(model, model.axis_scale[a], a);
        m.steps_per_unit[a] = row_start(model, model.axis_resolutions[a], a) /
            (row_start(model, model.travel_per_revolution[a], a) * kModelUnitsPerMm);
    }
    // No row gives these before the first conversion: the drawing unit is
    // one unit, and the safety height 2 units until the parameters hold one.
    m.file_unit_factor = 1;
    m.safety_height = 2;
}

} // namespace korvida
