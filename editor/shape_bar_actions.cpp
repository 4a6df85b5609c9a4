// The shape bars' Enter, tool, direction and reference actions.
#include "editor/shape_bar_actions.h"

#include <cmath>

#include "canvas/canvas_view.h"
#include "construct/construct_values.h"
#include "construct/shape.h"
#include "editor/command_modes.h"
#include "editor/field_rules.h"
#include "model/units.h"
#include "platform/numeric.h"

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

// A computed model value, or none beyond the 32-bit range (or not finite).
std::optional<int32_t> whole_unit(double v)
{
    const double r = round_half_even(v);
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return static_cast<int32_t>(r);
}

// Millimetres through the axis scale and the file unit, no zero point.
double typed_size(double mm, int axis, const BarScale& s)
{
    const auto a = static_cast<size_t>(axis);
    return mm * kModelUnitsPerMm / (s.axis_scale[a] * s.file_unit_factor);
}

std::optional<int32_t> typed_position(const QString& text, int axis, const BarScale& s)
{
    return whole_unit(typed_size(field_value(text), axis, s) + s.zero_point[static_cast<size_t>(axis)]);
}

// The diameter fields give radii at a fixed 40000 units per mm.
std::optional<int32_t> typed_radius(const QString& text)
{
    return whole_unit(field_value(text) * kModelUnitsPerMm / 2.0);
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

void highlight(CommandContext& c, ShapeKind kind)
{
    c.construct().draw_construct_preview(shape(kind).edit_display(), true);
}

void commit(CommandContext& c, ShapeKind kind)
{
    c.editor.edited_shape = kind;
    c.construct().commit_construct(kind, true);
}

const QString& text(const ConstructBarTexts& bars, BarField f)
{
    return bars.text(f);
}

// The tool the bar's tool list shows (entry i: tool i + 1); the object's
// own while the list shows none.
int16_t listed_tool(const ConstructBarTexts& bars, ShapeKind kind, int fallback)
{
    const int index = bars.tool_index.at(object_kind_of(kind));
    return static_cast<int16_t>(index >= 0 ? index + 1 : fallback);
}

void ensure_two_points(EditorState& e)
{
    if (e.edit_points.size() < 2)
        e.edit_points.resize(2);
}

void show_line_measures(ConstructBarTexts& bars, IntPoint p1, IntPoint p2)
{
    const double dx = static_cast<double>(p1.x) - p2.x;
    const double dy = static_cast<double>(p1.y) - p2.y;
    bars.set_field_text(BarField::LineLength, size_text(std::sqrt(dx * dx + dy * dy)));
    bars.set_field_text(BarField::LineAngle, angle_text(line_angle(p1, p2)));
}

} // namespace

BarApply apply_circle_bar(CommandContext& c, ConstructBarTexts& bars)
{
    using enum BarField;
    const DrawObject* o = bar_object(c, ShapeKind::Circle);
    if (!o)
        return BarApply::NotOpen;
    const BarScale s = bar_scale(c);
    const std::optional<int32_t> x = typed_position(text(bars, CircleCentreX), 0, s);
    const std::optional<int32_t> y = typed_position(text(bars, CircleCentreY), 1, s);
    const std::optional<int32_t> a = typed_radius(text(bars, CircleDiameterA));
    const std::optional<int32_t> b = typed_radius(text(bars, CircleDiameterB));
    if (!x || !y || !a || !b)
        return BarApply::OutOfRange;
    highlight(c, ShapeKind::Circle);
    CircleShape& k = c.editor.construct_ellipse;
    k.start_angle = field_value(text(bars, CircleStart));
    k.end_angle = field_value(text(bars, CircleEnd));
    k.tool = o->tool;
    k.radius_a = *a;
    k.radius_b = *b;
    k.centre = {*x, *y};
    commit(c, ShapeKind::Circle);
    highlight(c, ShapeKind::Circle);
    return BarApply::Applied;
}

BarApply apply_line_points(CommandContext& c, ConstructBarTexts& bars)
{
    using enum BarField;
    const DrawObject* o = bar_object(c, ShapeKind::Line);
    if (!o)
        return BarApply::NotOpen;
    const BarScale s = bar_scale(c);
    const std::optional<int32_t> x1 = typed_position(text(bars, LineStartX), 0, s);
    const std::optional<int32_t> y1 = typed_position(text(bars, LineStartY), 1, s);
    const std::optional<int32_t> x2 = typed_position(text(bars, LineEndX), 0, s);
    const std::optional<int32_t> y2 = typed_position(text(bars, LineEndY), 1, s);
    if (!x1 || !y1 || !x2 || !y2)
        return BarApply::OutOfRange;
    EditorState& e = c.editor;
    highlight(c, ShapeKind::Line);
    ensure_two_points(e);
    e.edit_points[0] = {*x1, *y1};
    e.edit_points[1] = {*x2, *y2};
    e.construct_line_tool = listed_tool(bars, ShapeKind::Line, o->tool);
    highlight(c, ShapeKind::Line);
    show_line_measures(bars, e.edit_points[0], e.edit_points[1]);
    commit(c, ShapeKind::Line);
    return BarApply::Applied;
}

