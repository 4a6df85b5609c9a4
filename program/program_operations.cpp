// The program's edit and CAM operations on its own tables.
#include "program/program_operations.h"

#include "edit/object_edits.h"
#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "editor/enable_state.h"
#include "editor/program_links.h"
#include "platform/user_port.h"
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

void ProgramEditOperations::cut_selection()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::cut_selection(ctx);
}

void ProgramEditOperations::copy_selection()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::copy_selection(ctx);
}

void ProgramEditOperations::paste_clipboard()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    const IntPoint pixel = program_.editor.last_mouse_pixel;
    const IntPoint target = program_.ports.canvas ? program_.ports.canvas->snap_point(pixel) : pixel;
    const QString refused = korvida::paste_clipboard(ctx, target);
    if (!refused.isEmpty() && user)
        user->message_box(refused, QStringLiteral("Einfügen"), QStringLiteral("OK"), QString());
}

void ProgramEditOperations::remove_lead_arcs()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::remove_lead_arcs(ctx);
}

void ProgramEditOperations::close_object(int32_t slot)
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::close_object(ctx, slot);
}

void ProgramEditOperations::transform_selection(const TransformParams& params)
{
    SelectionEditContext ctx = program_.selection_edit_context();
    const QString refused = korvida::transform_selection(ctx, params);
    if (!refused.isEmpty() && user)
        user->message_box(refused, QStringLiteral("Objekt transformieren"), QStringLiteral("OK"), QString());
}

void ProgramEditOperations::centre_to_drill_hole()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::centre_to_drill_hole(ctx);
}

void ProgramCamOperations::compute_radius_compensation(int32_t slot)
{
    korvida::compute_radius_compensation(program_.radius_compensation(), slot);
}

void ProgramCanvasLinks::read_machine_inputs(MachineInputs& in)
{
    fill_machine_inputs(program_.machine, in);
    // Where the controller reports the tool and how far it has come.
    for (size_t a = 0; a < 3; ++a)
        in.tool_position[a] = program_.link.tool_position[a];
    in.executed_record_count = program_.link.executed_record_count;
}

void ProgramCanvasLinks::draw_mode_preview()
{
    if (program_.ports.canvas)
        program_.ports.canvas->draw_mode_preview();
}

void ProgramCanvasLinks::compute_radius_compensation(int32_t slot)
{
    korvida::compute_radius_compensation(program_.radius_compensation(), slot);
}

void ProgramLoadedDrawing::drawing_loaded()
{
    program_.editor.edit_mode = EditMode::Idle;
    program_.editor.node_edit_active = false;
    if (program_.document.diniso_document)
        lock_din_iso_toolbars(program_.toolbars);
}

void ProgramImportView::zoom_to_fit()
{
    if (program_.ports.canvas)
        program_.ports.canvas->zoom_to_fit();
}

DrawingExtents ProgramConversionLinks::extents()
{
    return drawing_extents_of(program_.view.view);
}

void ProgramConversionLinks::compute_radius_compensation(int32_t slot)
{
    korvida::compute_radius_compensation(program_.radius_compensation(), slot);
}

} // namespace korvida
