// The shape bars' Enter, tool, direction and reference actions.
#include "editor/shape_bar_actions.h"

#include "canvas/canvas_view.h"
#include "construct/construct_values.h"
#include "construct/shape.h"
#include "edit/object_edits.h"
#include "editor/command_modes.h"
#include "editor/field_rules.h"

namespace korvida {

namespace {

BarScale bar_scale(const CommandContext& c)
{
    if (!c.view)
        return {};
    c.view->refresh_machine_inputs();
    const MachineInputs& m = c.view->env.machine;
    return BarScale {m.zero_point, m.file_unit_factor, m.axis_scale};
}

// The object the bar of `kind` edits: the open bar's current object, live
// and of its kind; none once the selection moved on.
DrawObject* bar_object(CommandContext& c, ShapeKind kind)
{
    const std::optional<InputBar> bar = bar_of_shape(kind);
    DrawObject* o = c.current();
    if (!bar || !c.form.frame_shown(*bar) || !c.editor.property_bar_open || !o ||
        !c.model.is_live(c.model.current_object) || o->kind != object_kind_of(kind))
        return nullptr;
    return o;
}

// The tool the bar's tool list shows (entry i: tool i + 1); the object's
// own while the list shows none.
int16_t listed_tool(const ConstructBarTexts& bars, ShapeKind kind, int fallback)
{
    const int index = bars.tool_index.at(object_kind_of(kind));
    return static_cast<int16_t>(index >= 0 ? index + 1 : fallback);
}

} // namespace

QString no_size_message()
{
    return QStringLiteral("Ein Durchmesser von 0 ergibt keinen Kreis. Der Wert wurde nicht übernommen.");
}

BarApply apply_bar_field(CommandContext& c, ConstructBarTexts& bars, BarField entered)
{
    const ShapeKind kind = kBarFields[static_cast<size_t>(entered)].kind;
    const DrawObject* o = bar_object(c, kind);
    if (!o)
        return BarApply::NotOpen;
    BarEntry in {.entered = entered, .scale = bar_scale(c)};
    for (size_t f = 0; f < kBarFieldCount; ++f)
        in.values[f] = field_value(bars.texts[f]);
    in.object_tool = static_cast<int16_t>(o->tool);
    in.listed_tool = listed_tool(bars, kind, o->tool);
    in.draw_tool = static_cast<int16_t>(c.layers.draw_tool);
    in.reference = c.form.rect_reference_corner;
    const BarApply result = shape(kind).apply_bar_entry(c.editor, in, c.construct(), bars);
    if (result == BarApply::OutOfRange || result == BarApply::NoSize) {
        c.user.message_box(result == BarApply::NoSize ? no_size_message() : out_of_range_message(),
                           QStringLiteral("Zeichenobjekt anlegen/bearbeiten"), QStringLiteral("OK"), QString());
        // The fields show the shape as it stands again: a refused value left
        // there would be read by the next Enter in any field of the bar.
        show_construct_values(c.editor, in.scale, bars, kind);
    }
    return result;
}

BarApply set_circle_direction(CommandContext& c, bool clockwise)
{
    if (!bar_object(c, ShapeKind::Circle))
        return BarApply::NotOpen;
    const Shape& circle = shape(ShapeKind::Circle);
    circle.highlight(c.construct());
    c.editor.construct_ellipse.clockwise = Flag16::from(clockwise);
    circle.commit_edit(c.editor, c.construct());
    circle.highlight(c.construct());
    return BarApply::Applied;
}

BarApply set_shape_tool(CommandContext& c, ConstructBarTexts& bars, ShapeKind kind, int index)
{
    if (!bar_object(c, kind) || index < 0 || index > 9)
        return BarApply::NotOpen;
    bars.select_tool(kind, index);
    const Shape& s = shape(kind);
    if (!s.set_tool(c.editor, static_cast<int16_t>(index + 1)))
        return BarApply::NotOpen;
    s.commit_edit(c.editor, c.construct());
    return BarApply::Applied;
}

void show_rect_reference(CommandContext& c, ConstructBarTexts& bars, int entry)
{
    if (entry < 0 || entry > 4)
        return;
    c.form.rect_reference_corner = entry;
    const BarScale s = bar_scale(c);
    const IntPoint p = rect_reference_point(c.editor.construct_rect, static_cast<RectReference>(entry));
    bars.set_field_text(BarField::RectReferenceX, position_text(p.x, 0, s));
    bars.set_field_text(BarField::RectReferenceY, position_text(p.y, 1, s));
}

} // namespace korvida
