// The command modes and their clean-up steps.
#include "editor/command_modes.h"

#include <optional>

#include "canvas/tools/tool_stages.h"
#include "canvas/tools/tool_table.h"
#include "construct/shape.h"
#include "editor/canvas_tools.h"
#include "editor/enable_state.h"
#include "editor/transform_bar.h"

namespace korvida {

namespace {

const QString LUPE = QStringLiteral("lupe");
const QString VERSCHIEBEN = QStringLiteral("verschieben");

// The shapes whose bar entering the select mode opens on the one selected
// object; the drill point's bar opens from the canvas only.
constexpr ShapeKind kBarsOnSelectMode[] = {ShapeKind::Line, ShapeKind::Circle, ShapeKind::Rect};

// Gives nullptr for a kind outside the list above, which the callers take as "no property bar".
// open_bar_of_current and close_property_bar both ask here, so they agree on which objects have a
// preview.
const Shape* bar_shape_on_select_mode(const DrawObject& o)
{
    for (const ShapeKind k : kBarsOnSelectMode)
        if (object_kind_of(k) == o.kind)
            return &shape(k);
    return nullptr;
}

// `keep` is a slot of the object table, not a position in the drawing order, hence the slot_at
// lookup. With -1 no slot matches and the whole selection goes, as enter_draw_mode needs it.
void deselect_others_and_redraw(CommandContext& c, int32_t keep)
{
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        DrawObject& o = c.model.object_at(p);
        const int32_t slot = c.model.slot_at(p);
        if (slot == keep || o.selected.raw != 255)
            continue;
        // The flag is cleared before the drawing call, so the object is already unselected when it
        // is drawn again.
        o.selected = ByteFlag::no();
        c.canvas().draw_object_normal(slot);
    }
}

// Opens the property bar of the one selected object: its construct loaded,
// its preview drawn, its tool box filled, its bar shown.
void open_bar_of_current(CommandContext& c, DrawObject& o)
{
    const int32_t slot = c.model.current_object;
    const Shape* sh = bar_shape_on_select_mode(o);
    // A shape index outside its table names no construct: no bar then.
    if (!sh || !sh->holds_record(c.model, o))
        return;
    c.canvas().draw_object_pass(slot);
    // A line's bar edits the points of its chain as node editing reads them.
    const bool loaded =
        sh->kind() == ShapeKind::Line ? load_edit_points(c, o) : sh->load(c.editor, c.model, c.pool, o, true);
    if (!loaded)
        return;
    // Both this lookup and bar_mode() below are dereferenced unchecked. A shape added to
    // kBarsOnSelectMode therefore needs a row in kInputBars and a bar mode of its own.
    const InputBar bar = *bar_of_shape(sh->kind());
    // close_property_bar repeats this same call to take the preview off again, so the arguments in
    // the two places must stay alike.
    c.construct().draw_construct_preview(sh->edit_display(), true);
    c.bars().fill_tool_choice(bar, static_cast<int>(o.tool));
    c.construct().show_construct_values(sh->kind());
    c.form.show_frame(bar, true);
    c.editor.edit_mode = *sh->bar_mode();
    // Set only once everything above has succeeded. close_property_bar does nothing without this
    // flag, so a preview drawn without it would stay on the canvas.
    c.editor.property_bar_open = true;
}

// The corner pick of the radius and chamfer bar leaves its object current.
void leave_corner_pick(CommandContext& c)
{
    if (c.editor.edit_mode != EditMode::CornerPick)
        return;
    // The object is drawn while current_object still names it; the index is dropped last.
    if (c.model.current_object >= 0)
        c.canvas().draw_object_normal(c.model.current_object);
    c.canvas().repaint_canvas();
    c.model.current_object = -1;
}

} // namespace

// Searches the table from the start, so the first row with this shape decides.
std::optional<InputBar> bar_of_shape(ShapeKind kind)
{
    for (const InputBarEntry& e : kInputBars)
        if (e.shape == kind)
            return e.bar;
    return std::nullopt;
}

