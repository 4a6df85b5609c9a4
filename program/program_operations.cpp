// The program's edit and CAM operations on its own tables.
#include "program/program_operations.h"

#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "program/program.h"

namespace korvida {

void ProgramEditOperations::delete_selection()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::delete_selection(ctx);
}

void ProgramEditOperations::set_tool_of_selection(int tool)
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::set_tool_of_selection(ctx, static_cast<int16_t>(tool));
}

void ProgramEditOperations::set_active_of_selection(bool active)
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::set_active_of_selection(ctx, active);
}

void ProgramCamOperations::compute_radius_compensation(int32_t slot)
{
    korvida::compute_radius_compensation(program_.radius_compensation(), slot);
}

} // namespace korvida
