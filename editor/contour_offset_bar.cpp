// Opening, OK and closing of the contour-offset bar.
#include "editor/contour_offset_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "edit/object_edits.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/field_rules.h"
#include "editor/menu_commands.h"
#include "model/units.h"
#include "platform/numeric.h"

namespace korvida {

ContourOffsetRequest contour_offset_request(const ContourOffsetBarState& bar)
{
    ContourOffsetRequest r;
    r.mode = bar.mode;
    r.steps = bar.mode == ContourOffsetMode::Pocket ? 1 : round_to_int32(field_value(bar.steps));
    r.islands = bar.islands;
    r.distance = round_to_int32(field_value(bar.distance) * kModelUnitsPerMm);
    r.tool = bar.tool_index + 1;
    return r;
}

void open_contour_offset_bar(CommandContext& c)
{
    ContourOffsetBarState& bar = c.form.bar<ContourOffsetBarState>();
    bar.tool_names.clear();
    for (int t = 0; t < 10; ++t)
        bar.tool_names << (c.machine ? c.machine->tool_table[static_cast<size_t>(t)].name : QString());
    const int32_t tool = c.layers.draw_tool;
    bar.tool_index = tool >= 1 && tool <= 10 ? tool - 1 : -1;

    end_node_edit(c, true);
    // The current object's bar goes: its preview off, the object drawn
    // selected.
    if (c.editor.property_bar_open) {
        if (DrawObject* o = c.current())
            o->selected = ByteFlag::yes();
        close_property_bar(c, true, false);
    }
    c.canvas().repaint_canvas();
    c.form.set_cursor(CanvasCursor::Arrow);
    // The copy, spiral and transform bars stay as they are.
    close_bars(c, BarClosing::EditBarOpens, InputBar::ContourOffset);
    c.form.show_frame(InputBar::ContourOffset, true);
    c.editor.edit_mode = EditMode::ContourOffset;
    c.editor.noselect = true;
    disable_object_commands(c, true);
    disable_cam_commands(c, true);
}

void contour_offset_ok(CommandContext& c)
{
    if (!c.form.frame_shown(InputBar::ContourOffset))
        return;
    // A distance the request's whole units cannot hold is refused before
    // it is cut to them; the bar closes as after any other refusal.
    ContourOffsetBarState& bar = c.form.bar<ContourOffsetBarState>();
    // A fraction of steps, or none, is no count: the bar stays open for a
    // whole one.
    if (bar.mode != ContourOffsetMode::Pocket) {
        const std::optional<double> steps = count_field_value(bar.steps);
        if (!steps || *steps < 1.0) {
            c.user.message_box(steps ? QStringLiteral("Die Zahl der Schritte muss mindestens 1 sein.")
                                     : count_not_whole_message(),
                               QStringLiteral("Kontur erzeugen"), QStringLiteral("OK"), QString());
            return;
        }
    }
    const double distance = round_half_even(field_value(bar.distance) * kModelUnitsPerMm);
    if (std::fabs(distance) > static_cast<double>(std::numeric_limits<int32_t>::max()))
        c.user.message_box(out_of_range_message(), QStringLiteral("Kontur erzeugen"), QStringLiteral("OK"), QString());
    else
        c.edits().create_offset_contours(contour_offset_request(bar));
    close_contour_offset_bar(c);
}

void close_contour_offset_bar(CommandContext& c)
{
    c.form.show_frame(InputBar::ContourOffset, false);
    enable_object_commands(c, true);
    enable_cam_commands(c, true);
    enter_select_mode(c);
    update_edit_commands(c);
    update_cam_commands(c);
}

namespace {

const CommandRows kContourOffsetBarCommands {
    {MenuItem::EditContour, open_contour_offset_bar},
    {ButtonCommand::ContourOffset, open_contour_offset_bar},
};

} // namespace

} // namespace korvida
