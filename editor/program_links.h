// How the program's subsystems read one another without windows: the canvas
// draws from the machine state, radius compensation takes its cutter
// diameters from the tool table, and a new drawing lies on the machine area.
// The program's canvas links call these; tests call them on their own
// instances.
#pragma once

#include "canvas/canvas_view.h"
#include "edit/radius_compensation.h"
#include "params/machine_state.h"
#include "params/macro_editor.h"
#include "params/param_conversion.h"

namespace korvida {

class ControllerLink;

// The canvas' machine values from the machine state. The values the
// controller link and the milling run write (tool position, executed
// records, trace start) are left as they are.
void fill_machine_inputs(const MachineState& machine, MachineInputs& inputs);

// The drawing's extents as the canvas last computed them.
DrawingExtents drawing_extents_of(const ViewState& view);

// New: the extents become the machine area in model units and the reference
// points R1..R4 its corners (R1 top left, R2 top right, R3 bottom right, R4
// bottom left).
void place_new_drawing_on_machine_area(CanvasView& cv, MachineState& machine);

// The pin and port names the macro page lists, from the port table.
MacroPinNames macro_pin_names(const MachineState& machine);

} // namespace korvida