void hide_frame(CommandContext& c, InputBar bar)
{
    if (c.form.frame_shown(bar))
        c.form.show_frame(bar, false);
}

void close_bars(CommandContext& c, BarClosing occasion, std::optional<InputBar> except)
{
    // Without an exception `except` is empty, and an empty optional equals no bar, so the occasion
    // alone decides.
    for (const InputBarEntry& e : kInputBars)
        if (e.closes_when(occasion) && e.bar != except)
            hide_frame(c, e.bar);
}

bool load_edit_points(CommandContext& c, const DrawObject& o)
{
    const std::vector<PathVector> chain = read_object_chain(c.pool, o);
    // Tested before edit_points is touched, so after a refusal the points loaded earlier are still
    // there. A chain shorter than vector_count would make the loop below read past its end.
    if (o.vector_count < 2 || static_cast<int32_t>(chain.size()) < o.vector_count)
        return false;
    c.editor.edit_points.assign(static_cast<size_t>(o.vector_count), IntPoint {});
    // Entry 0 of the chain is skipped and the rest moves down by one. With vector_count 5, chain
    // entries 1 to 4 become edit_points 0 to 3 and edit_points_last is 3; the fifth element of
    // edit_points stays at its default.
    for (int32_t i = 0; i <= o.vector_count - 2; ++i)
        c.editor.edit_points[static_cast<size_t>(i)] = {chain[static_cast<size_t>(i + 1)].x,
                                                        chain[static_cast<size_t>(i + 1)].y};
    c.editor.edit_points_last = o.vector_count - 2;
    return true;
}

// Does nothing unless a property bar is open, so the commands can call it unconditionally. It
// clears the flag and the preview but does not hide the bar itself; that is the work of
// close_bars.
void close_property_bar(CommandContext& c, bool redraw, bool start_marker)
{
    if (!c.editor.property_bar_open)
        return;
    const DrawObject* o = c.current();
    // The object may be gone or of a kind without a bar. Then no preview is touched, but the flag
    // below is still cleared.
    if (const Shape* sh = o ? bar_shape_on_select_mode(*o) : nullptr)
        c.construct().draw_construct_preview(sh->edit_display(), true);
    c.editor.property_bar_open = false;
    if (redraw && o) {
        c.canvas().draw_object_normal(c.model.current_object);
        if (start_marker)
            c.canvas().draw_start_marker(c.model.current_object);
    }
}

void end_node_edit(CommandContext& c, bool redraw)
{
    if (!c.editor.node_edit_active)
        return;
    if (c.model.current_object >= 0) {
        // The markers are erased before the object is drawn, so that erasing them cannot leave
        // gaps in the fresh drawing.
        c.canvas().draw_node_markers(c.model.current_object, true);
        if (redraw)
            c.canvas().draw_object_normal(c.model.current_object);
    }
    c.editor.node_edit_active = false;
}

// Leaves edit_mode at Idle when a transform was running, and touches nothing otherwise. A command
// that calls this, directly or through select_cad_tool, must set its own mode afterwards.
void end_transform(CommandContext& c)
{
    if (!in_transform(c.editor.edit_mode))
        return;
    c.form.set_cursor(CanvasCursor::Default);
    c.canvas().draw_marker(31, IntPoint {});
    hide_frame(c, InputBar::Transform);
    c.editor.edit_mode = EditMode::Idle;
}

void select_cad_tool(CommandContext& c, int n)
{
    close_bars(c, BarClosing::ToolChosen);
    end_transform(c);
    c.toolbars.view.set_pressed(LUPE, false);
    c.toolbars.view.set_pressed(VERSCHIEBEN, false);
    // Released before button n is pressed, so at most one of buttons 1 to 9 stays down. With n at
    // 0 or below, or without an open document, none does.
    c.toolbars.cad.release_range(1, 9);
    if (n > 0 && c.document.document_open)
        c.toolbars.cad.set_pressed(n, true);
    // Tools 1 and 2 keep an open property bar and the node display; choosing another one ends
    // both.
    if (n != 1 && n != 2) {
        close_property_bar(c, true, true);
        end_node_edit(c, true);
    }
}

