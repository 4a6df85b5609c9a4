// The rectangle and drill-hole tools and the grips of a selected rectangle
// or drill hole.
#include "canvas/tools/rect_tools.h"

#include <algorithm>
#include <cmath>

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

IntPoint shifted(IntPoint corner, IntPoint to, IntPoint from)
{
    return {corner.x + (to.x - from.x), corner.y + (to.y - from.y)};
}

bool is_rect_sizing(EditMode m)
{
    return m == EditMode::RectSecond || m == EditMode::RectClickHeld;
}

// The drill point under construction moved to the snapped cursor, its
// preview redrawn (`selected_look` while an existing hole is dragged).
void move_construct_drill(const CanvasToolEnv& env, const PointerEvent& ev, bool selected_look)
{
    EditorState& e = env.editor();
    env.port.draw_construct_preview(ShapeKind::Drill, selected_look);
    const IntPoint p = env.snap(ev.pixel);
    e.construct_point.x = p.x;
    e.construct_point.y = p.y;
    env.port.draw_construct_preview(ShapeKind::Drill, selected_look);
    env.port.show_construct_values(ShapeKind::Drill);
}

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

void RectTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::RectMade) {
        if (!env_.draw_button_pressed())
            return;
        e.edit_mode = EditMode::RectFirst;
        e.edited_shape.reset();
    }
    if (e.edit_mode == EditMode::RectSecond) {
        e.noselect = true;
        if (ev.left()) {
            e.edit_mode = EditMode::RectClickHeld;
            return;
        }
        env_.port.draw_construct_preview(ShapeKind::Rect, false);
        e.edit_mode = EditMode::RectMade;
        env_.nopopup = true;
        return;
    }
    if (e.edit_mode != EditMode::RectFirst || !ev.left())
        return;
    const IntPoint p = env_.snap(ev.pixel);
    // Both corners at the press: a click and click without a move between
    // makes nothing instead of a rectangle to a corner of an earlier shape.
    e.construct_rect.corner1 = p;
    e.construct_rect.corner2 = p;
    e.construct_rect.tool = env_.draw_tool();
    e.edit_mode = EditMode::RectSecond;
    e.noselect = true;
    env_.nopopup = true;
}

void RectTool::move(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::RectSecond)
        return;
    e.construct_rect.tool = env_.draw_tool();
    env_.port.draw_construct_preview(ShapeKind::Rect, false);
    e.construct_rect.corner2 = env_.snap(ev.pixel);
    env_.port.draw_construct_preview(ShapeKind::Rect, false);
}

void RectTool::release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    if (!is_rect_sizing(e.edit_mode))
        return;
    // A release close to the press in the second corner's stage is the
    // first click of the click and click form.
    if (e.edit_mode == EditMode::RectSecond && !env_.dragged)
        return;
    e.edited_shape.reset();
    env_.port.draw_construct_preview(ShapeKind::Rect, false);
    env_.port.take_effect(ConstructCommitted {ShapeKind::Rect, false});
    e.edit_mode = EditMode::RectMade;
}

void RectTool::redraw(const PointerEvent& at)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::RectSecond)
        return;
    e.construct_rect.corner2 = env_.snap(at.pixel);
    env_.port.draw_construct_preview(ShapeKind::Rect, false);
}

void RectGripTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (!is_rect_grip(e.edit_mode) || !ev.left())
        return;
    env_.port.set_cursor(CanvasCursor::Cross);
    start_ = e.construct_rect;
    env_.port.draw_construct_preview(ShapeKind::Rect, true);
    env_.port.draw_construct_preview(ShapeKind::Rect, false);
    press_point_ = env_.snap(ev.pixel);
}

