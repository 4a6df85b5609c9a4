// The program's edit and CAM operations on its own tables.
#include "program/program_operations.h"

#include <algorithm>
#include <span>

#include "cam/cam_commands.h"
#include "edit/join_split.h"
#include "edit/multiple_copies.h"
#include "edit/object_edits.h"
#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "editor/enable_state.h"
#include "editor/program_links.h"
#include "editor/transform_bar.h"
#include "platform/user_port.h"
#include "program/program.h"

namespace korvida {

// Carries out edit, CAM, canvas and conversion requests on the program's tables. An edit takes a
// fresh selection context and calls the free function of the same name; where that returns a
// refusal text, it is shown through `user`. CAM commands go through one shared context builder,
// which substitutes scripted answers when no window is connected. The smaller classes let the
// canvas, the file reader, the importer and the parameter conversion reach the same tables without
// knowing the program.
void ProgramEditOperations::delete_selection()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::delete_selection(ctx);
}

void ProgramEditOperations::set_tool_of_selection(int tool)
{
    SelectionEditContext ctx = program_.selection_edit_context();
    // The tool is narrowed to 16 bits here, so callers must keep it within -32768 to 32767; a
    // larger number would arrive as a different tool.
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
    // The paste lands where the canvas snaps the last mouse position; with no canvas there is
    // nothing to snap to and the position is used as it stands.
    const IntPoint target = program_.ports.canvas ? program_.ports.canvas->snap_point(pixel) : pixel;
    const QString refused = korvida::paste_clipboard(ctx, target);
    // An empty text means there is no refusal to report.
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

void ProgramEditOperations::create_offset_contours(const ContourOffsetRequest& request)
{
    SelectionEditContext edit = program_.selection_edit_context();
    // Uses the same offset library and sources as radius_compensation(), so both work from one set
    // of data.
    ContourOffsetContext ctx {edit, program_.offset_library, program_.compensation};
    QString refused;
    // The refusal comes back through the last argument here, not as the return value as in the
    // other edits.
    korvida::create_offset_contours(ctx, request, &refused);
    if (!refused.isEmpty() && user)
        user->message_box(refused, QStringLiteral("Kontur erzeugen"), QStringLiteral("OK"), QString());
}

QString ProgramEditOperations::insert_multiple_copies(const MultipleCopies& copies, IntPoint target)
{
    SelectionEditContext ctx = program_.selection_edit_context();
    const QString refused = korvida::insert_multiple_copies(ctx, copies, target);
    if (!refused.isEmpty() && user)
        user->message_box(refused, QStringLiteral("Mehrfach Kopieren"), QStringLiteral("OK"), QString());
    // Returned as well as shown, so a caller can tell success by the empty text and need not show
    // the message again.
    return refused;
}

CornerResult ProgramEditOperations::round_or_chamfer_corner(int32_t slot, int32_t node, const CornerEdit& edit)
{
    SelectionEditContext ctx = program_.selection_edit_context();
    CornerResult r = korvida::round_or_chamfer_corner(ctx, slot, node, edit);
    if (!r.refusal.isEmpty() && user)
        user->message_box(r.refusal, QStringLiteral("Radius oder Fase"), QStringLiteral("OK"), QString());
    // The result still carries its refusal after the message, so the caller must check it before
    // relying on the rest.
    return r;
}

void ProgramEditOperations::centre_to_drill_hole()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::centre_to_drill_hole(ctx);
}

void ProgramEditOperations::split_at_intersections()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    const SegmentList& pick = program_.view.segments;
    // The count is raised to 0 before the cast, because a negative one would turn into a huge
    // size_t and select the whole list. It is then capped at the list's length: -1 gives 0, and
    // 5000 with 4000 entries gives 4000.
    const auto n =
        std::clamp<size_t>(static_cast<size_t>(std::max(pick.segment_count, 0)), 0, pick.segment_list.size());
    // The span borrows the view's list without copying it. The search needs a user port by
    // reference, so the quiet one steps in when none is set.
    korvida::split_at_intersections(ctx, std::span<const PickSegment>(pick.segment_list.data(), n),
                                    user ? *user : quiet_);
}

