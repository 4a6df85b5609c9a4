// The rectangle and drill-hole tools, the move area and corner grips of a
// selected rectangle and the drag of a selected drill hole, as blocks of the
// canvas handlers' mode chains. Previews are the construct's NOT-XOR looks,
// taken off by drawing them again with the values they were drawn with.
#include <algorithm>
#include <cmath>

#include "canvas/tools/canvas_events.h"

namespace korvida {

namespace {

constexpr double kGripReach = 5.0; // pixels around a corner that take it
// The drill cross's half size is 2 × 20000 / min(view_scale, 20000)
// pixels; the hover takes 1.4 times that.
constexpr double kDrillReachFactor = 2.8 * 20000.0;
constexpr double kDrillScaleCap = 20000.0;

double pixel_distance(IntPoint a, IntPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

bool only_left(const CanvasMouse& m)
{
    return m.event.button == PointerEvent::kLeft;
}

IntPoint shifted(IntPoint corner, IntPoint to, IntPoint from)
{
    return {corner.x + (to.x - from.x), corner.y + (to.y - from.y)};
}

} // namespace

void CanvasEvents::rect_first_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    const IntPoint p = cv_.snap_point(m.event.pixel);
    // Both corners at the press: a click and click without a move between
    // makes nothing instead of a rectangle to a corner of an earlier shape.
    e.construct_rect.corner1 = p;
    e.construct_rect.corner2 = p;
    e.construct_rect.tool = static_cast<int16_t>(cv_.env.layers.draw_tool);
    e.edit_mode = EditMode::RectSecond;
    e.noselect = true;
    nopopup = true;
}

void CanvasEvents::rect_second_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    e.noselect = true;
    if (m.event.left()) {
        e.edit_mode = EditMode::RectClickHeld;
        return;
    }
    port_.draw_construct_preview(ShapeKind::Rect, false);
    e.edit_mode = EditMode::RectMade;
    nopopup = true;
}

void CanvasEvents::rect_move(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    if (e.edit_mode == EditMode::RectSecond) {
        e.construct_rect.tool = static_cast<int16_t>(cv_.env.layers.draw_tool);
        port_.draw_construct_preview(ShapeKind::Rect, false);
        e.construct_rect.corner2 = cv_.snap_point(m.event.pixel);
        port_.draw_construct_preview(ShapeKind::Rect, false);
        return;
    }
    // The drill point follows the cursor while the button is held.
    move_construct_drill(m, false);
}

void CanvasEvents::move_construct_drill(const CanvasMouse& m, bool selected_look)
{
    EditorState& e = cv_.env.editor;
    port_.draw_construct_preview(ShapeKind::Drill, selected_look);
    const IntPoint p = cv_.snap_point(m.event.pixel);
    e.construct_point.x = p.x;
    e.construct_point.y = p.y;
    port_.draw_construct_preview(ShapeKind::Drill, selected_look);
    port_.show_construct_values(ShapeKind::Drill);
}

void CanvasEvents::rect_release(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    // A release close to the press in 139 is the first click of the click
    // and click form.
    if (e.edit_mode == EditMode::RectSecond && !mousemove_flag)
        return;
    e.edited_shape.reset();
    port_.draw_construct_preview(ShapeKind::Rect, false);
    port_.commit_construct(ShapeKind::Rect, false);
    e.edit_mode = EditMode::RectMade;
}

void CanvasEvents::rect_preview(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    if (e.edit_mode == EditMode::DrillHeld) {
        // The cross stays where the last move put it, so that the next move
        // takes it off there.
        port_.draw_construct_preview(ShapeKind::Drill, false);
        return;
    }
    e.construct_rect.corner2 = cv_.snap_point(m.event.pixel);
    port_.draw_construct_preview(ShapeKind::Rect, false);
}

void CanvasEvents::rect_grip_hover(const CanvasMouse& m)
{
    if (m.event.button != 0)
        return;
    EditorState& e = cv_.env.editor;
    port_.set_cursor(CanvasCursor::Arrow);
    e.edit_mode = EditMode::RectSelected;
    const DrawObject* o = cv_.object(cv_.env.drawing.current_object);
    if (o) {
        const IntPoint a = cv_.view.model_to_screen({o->min_x, o->min_y});
        const IntPoint b = cv_.view.model_to_screen({o->max_x, o->max_y});
        const IntPoint p = m.event.pixel;
        if (a.x < p.x && p.x < b.x && b.y < p.y && p.y < a.y) {
            port_.set_cursor(CanvasCursor::SizeAll);
            e.edit_mode = EditMode::RectGripMove;
        }
    }
    // Later hits overwrite earlier ones: a corner beats the move area. The
    // arrows belong to the corner's place in the record.
    const RectShape& r = e.construct_rect;
    struct Corner {
        IntPoint at;
        CanvasCursor cursor;
        EditMode mode;
    };
    const Corner corners[] = {
        {r.corner1, CanvasCursor::SizeNwse, EditMode::RectGripCorner1},
        {{r.corner2.x, r.corner1.y}, CanvasCursor::SizeNesw, EditMode::RectGripCorner2},
        {{r.corner1.x, r.corner2.y}, CanvasCursor::SizeNesw, EditMode::RectGripCorner3},
        {r.corner2, CanvasCursor::SizeNwse, EditMode::RectGripCorner4},
    };
    for (const Corner& c : corners)
        if (pixel_distance(cv_.view.model_to_screen(c.at), m.event.pixel) < kGripReach) {
            port_.set_cursor(c.cursor);
            e.edit_mode = c.mode;
        }
}

