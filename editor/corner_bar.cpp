// Opening, OK and closing of the corner bar.
#include "editor/corner_bar.h"

#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/field_rules.h"
#include "editor/menu_commands.h"

namespace korvida {

CornerEdit corner_edit(const CornerBarValues& v)
{
    // All three numbers are read whichever kind of corner is chosen; rounding and symmetric travel
    // along to tell the command which apply.
    CornerEdit e;
    e.rounding = v.rounding;
    e.radius_mm = field_value(v.radius);
    e.length_mm = field_value(v.length);
    e.angle_deg = field_value(v.angle);
    e.symmetric = v.symmetric;
    return e;
}

void open_corner_bar(CommandContext& c)
{
    end_node_edit(c, true);
    if (c.editor.property_bar_open)
        close_property_bar(c, true, false);
    // Only objects that were selected are changed and redrawn; the single repaint after the loop
    // then shows them all.
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        DrawObject& o = c.model.object_at(p);
        if (!o.selected.is_set())
            continue;
        o.selected = ByteFlag::no();
        c.canvas().draw_object_normal(c.model.slot_at(p));
    }
    c.canvas().repaint_canvas();
    // With no current object, corner_bar_ok does nothing until a corner has been picked.
    c.model.current_object = -1;
    notify(c.form.changes, Change::Selection);
    notify(c.form.changes, Change::ObjectList);
    c.form.set_cursor(CanvasCursor::Arrow);
    close_bars(c, BarClosing::EditBarOpens, InputBar::Corner);
    c.form.show_frame(InputBar::Corner, true);
    c.editor.edit_mode = EditMode::CornerPick;
    c.editor.noselect = true;
    // The updates run before the two disable calls, so that the commands end up switched off while
    // the bar is open.
    update_edit_commands(c);
    update_cam_commands(c);
    disable_object_commands(c, true);
    disable_cam_commands(c, true);
}

void corner_bar_ok(CommandContext& c)
{
    // A corner needs both an object and a node, and the bar must be showing; otherwise OK returns
    // without a message.
    if (!c.form.frame_shown(InputBar::Corner) || c.model.current_object == -1 || c.editor.current_node == -1)
        return;
    CornerBarValues& v = c.form.bar<CornerBarValues>();
    const CornerResult r =
        c.edits().round_or_chamfer_corner(c.model.current_object, c.editor.current_node, corner_edit(v));
    // The angle is written back only after a symmetric chamfer that was not refused. For a
    // rounding, an asymmetric chamfer or a refusal, the typed angle stays.
    if (r.refusal.isEmpty() && !v.rounding && v.symmetric)
        v.angle = number_to_field_text(r.chamfer_angle_deg);
    notify(c.form.changes, Change::Commands);
}

void close_corner_bar(CommandContext& c, bool enable_commands)
{
    hide_frame(c, InputBar::Corner);
    // The picked object is redrawn before current_object is cleared, since its slot is taken from
    // there.
    if (c.model.current_object != -1) {
        c.canvas().draw_object_normal(c.model.current_object);
        c.canvas().repaint_canvas();
    }
    c.model.current_object = -1;
    c.editor.noselect = false;
    // With false, the commands are not enabled here, but the mode change and the two updates below
    // still run.
    if (enable_commands) {
        enable_object_commands(c, true);
        enable_cam_commands(c, true);
    }
    enter_select_mode(c);
    update_edit_commands(c);
    update_cam_commands(c);
}

namespace {

// Opened from the edit menu and from the CAD toolbar's button, which stays pressed.
const CommandRows kCornerBarCommands {
    {MenuItem::EditRadiusOrChamfer, open_corner_bar},
    {ButtonCommand::RadiusOrChamfer,
     [](CommandContext& c) {
         select_cad_tool(c, 6);
         open_corner_bar(c);
     }},
};

} // namespace

} // namespace korvida
