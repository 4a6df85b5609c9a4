// The drawing's placement on the machine. Per axis the identity
//   drawing_offset + workpiece_zero = file_unit_factor x zero_point x axis_scale
// holds after either procedure: one keeps the workpiece zero and recomputes
// the offset, the other keeps the offset and recomputes the workpiece zero.
#pragma once

namespace korvida {

struct MachineState;
struct ParamTexts;
class ParamDialogModel;

// The offset from the workpiece zero; nothing else is written.
void versatz_auf_param_np(MachineState& m);

// The workpiece zero from the offset, shown in "Werkstück-Nullpunkt in
// Maschinenkoordinaten" (mm, two decimals) and stored in the parameter texts,
// so that "Abbrechen" and the next stored block keep it.
void berechne_param_np(MachineState& m, ParamDialogModel& dialog, ParamTexts& texts);

} // namespace korvida
