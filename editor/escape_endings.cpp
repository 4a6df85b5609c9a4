// The Esc key on the canvas ends the command in progress by its mode: the
// active tool first, then the command endings. Those are ordered tables of
// (test of the stage's Esc ending, block): the stage's tool names its ending
// (canvas/tools/tool_stages.h); the first table picks the one ending of the
// stages that have their own; the common ending after it is a chain in which a block that
// changes `edit_mode` hands on to the rows below it (a dropped shape bar
// leaves the idle mode, whose row then returns to object selection).
#include "canvas/tools/mode_chain.h"
#include "canvas/tools/tool_stages.h"
#include "editor/canvas_keys.h"
#include "editor/canvas_tools.h"
#include "editor/command_modes.h"
#include "editor/copy_bars.h"
#include "editor/corner_bar.h"
#include "editor/enable_state.h"

namespace korvida {

namespace {

struct EscapeKey {
    CommandContext& c;
    IntPoint at; // the cursor's last canvas pixel: feedback is taken off there
};

using EscapeBlock = ModeBlock<EscapeKey>;

void cam_ending(CommandContext& c)
{
    c.canvas().open_property_bar();
    c.canvas().redraw_canvas(false);
    release_cam_buttons(c);
    c.toolbars.cad.set_pressed(1, true);
}

void enable_commands(CommandContext& c)
{
    enable_object_commands(c, true);
    enable_cam_commands(c, true);
}

bool left_down(const CommandContext& c)
{
    return c.canvas().left_button_down();
}

// A shape with its grips or bar: its preview off, deselected, no current object.
void drop_shape_edit(CommandContext& c, ShapeKind preview_kind)
{
    c.construct().draw_construct_preview(preview_kind, true);
    if (DrawObject* o = c.current()) {
        o->selected = ByteFlag::no();
        c.canvas().draw_object_normal(c.model.current_object);
    }
    c.model.current_object = -1;
    c.editor.edit_mode = EditMode::Idle;
    c.editor.property_bar_open = false;
    notify(c.form.changes, Change::ObjectMarks);
}

// The common ending, in order.
const EscapeBlock COMMON_ENDING[] = {
    {"circle bar or grip",
     [](EditMode m, const EscapeKey& k) { return escape_ending(m) == EscEnding::CircleBar && !left_down(k.c); },
     [](const EscapeKey& k) { drop_shape_edit(k.c, ShapeKind::Circle); }},
    {"line bar",
     [](EditMode m, const EscapeKey& k) { return escape_ending(m) == EscEnding::LineBar && !left_down(k.c); },
     [](const EscapeKey& k) { drop_shape_edit(k.c, ShapeKind::Polyline); }},
    {"rectangle bar or grip",
     [](EditMode m, const EscapeKey& k) { return escape_ending(m) == EscEnding::RectBar && !left_down(k.c); },
     [](const EscapeKey& k) { drop_shape_edit(k.c, ShapeKind::Rect); }},
    {"idle: object selection", [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::Idle; },
     [](const EscapeKey& k) {
         CommandContext& c = k.c;
         c.form.set_cursor(CanvasCursor::Arrow);
         select_cad_tool(c, 1);
         c.editor.edit_mode = EditMode::Select;
         update_edit_commands(c);
         update_cam_commands(c);
     }},
    {"relative point: back to the frame",
     [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::RelativePoint; },
     [](const EscapeKey& k) { leave_relative_point_mode(k.c); }},
    {"copy bar's centre pick", [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::CentrePick; },
     [](const EscapeKey& k) { end_centre_pick(k.c); }},
    {"corner pick", [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::CornerPick; },
     [](const EscapeKey& k) { close_corner_bar(k.c, false); }},
};

void common_ending(const EscapeKey& k)
{
    run_mode_chain<EscapeKey>(COMMON_ENDING, k.c.editor.edit_mode, k);
    k.c.canvas().focus_canvas();
}

// The modes with an ending of their own; exactly one row runs.
const EscapeBlock OWN_ENDING[] = {
    {"reference point", [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::ReferencePoint; },
     [](const EscapeKey& k) {
         CommandContext& c = k.c;
         c.editor.edit_mode = EditMode::Idle;
         leave_reference_point_mode(c);
         enable_commands(c);
         common_ending(k);
     }},
    {"start point", [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::StartPoint; },
     [](const EscapeKey& k) {
         CommandContext& c = k.c;
         c.canvas().draw_marker(3, k.at);
         c.canvas().draw_marker(1, k.at);
         c.editor.edit_mode = EditMode::Idle;
         enable_commands(c);
         cam_ending(c);
     }},
    {"direction pick", [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::DirectionPick; },
     [](const EscapeKey& k) {
         CommandContext& c = k.c;
         // The direction pick's feedback is taken off where the cursor was.
         c.canvas().draw_marker(1, k.at);
         c.editor.edit_mode = EditMode::Idle;
         release_cam_buttons(c);
         c.toolbars.cad.set_pressed(1, true);
         common_ending(k);
     }},
    {"lead arc: object pick", [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::LeadArcPick; },
     [](const EscapeKey& k) {
         enable_commands(k.c);
         k.c.editor.edit_mode = EditMode::Idle;
         cam_ending(k.c);
     }},
    {"lead arc: shaping", [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::LeadArcShape; },
     [](const EscapeKey& k) {
         CommandContext& c = k.c;
         c.canvas().draw_marker(50, k.at);
         c.canvas().draw_marker(4, k.at);
         c.canvas().draw_marker(50, k.at);
         c.editor.edit_mode = EditMode::Idle;
         enable_commands(c);
         cam_ending(c);
     }},
    // A rotation drag is not ended by Esc: it falls to the common ending.
    {"transform frame and drags",
     [](EditMode m, const EscapeKey&) { return escape_ending(m) == EscEnding::TransformFrame; },
     [](const EscapeKey& k) {
         CommandContext& c = k.c;
         c.form.set_cursor(CanvasCursor::Arrow);
         select_cad_tool(c, 1);
         c.editor.edit_mode = EditMode::Select;
         enable_commands(c);
         hide_frame(c, InputBar::Transform);
         cam_ending(c);
     }},
};

} // namespace

void escape_command(CommandContext& c)
{
    // A tool that ends its own step on Esc (a drawing tool between its
    // points) takes the key before the command endings.
    if (EditorTools tools(c); tools.active() && tools.active()->escape())
        return;
    const EscapeKey k {c, c.editor.last_mouse_pixel};
    if (!run_first_block<EscapeKey>(OWN_ENDING, c.editor.edit_mode, k))
        common_ending(k);
}

} // namespace korvida