void CanvasEvents::rect_grip_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    port_.set_cursor(CanvasCursor::Cross);
    rect_grip_start_ = e.construct_rect;
    port_.draw_construct_preview(ShapeKind::Rect, true);
    port_.draw_construct_preview(ShapeKind::Rect, false);
    rect_grip_press_point_ = cv_.snap_point(m.event.pixel);
}

namespace {

// The rectangle's corners after its grip in `mode` moved to p.
void place_grip(RectShape& r, const RectShape& start, IntPoint press, EditMode mode, IntPoint p)
{
    switch (mode) {
    case EditMode::RectGripMove:
        r.corner1 = shifted(start.corner1, p, press);
        r.corner2 = shifted(start.corner2, p, press);
        break;
    case EditMode::RectGripCorner1:
        r.corner1 = p;
        break;
    case EditMode::RectGripCorner2:
        r.corner2.x = p.x;
        r.corner1.y = p.y;
        break;
    case EditMode::RectGripCorner3:
        r.corner1.x = p.x;
        r.corner2.y = p.y;
        break;
    case EditMode::RectGripCorner4:
        r.corner2 = p;
        break;
    default:
        break;
    }
}

} // namespace

void CanvasEvents::rect_grip_drag(const CanvasMouse& m)
{
    if (!only_left(m))
        return;
    EditorState& e = cv_.env.editor;
    port_.draw_construct_preview(ShapeKind::Rect, false);
    place_grip(e.construct_rect, rect_grip_start_, rect_grip_press_point_, e.edit_mode,
               cv_.snap_point(m.event.pixel));
    port_.show_construct_values(ShapeKind::Rect);
    port_.draw_construct_preview(ShapeKind::Rect, false);
}

void CanvasEvents::rect_grip_release(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    e.edited_shape = ShapeKind::Rect;
    port_.commit_construct(ShapeKind::Rect, true);
    e.edit_mode = EditMode::RectSelected;
    redraw_selected_shape(ShapeKind::Rect);
}

void CanvasEvents::rect_grip_preview(const CanvasMouse& m)
{
    if (!port_.left_button_down())
        return;
    EditorState& e = cv_.env.editor;
    place_grip(e.construct_rect, rect_grip_start_, rect_grip_press_point_, e.edit_mode,
               cv_.snap_point(m.event.pixel));
    port_.show_construct_values(ShapeKind::Rect);
    port_.draw_construct_preview(ShapeKind::Rect, false);
}

void CanvasEvents::drill_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    const IntPoint p = cv_.snap_point(m.event.pixel);
    e.construct_point.x = p.x;
    e.construct_point.y = p.y;
    e.construct_point.tool = static_cast<int16_t>(cv_.env.layers.draw_tool);
    port_.show_construct_values(ShapeKind::Drill);
    port_.draw_construct_preview(ShapeKind::Drill, false);
    e.edit_mode = EditMode::DrillHeld;
    e.noselect = true;
    nopopup = true;
}

void CanvasEvents::drill_release(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    // The hole lands where its cross was last drawn.
    port_.draw_construct_preview(ShapeKind::Drill, false);
    e.edited_shape.reset();
    port_.commit_construct(ShapeKind::Drill, false);
    e.edit_mode = EditMode::DrillMade;
}

void CanvasEvents::drill_hover(const CanvasMouse& m)
{
    if (m.event.button != 0)
        return;
    EditorState& e = cv_.env.editor;
    port_.set_cursor(CanvasCursor::Arrow);
    e.edit_mode = EditMode::DrillSelected;
    const double reach = kDrillReachFactor / std::min(cv_.view.view_scale, kDrillScaleCap);
    const IntPoint at = cv_.view.model_to_screen({e.construct_point.x, e.construct_point.y});
    if (pixel_distance(at, m.event.pixel) < reach) {
        port_.set_cursor(CanvasCursor::SizeAll);
        e.edit_mode = EditMode::DrillDrag;
    }
}

void CanvasEvents::drill_drag(const CanvasMouse& m)
{
    if (!only_left(m))
        return;
    // The hole keeps its selected look while it is dragged.
    move_construct_drill(m, true);
}

void CanvasEvents::drill_drag_release(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    e.edited_shape = ShapeKind::Drill;
    port_.commit_construct(ShapeKind::Drill, true);
    e.property_bar_open = true;
    e.edit_mode = EditMode::DrillSelected;
    redraw_selected_shape(ShapeKind::Drill);
}

} // namespace korvida