void RectGripTool::move(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (ev.button == 0) {
        // The hover: later hits overwrite earlier ones, a corner beats the
        // move area.
        env_.port.set_cursor(CanvasCursor::Arrow);
        e.edit_mode = EditMode::RectSelected;
        ViewState& view = env_.cv.view;
        if (const DrawObject* o = env_.cv.object(env_.cv.env.drawing.current_object)) {
            const IntPoint a = view.model_to_screen({o->min_x, o->min_y});
            const IntPoint b = view.model_to_screen({o->max_x, o->max_y});
            const IntPoint p = ev.pixel;
            if (a.x < p.x && p.x < b.x && b.y < p.y && p.y < a.y) {
                env_.port.set_cursor(CanvasCursor::SizeAll);
                e.edit_mode = EditMode::RectGripMove;
            }
        }
        // The arrows belong to the corner's place in the record.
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
            if (pixel_distance(view.model_to_screen(c.at), ev.pixel) < kGripReach) {
                env_.port.set_cursor(c.cursor);
                e.edit_mode = c.mode;
            }
        return;
    }
    if (!is_rect_grip(e.edit_mode) || ev.button != PointerEvent::kLeft)
        return;
    env_.port.draw_construct_preview(ShapeKind::Rect, false);
    place_grip(e.construct_rect, start_, press_point_, e.edit_mode, env_.snap(ev.pixel));
    env_.port.show_construct_values(ShapeKind::Rect);
    env_.port.draw_construct_preview(ShapeKind::Rect, false);
}

void RectGripTool::release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    if (!is_rect_grip(e.edit_mode))
        return;
    e.edited_shape = ShapeKind::Rect;
    env_.port.take_effect(ConstructCommitted {ShapeKind::Rect, true});
    e.edit_mode = EditMode::RectSelected;
    env_.redraw_selected_shape(ShapeKind::Rect);
}

void RectGripTool::redraw(const PointerEvent& at)
{
    EditorState& e = env_.editor();
    if (!is_rect_grip(e.edit_mode) || !env_.port.left_button_down())
        return;
    place_grip(e.construct_rect, start_, press_point_, e.edit_mode, env_.snap(at.pixel));
    env_.port.show_construct_values(ShapeKind::Rect);
    env_.port.draw_construct_preview(ShapeKind::Rect, false);
}

void DrillTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::DrillMade) {
        if (!env_.draw_button_pressed())
            return;
        e.edit_mode = EditMode::DrillPoint;
        e.edited_shape.reset();
    }
    if (e.edit_mode != EditMode::DrillPoint || !ev.left())
        return;
    const IntPoint p = env_.snap(ev.pixel);
    e.construct_point.x = p.x;
    e.construct_point.y = p.y;
    e.construct_point.tool = env_.draw_tool();
    env_.port.show_construct_values(ShapeKind::Drill);
    env_.port.draw_construct_preview(ShapeKind::Drill, false);
    e.edit_mode = EditMode::DrillHeld;
    e.noselect = true;
    env_.nopopup = true;
}

// The drill point follows the cursor while the button is held.
void DrillTool::move(const PointerEvent& ev)
{
    if (env_.editor().edit_mode == EditMode::DrillHeld)
        move_construct_drill(env_, ev, false);
}

void DrillTool::release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::DrillHeld)
        return;
    // The hole lands where its cross was last drawn.
    env_.port.draw_construct_preview(ShapeKind::Drill, false);
    e.edited_shape.reset();
    env_.port.take_effect(ConstructCommitted {ShapeKind::Drill, false});
    e.edit_mode = EditMode::DrillMade;
}

// The cross stays where the last move put it, so that the next move takes
// it off there.
void DrillTool::redraw(const PointerEvent&)
{
    if (env_.editor().edit_mode == EditMode::DrillHeld)
        env_.port.draw_construct_preview(ShapeKind::Drill, false);
}

void DrillDragTool::move(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (ev.button == 0) {
        env_.port.set_cursor(CanvasCursor::Arrow);
        e.edit_mode = EditMode::DrillSelected;
        ViewState& view = env_.cv.view;
        const double reach = kDrillReachFactor / std::min(view.view_scale, kDrillScaleCap);
        const IntPoint at = view.model_to_screen({e.construct_point.x, e.construct_point.y});
        if (pixel_distance(at, ev.pixel) < reach) {
            env_.port.set_cursor(CanvasCursor::SizeAll);
            e.edit_mode = EditMode::DrillDrag;
        }
        return;
    }
    // The hole keeps its selected look while it is dragged.
    if (e.edit_mode == EditMode::DrillDrag && ev.button == PointerEvent::kLeft)
        move_construct_drill(env_, ev, true);
}

void DrillDragTool::release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::DrillDrag)
        return;
    e.edited_shape = ShapeKind::Drill;
    env_.port.take_effect(ConstructCommitted {ShapeKind::Drill, true});
    e.property_bar_open = true;
    e.edit_mode = EditMode::DrillSelected;
    env_.redraw_selected_shape(ShapeKind::Drill);
}

} // namespace korvida