void ProgramEditOperations::split_at_nodes()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    korvida::split_at_nodes(ctx);
}

void ProgramEditOperations::join_objects()
{
    SelectionEditContext ctx = program_.selection_edit_context();
    const QString refused = korvida::join_objects(ctx);
    if (!refused.isEmpty() && user)
        user->message_box(refused, QStringLiteral("Objekte zusammenfügen"), QStringLiteral("OK"), QString());
}

void ProgramCamOperations::compute_radius_compensation(int32_t slot)
{
    // The canvas links and the conversion links below do the same, so all three routes work on one
    // offset library.
    korvida::compute_radius_compensation(program_.radius_compensation(), slot);
}

// Builds the context for one CAM command. `compensation` is kept as a pointer and may be null for
// commands that pass none; what it points to must live as long as the context.
CamContext ProgramCamOperations::context(const RadiusCompensation* compensation)
{
    // The scripted port is reused from command to command, so its messages are emptied first and
    // do not pile up.
    default_answers_.messages.clear();
    return CamContext {program_.undo_context(), or_nothing(program_.ports.canvas), user ? *user : default_answers_,
                       compensation, program_.import_environment.parameters};
}

// The slot is ignored: the free function receives the context alone and finds its objects through
// it.
void ProgramCamOperations::reverse_direction(int32_t)
{
    // A named local, because the context holds its address until the command has finished.
    const RadiusCompensation rc = program_.radius_compensation();
    CamContext ctx = context(&rc);
    korvida::reverse_direction(ctx);
}

bool ProgramCamOperations::change_start_point(int32_t slot, int32_t node)
{
    CamContext ctx = context(nullptr);
    return korvida::change_start_point(ctx, slot, node);
}

// The view toolbar's button is pressed only when the arcs were really set; a failed call leaves it
// as it was.
void ProgramCamOperations::set_lead_arcs(IntPoint pick, bool lead_in, double side_correction)
{
    CamContext ctx = context(nullptr);
    // The arcs just set are shown.
    if (korvida::set_lead_arcs(ctx, pick, lead_in, side_correction))
        program_.toolbars.view.set_pressed(QStringLiteral("anbogen"), true);
}

void ProgramCamOperations::set_reference_point(int choice, int view_plane, IntPoint point)
{
    CamContext ctx = context(nullptr);
    korvida::set_reference_point(ctx, choice, view_plane, point);
}

void ProgramCanvasLinks::read_machine_inputs(MachineInputs& in)
{
    // Filled first, so that the link's position and record count, written afterwards, are the
    // values that stand.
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

void ProgramCanvasLinks::show_transform_values(const SelectionFrame& frame, double angle)
{
    // The zero point may have moved since the canvas last drew.
    program_.view.refresh_machine_inputs();
    // Takes the inputs just refreshed, so the bar and the canvas use the same machine values.
    korvida::show_transform_values(program_.command_state, program_.view.env.machine, frame, angle);
}

// Reached through the model hooks. The document's DIN/ISO flag must already be set, since it
// decides the locking; for other drawings the toolbars are left alone.
void ProgramLoadedDrawing::drawing_loaded()
{
    program_.editor.edit_mode = EditMode::Idle;
    program_.editor.node_edit_active = false;
    if (program_.document.diniso_document)
        lock_din_iso_toolbars(program_.toolbars);
}

void ProgramImportView::fit_loaded_drawing(bool centre_on_drawing)
{
    if (program_.ports.canvas)
        program_.ports.canvas->fit_loaded_drawing(centre_on_drawing);
}

DrawingExtents ProgramConversionLinks::extents()
{
    // These are the extents of the canvas view as it stands at the call, not a stored copy.
    return drawing_extents_of(program_.view.view);
}

void ProgramConversionLinks::compute_radius_compensation(int32_t slot)
{
    korvida::compute_radius_compensation(program_.radius_compensation(), slot);
}

} // namespace korvida