void select_cam_tool(CommandContext& c, int n)
{
    // For such a document only the CAD buttons are released: no bar closes, no transform ends and
    // no CAM button is pressed.
    if (c.document.diniso_document) {
        release_cad_buttons(c);
        return;
    }
    close_bars(c, BarClosing::ToolChosen);
    end_transform(c);
    c.toolbars.view.set_pressed(LUPE, false);
    c.toolbars.cam.release_range(1, c.toolbars.cam.count() - 1);
    if (n > 0 && c.document.document_open)
        c.toolbars.cam.set_pressed(n, true);
    close_property_bar(c, true, true);
    end_node_edit(c, true);
}

void enter_select_mode(CommandContext& c)
{
    if (!c.document.document_open)
        return;
    c.toolbars.cad.release_range(1, c.toolbars.cad.count());
    c.toolbars.cam.release_range(1, c.toolbars.cam.count());
    c.toolbars.cad.set_pressed(1, true);
    close_bars(c, BarClosing::SelectModeStarts);
    end_node_edit(c, true);
    // Must come before the current object is read. After a corner pick it sets current_object to
    // -1, so the object of that pick opens no property bar here.
    leave_corner_pick(c);
    // More than one selected object opens no bar, because a bar edits the values of a single
    // object.
    if (DrawObject* o = c.current(); o && c.selected_count() == 1)
        open_bar_of_current(c, *o);
    c.form.set_cursor(CanvasCursor::Arrow);
    EditorTools tools(c);
    tools.stack().activate(tools.select());
    // A second round, once the select tool is active. It also reaches a bar opened a few lines
    // above, so a property bar that should survive must not list this occasion in its row.
    close_bars(c, BarClosing::SelectModeSet);
}

void enter_node_edit_mode(CommandContext& c)
{
    if (!c.document.document_open || c.document.diniso_document)
        return;
    close_bars(c, BarClosing::NodeEditStarts);
    close_property_bar(c, false, false);
    leave_corner_pick(c);
    c.form.set_cursor(CanvasCursor::Arrow);
    EditorTools tools(c);
    // The tool becomes active before an object is looked for. Without a current object, or with a
    // drill point, the function ends with the tool active but no nodes loaded or shown.
    tools.stack().activate(tools.node_edit());
    DrawObject* o = c.current();
    if (!o)
        return;
    // Node editing works on one object, so the rest of the selection is dropped; the current
    // object keeps its flag.
    deselect_others_and_redraw(c, c.model.current_object);
    if (o->kind == KIND_DRILL)
        return;
    c.canvas().draw_object_pass(c.model.current_object);
    if (!load_edit_points(c, *o))
        return;
    // One flag per node, none selected yet.
    c.editor.node_selected.assign(static_cast<size_t>(std::max(o->vector_count, 2)), 0);
    c.canvas().draw_node_markers(c.model.current_object, false);
    // Set last, when points, flags and markers all exist. end_node_edit relies on it to know that
    // there are markers to erase.
    c.editor.node_edit_active = true;
}

void enter_measure_mode(CommandContext& c)
{
    c.form.set_cursor(CanvasCursor::Cross);
    c.editor.edit_mode = EditMode::MeasureFirst;
}

namespace {

// The start-point and lead-arc picks work on the current object: one that
// is in the drawing, not a deleted slot.
const DrawObject* live_current(const CommandContext& c)
{
    // current() checks only the range of the slot, so the deleted ones are sorted out here.
    const DrawObject* o = c.current();
    return o && c.model.is_live(c.model.current_object) ? o : nullptr;
}

} // namespace