BarApply apply_line_length(CommandContext& c, ConstructBarTexts& bars)
{
    using enum BarField;
    const DrawObject* o = bar_object(c, ShapeKind::Line);
    if (!o)
        return BarApply::NotOpen;
    EditorState& e = c.editor;
    ensure_two_points(e);
    const double length = field_value(text(bars, LineLength)) * kModelUnitsPerMm;
    const double angle = field_value(text(bars, LineAngle)) * kPi / 180.0;
    const IntPoint p1 = e.edit_points[0];
    const std::optional<int32_t> x2 = whole_unit(p1.x + length * std::cos(angle));
    const std::optional<int32_t> y2 = whole_unit(p1.y + length * std::sin(angle));
    if (!x2 || !y2)
        return BarApply::OutOfRange;
    highlight(c, ShapeKind::Line);
    e.edit_points[1] = {*x2, *y2};
    e.construct_line_tool = listed_tool(bars, ShapeKind::Line, o->tool);
    highlight(c, ShapeKind::Line);
    const BarScale s = bar_scale(c);
    bars.set_field_text(LineEndX, position_text(*x2, 0, s));
    bars.set_field_text(LineEndY, position_text(*y2, 1, s));
    commit(c, ShapeKind::Line);
    return BarApply::Applied;
}

BarApply apply_rect_bar(CommandContext& c, ConstructBarTexts& bars, BarField entered)
{
    using enum BarField;
    if (!bar_object(c, ShapeKind::Rect))
        return BarApply::NotOpen;
    const BarScale s = bar_scale(c);
    const std::optional<int32_t> px = typed_position(text(bars, RectReferenceX), 0, s);
    const std::optional<int32_t> py = typed_position(text(bars, RectReferenceY), 1, s);
    double w = typed_size(field_value(text(bars, RectWidth)), 0, s);
    double h = typed_size(field_value(text(bars, RectHeight)), 1, s);
    if (entered == RectReferenceX) {
        w = round_half_even(w);
        h = round_half_even(h);
    }
    if (!px || !py)
        return BarApply::OutOfRange;
    const double x = *px, y = *py;
    // Corner 1 and corner 2 by the reference choice, each coordinate
    // rounded after its sum.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const int reference = c.form.rect_reference_corner;
    switch (reference) {
    case 0:
        x1 = x - w / 2, y1 = y + h / 2, x2 = x + w / 2, y2 = y - h / 2;
        break;
    case 1:
        x1 = x, y1 = y, x2 = x + w, y2 = y - h;
        break;
    case 2:
        x1 = x - w, y1 = y, x2 = x, y2 = y - h;
        break;
    case 3:
        x1 = x, y1 = y + h, x2 = x + w, y2 = y;
        break;
    case 4:
        x1 = x - w, y1 = y + h, x2 = x, y2 = y;
        break;
    default:
        break;
    }
    RectShape& r = c.editor.construct_rect;
    if (reference >= 0 && reference <= 4) {
        const std::optional<int32_t> cx1 = whole_unit(x1), cy1 = whole_unit(y1);
        const std::optional<int32_t> cx2 = whole_unit(x2), cy2 = whole_unit(y2);
        if (!cx1 || !cy1 || !cx2 || !cy2)
            return BarApply::OutOfRange;
        highlight(c, ShapeKind::Rect);
        r.corner1 = {*cx1, *cy1};
        r.corner2 = {*cx2, *cy2};
    } else {
        highlight(c, ShapeKind::Rect);
    }
    r.tool = static_cast<int16_t>(c.layers.draw_tool);
    c.editor.edited_shape = ShapeKind::Rect;
    c.construct().show_construct_values(ShapeKind::Rect);
    highlight(c, ShapeKind::Rect);
    commit(c, ShapeKind::Rect);
    return BarApply::Applied;
}

BarApply apply_drill_bar(CommandContext& c, ConstructBarTexts& bars)
{
    using enum BarField;
    if (!bar_object(c, ShapeKind::Drill))
        return BarApply::NotOpen;
    const BarScale s = bar_scale(c);
    const std::optional<int32_t> x = typed_position(text(bars, DrillX), 0, s);
    const std::optional<int32_t> y = typed_position(text(bars, DrillY), 1, s);
    if (!x || !y)
        return BarApply::OutOfRange;
    highlight(c, ShapeKind::Drill);
    DrillPoint& p = c.editor.construct_point;
    p.x = *x;
    p.y = *y;
    bars.select_tool(ShapeKind::Drill, p.tool - 1);
    highlight(c, ShapeKind::Drill);
    commit(c, ShapeKind::Drill);
    return BarApply::Applied;
}

BarApply set_circle_direction(CommandContext& c, bool clockwise)
{
    if (!bar_object(c, ShapeKind::Circle))
        return BarApply::NotOpen;
    highlight(c, ShapeKind::Circle);
    c.editor.construct_ellipse.clockwise = Flag16::from(clockwise);
    commit(c, ShapeKind::Circle);
    highlight(c, ShapeKind::Circle);
    return BarApply::Applied;
}

BarApply set_shape_tool(CommandContext& c, ConstructBarTexts& bars, ShapeKind kind, int index)
{
    if (!bar_object(c, kind) || index < 0 || index > 9)
        return BarApply::NotOpen;
    bars.select_tool(kind, index);
    if (!shape(kind).set_tool(c.editor, static_cast<int16_t>(index + 1)))
        return BarApply::NotOpen;
    commit(c, kind);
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
