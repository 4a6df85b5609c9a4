// Drawing offset and workpiece zero.
#include "params/zero_point.h"

#include "model/units.h"
#include "params/machine_state.h"
#include "params/param_model.h"
#include "params/param_texts.h"
#include "platform/number_text.h"

namespace korvida {

// Solves the identity for the offset, axis by axis: factor 1, zero point 500, scale 2 and
// workpiece zero 300 give 1000 - 300 = 700.
void versatz_auf_param_np(MachineState& m)
{
    for (size_t a = 0; a < 3; ++a)
        m.drawing_offset[a] = m.file_unit_factor * m.zero_point[a] * m.axis_scale[a] - m.workpiece_zero[a];
}

void berechne_param_np(MachineState& m, ParamDialogModel& dialog, ParamTexts& texts)
{
    for (size_t a = 0; a < 3; ++a)
        m.workpiece_zero[a] = m.file_unit_factor * m.zero_point[a] * m.axis_scale[a] - m.drawing_offset[a];
    // Only the shown text is rounded; the machine state keeps the unrounded value in model units.
    for (size_t a = 0; a < 3; ++a)
        dialog.write(dialog.workpiece_zero[a], text_dblformat(number_qtext(m.workpiece_zero[a] / kModelUnitsPerMm)));
    // Copies the field's text after the write above, so this loop has to come last.
    for (size_t a = 0; a < 3; ++a)
        texts.coord_texts[0][a] = dialog.workpiece_zero[a].text;
}

} // namespace korvida