void enter_start_point_mode(CommandContext& c)
{
    // The pick needs an object to set the start point of.
    const DrawObject* o = live_current(c);
    if (!o)
        return;
    disable_object_commands(c, true);
    disable_cam_commands(c, true);
    // The question comes only for a selected object with a lead-in or lead-out arc; otherwise the
    // pick starts at once.
    if (o->selected.raw == 255 && (o->lead_in_on.raw == 255 || o->lead_out_on.raw == 255)) {
        const int answer = c.user.message_box(
            QStringLiteral("Das Objekt besitzt einen An- oder Abfahrbogen. Durch diese Aktion werden die Bögen "
                           "entfernt! Trotzdem fortfahren?"),
            QStringLiteral("Setzen des Startpunktes"), QStringLiteral("Ja"), QStringLiteral("Nein"));
        // Only answer 1 goes on. Any other releases button 4 and has the two update calls work out
        // the command states again, which undoes the disabling above; edit_mode has not been
        // changed yet.
        if (answer != 1) {
            c.toolbars.cad.set_pressed(4, false);
            update_edit_commands(c);
            update_cam_commands(c);
            return;
        }
    }
    c.form.set_cursor(CanvasCursor::Arrow);
    c.editor.edit_mode = EditMode::StartPoint;
}

void reverse_direction_tool(CommandContext& c)
{
    if (!c.current())
        return;
    c.form.set_cursor(CanvasCursor::Arrow);
    c.cam().reverse_direction(c.model.current_object);
    // The reversal ends in object selection.
    release_cad_buttons(c);
    // The select button and mode are set directly instead of through enter_select_mode, so no
    // property bar opens on the reversed object.
    c.toolbars.cad.set_pressed(1, true);
    c.editor.edit_mode = EditMode::Select;
    c.toolbars.view.set_pressed(QStringLiteral("richtung"), true);
    c.canvas().redraw_canvas(false);
}

namespace {

void enter_lead_arc_mode(CommandContext& c, bool lead_in)
{
    if (!live_current(c))
        return;
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        const DrawObject& o = c.model.object_at(p);
        // One selected drill point anywhere in the drawing is enough to fall back to selection.
        // The loop runs before any command is disabled, so this way out has nothing to enable
        // again.
        if (o.kind == KIND_DRILL && o.selected.raw == 255) {
            select_cad_tool(c, 1);
            // Has to follow select_cad_tool, which sets the mode to Idle when it ends a transform.
            c.editor.edit_mode = EditMode::Select;
            return;
        }
    }
    disable_object_commands(c, true);
    disable_cam_commands(c, true);
    c.form.set_cursor(CanvasCursor::Arrow);
    // Lead-in and lead-out share the one pick mode, and this flag alone tells them apart.
    c.editor.lead_arc_is_lead_in = lead_in;
    c.editor.edit_mode = EditMode::LeadArcPick;
}

} // namespace

void enter_lead_in_mode(CommandContext& c)
{
    enter_lead_arc_mode(c, true);
}
void enter_lead_out_mode(CommandContext& c)
{
    enter_lead_arc_mode(c, false);
}

void enter_transform_mode(CommandContext& c)
{
    disable_object_commands(c, true);
    disable_cam_commands(c, true);
    // A transform already under way keeps its offset, angles and factors; entering again only
    // disables the commands once more.
    if (in_transform(c.editor.edit_mode))
        return;
    if (c.form.transform_reference_corner < 0)
        c.form.transform_reference_corner = 0; // "Mittelpunkt"
    c.form.set_cursor(CanvasCursor::SizeAll);
    EditorState& e = c.editor;
    // The frame starts neutral: no offset, no rotation and scale factors of 1.0, so nothing of an
    // earlier transform carries over.
    e.move_offset = {};
    e.rotation_angle = 0.0;
    e.rotation_angle_saved = 0.0;
    e.frame_angle = 0.0;
    e.scalex_sicher = 1.0;
    e.scaley_sicher = 1.0;
    c.canvas().draw_marker(30, IntPoint {});
    c.canvas().draw_marker(31, IntPoint {});
    // A release of zero length ends the move the frame starts with.
    e.edit_mode = EditMode::TransformMove;
    c.canvas().mouse_up(1, 0, 0.0, 0.0);
    // Cleared after the release, so that nothing it may have stored is taken for the start of the
    // next drag.
    e.last_drag_point = {};
    e.transform_move = {};
    c.form.transform_mirror_y = false;
    c.form.transform_mirror_x = false;
    c.form.show_frame(InputBar::Transform, true);
    e.edit_mode = EditMode::TransformFrame;
    c.canvas().draw_relative_point_marker();
    transform_bar_opened(c);
}

void enter_relative_point_mode(CommandContext& c)
{
    // The clicks belong to the pick: they select nothing and open no menu
    // (the press handler keeps both off in this mode).
    c.editor.noselect = true;
    c.form.maus_label = QStringLiteral("Relativpunkt");
    c.form.maus_label_shown = true;
    c.form.set_cursor(CanvasCursor::Cross);
    c.editor.edit_mode = EditMode::RelativePoint;
}

void leave_relative_point_mode(CommandContext& c)
{
    // Goes back to the frame and not to Idle: the transform is still running, and its offset,
    // angles and factors stay as they were.
    c.editor.edit_mode = EditMode::TransformFrame;
    c.form.maus_label_shown = false;
    c.form.show_frame(InputBar::Transform, true);
}

void delete_command(CommandContext& c)
{
    c.edits().delete_selection();
}

void enter_reference_point_mode(CommandContext& c)
{
    disable_object_commands(c, true);
    disable_cam_commands(c, true);
    c.form.set_cursor(CanvasCursor::Arrow);
    if (!c.document.document_open)
        return;
    // Buttons 1 to 4, the choices "R1" to "R4", can be used only in view plane 0. Buttons 0, 5 and
    // 6 are left alone, so "NP", "NPx" and "NPy" keep their state in the other planes.
    const bool xy = c.view_plane() == 0;
    for (int i = 1; i <= 4; ++i)
        c.form.reference_button_enabled[static_cast<size_t>(i)] = xy;
    c.form.show_frame(InputBar::ReferencePoints, true);
    ToolbarState& t4 = c.toolbars.view;
    // leave_reference_point_mode enables the same six keys from a list of its own. A key added to
    // only one of the lists would stay locked or be enabled without cause.
    for (const char* key : {"xy", "xz", "yz", "referenzpunkte", "lupe", "vollbild"})
        t4.set_enabled(QString::fromLatin1(key), false);
    c.editor.edit_mode = EditMode::ReferencePoint;
    t4.set_pressed(QStringLiteral("referenzpunkte"), true);
    c.canvas().redraw_canvas(false);
}

// Does not ask whether the pick is running, since end_modes_for_new_drawing calls it in any mode.
// It leaves edit_mode to the caller.
void leave_reference_point_mode(CommandContext& c)
{
    c.form.cursor_label_shown = false;
    c.form.show_frame(InputBar::ReferencePoints, false);
    for (const char* key : {"xy", "xz", "yz", "referenzpunkte", "lupe", "vollbild"})
        c.toolbars.view.set_enabled(QString::fromLatin1(key), true);
}

void end_modes_for_new_drawing(CommandContext& c)
{
    leave_reference_point_mode(c);
    // The visible bar decides here, not edit_mode, so the cursor is reset only when the transform
    // bar was really open.
    if (c.form.frame_shown(InputBar::Transform)) {
        hide_frame(c, InputBar::Transform);
        c.form.set_cursor(CanvasCursor::Default);
    }
    c.form.maus_label_shown = false; // the relative point's label
    // The command bars work on the drawing before: the next drawing starts
    // without them, as if each had been closed.
    close_bars(c, BarClosing::DrawingEnds);
    // The relative-point pick sets this flag; left on, it would keep clicks in the next drawing
    // from selecting anything.
    c.editor.noselect = false;
    // A tool that a zoom window or pan interrupted drew in the drawing before.
    c.editor.suspended_modes.clear();
}

void enter_draw_mode(CommandContext& c)
{
    close_bars(c, BarClosing::ToolChosen);
    close_property_bar(c, true, false);
    if (c.editor.node_edit_active) {
        // The markers belong to the current object, so they must be erased before current_object
        // becomes -1 below.
        if (c.model.current_object >= 0)
            c.canvas().draw_node_markers(c.model.current_object, true);
        c.editor.node_edit_active = false;
        c.editor.node_selected.assign(2, 0);
    }
    // No slot is -1, so every selected object is deselected: drawing starts with neither a
    // selection nor a current object.
    deselect_others_and_redraw(c, -1);
    c.model.current_object = -1;
    c.canvas().repaint_canvas();
    // The image on button 14 carries the tool number as an offset from the base: base + 3 gives
    // tool 3. A result outside 1 to 10 is no tool image, and draw_tool keeps its value.
    const int tool = c.toolbars.cad.image(14) - kColorToolImageBase;
    if (tool >= 1 && tool <= 10)
        c.layers.draw_tool = tool;
    notify(c.form.changes, Change::ObjectMarks);
    // Runs after the selection and the current object are cleared, so the command states are
    // worked out for an empty selection.
    update_edit_commands(c);
    update_cam_commands(c);
    c.toolbars.draw_tools.set_shown(false);
    c.editor.edited_shape.reset();
    c.form.set_cursor(CanvasCursor::Cross);
    c.construct().build_snap_points(true);
    c.editor.node_edit_active = false;
    for (int k = 1; k <= 9; ++k) {
        // A drawing tool counts as chosen when its flyout button is pressed or when button 13
        // shows its image. The loop does not stop at the first match: if 3 is pressed and the
        // image is that of 7, both are handled and 7 sets edit_mode last.
        const bool chosen = c.toolbars.draw_tools.pressed(k) || c.toolbars.cad.image(13) == kDrawToolImageBase + k;
        if (!chosen)
            continue;
        // The bar of the shape the tool draws holds its tool choice.
        const std::optional<ShapeKind> drawn = draw_flyout_shape(k);
        const std::optional<InputBar> tool_choice = drawn ? bar_of_shape(*drawn) : std::nullopt;
        if (k == 6)
            c.editor.edit_points_last = 0;
        // -1 means that the box shows no entry; a corner chosen earlier is kept.
        if (k == 7 && c.form.rect_reference_corner < 0)
            c.form.rect_reference_corner = 0;
        if (tool_choice)
            c.bars().fill_tool_choice(*tool_choice, static_cast<int>(c.layers.draw_tool));
        if (k == 8)
            hide_frame(c, InputBar::Drill);
        // A tool without a start mode leaves edit_mode as it is.
        if (const std::optional<EditMode> start = draw_flyout_start(k))
            c.editor.edit_mode = *start;
    }
}

void release_cad_buttons(CommandContext& c)
{
    c.toolbars.cad.release_range(1, c.toolbars.cad.count());
}

void release_cam_buttons(CommandContext& c)
{
    // Stops one short of count(), so the last CAM button keeps its state; enter_select_mode
    // releases that one as well.
    c.toolbars.cam.release_range(1, c.toolbars.cam.count() - 1);
}

void enable_cad_toolbar(CommandContext& c)
{
    // The button at index count() is left out here too, while release_cad_buttons includes it.
    c.toolbars.cad.set_enabled_range(1, c.toolbars.cad.count() - 1, true);
}

} // namespace korvida
