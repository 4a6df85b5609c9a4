// The line and polyline tools and the end drags of a selected line.
#include "canvas/tools/line_tools.h"

#include <algorithm>
#include <cmath>

namespace korvida {

namespace {

constexpr double kGripReach = 5.0; // pixels around a line end that take it

bool near_pixel(IntPoint a, IntPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y) < kGripReach;
}

void ensure_two_points(EditorState& e)
{
    if (e.edit_points.size() < 2)
        e.edit_points.resize(2);
}

// The first point of a line or a polyline.
void first_point(const CanvasToolEnv& env, const PointerEvent& ev)
{
    EditorState& e = env.editor();
    const IntPoint p = env.snap(ev.pixel);
    ensure_two_points(e);
    // Both points at the press: a second click without a move between
    // makes nothing instead of a line to a point of an earlier shape.
    e.edit_points[0] = p;
    e.edit_points[1] = p;
    e.construct_line_tool = env.draw_tool();
    e.noselect = true;
    env.nopopup = true;
    if (e.edit_mode == EditMode::LineFirst) {
        e.edit_mode = EditMode::LineSecond;
        env.port.show_construct_values(ShapeKind::Line);
    } else {
        e.edit_mode = EditMode::PolylineSecond;
        e.edit_points_last = 1;
        env.port.take_effect(SnapPointsBuilt {false});
    }
}

// The end of the line that the drag in the current stage moves.
size_t dragged_end(const EditorState& e)
{
    return e.edit_mode == EditMode::LineDragP1 ? 0 : 1;
}

} // namespace

void LineTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::LineMade) {
        if (!env_.draw_button_pressed())
            return;
        e.edit_mode = EditMode::LineFirst;
        e.edited_shape.reset();
    }
    if (e.edit_mode == EditMode::LineSecond) {
        e.noselect = true;
        if (ev.left()) {
            e.edit_mode = EditMode::LineClickHeld;
        } else {
            env_.port.draw_construct_preview(ShapeKind::Line, false);
            e.edit_mode = EditMode::LineMade;
            env_.nopopup = true;
        }
        return;
    }
    if (e.edit_mode == EditMode::LineFirst && ev.left())
        first_point(env_, ev);
}

void LineTool::move(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::LineSecond)
        return;
    ensure_two_points(e);
    e.construct_line_tool = env_.draw_tool();
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    e.edit_points[1] = env_.snap(ev.pixel);
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    env_.port.show_construct_values(ShapeKind::Line);
}

void LineTool::release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::LineSecond && e.edit_mode != EditMode::LineClickHeld)
        return;
    // A release close to the press in the second point's stage is the first
    // click of the click and click form; the line waits for its second press.
    if (e.edit_mode == EditMode::LineSecond && !env_.dragged)
        return;
    // The rubber point of the last move is the end, not the release point.
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    e.edited_shape.reset();
    env_.port.take_effect(ConstructCommitted {ShapeKind::Line, false});
    e.edit_mode = EditMode::LineMade;
}

void LineTool::redraw(const PointerEvent& at)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::LineSecond)
        return;
    ensure_two_points(e);
    e.construct_line_tool = env_.draw_tool();
    e.edit_points[1] = env_.snap(at.pixel);
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    env_.port.show_construct_values(ShapeKind::Line);
}

void PolylineTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::PolylineEnded) {
        if (!env_.draw_button_pressed())
            return;
        e.edit_mode = EditMode::PolylineFirst;
        e.edited_shape.reset();
    }
    switch (e.edit_mode) {
    case EditMode::PolylineSecond:
        e.edit_mode = EditMode::PolylineFurther;
        e.noselect = true;
        return;
    case EditMode::PolylineFurther:
        e.noselect = true;
        env_.nopopup = true;
        return;
    case EditMode::PolylineFirst:
        if (ev.left())
            first_point(env_, ev);
        return;
    default:
        return;
    }
}

// The rubber point: the last point, following the cursor.
void PolylineTool::move(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::PolylineSecond && e.edit_mode != EditMode::PolylineFurther)
        return;
    if (e.edit_points_last < 1 || static_cast<size_t>(e.edit_points_last) >= e.edit_points.size())
        return;
    env_.port.draw_construct_preview(ShapeKind::Polyline, false);
    e.edit_points[static_cast<size_t>(e.edit_points_last)] = env_.snap(ev.pixel);
    env_.port.draw_construct_preview(ShapeKind::Polyline, false);
}

void PolylineTool::release(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::PolylineSecond && e.edit_mode != EditMode::PolylineFurther)
        return;
    if (e.edit_mode == EditMode::PolylineSecond && !env_.dragged)
        return;
    env_.port.draw_construct_preview(ShapeKind::Polyline, false);
    ++e.edit_points_last;
    e.edit_points.resize(static_cast<size_t>(e.edit_points_last) + 1);
    e.edit_points[static_cast<size_t>(e.edit_points_last)] = env_.snap(ev.pixel);
    env_.port.draw_construct_preview(ShapeKind::Polyline, false);
    env_.port.take_effect(SnapPointsBuilt {false});
}

bool PolylineTool::right_release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::PolylineFurther)
        return false;
    env_.port.draw_construct_preview(ShapeKind::Polyline, false);
    // The rubber point is dropped: the chain ends at the last point placed.
    e.edit_points_last = std::max(e.edit_points_last - 1, 0);
    if (e.edit_points_last >= 1) {
        // The commit draws the object; a preview drawn under it would stay
        // on the canvas as a NOT-XOR residue.
        e.edited_shape.reset();
        env_.port.take_effect(ConstructCommitted {ShapeKind::Polyline, false});
    }
    e.edit_points_last = 0;
    e.edit_mode = EditMode::PolylineEnded;
    return false;
}

void PolylineTool::redraw(const PointerEvent& at)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::PolylineSecond && e.edit_mode != EditMode::PolylineFurther)
        return;
    if (e.edit_points_last < 1 || static_cast<size_t>(e.edit_points_last) >= e.edit_points.size())
        return;
    e.edit_points[static_cast<size_t>(e.edit_points_last)] = env_.snap(at.pixel);
    env_.port.draw_construct_preview(ShapeKind::Polyline, false);
}

void LineEndDragTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::LineSelected || e.edit_points.size() < 2)
        return;
    ViewState& view = env_.cv.view;
    const bool near_p1 = near_pixel(view.model_to_screen(e.edit_points[0]), ev.pixel);
    const bool near_p2 = near_pixel(view.model_to_screen(e.edit_points[1]), ev.pixel);
    if (!near_p1 && !near_p2)
        return;
    // Where both ends are that near (a line shorter than the reach), P2
    // wins; the looks change once, or the second change would undo them.
    env_.port.set_cursor(CanvasCursor::Cross);
    drag_start_ = {e.edit_points[0], e.edit_points[1]};
    env_.port.draw_construct_preview(ShapeKind::Line, true);
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    e.edit_mode = near_p2 ? EditMode::LineDragP2 : EditMode::LineDragP1;
}

void LineEndDragTool::move(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::LineSelected) {
        if (e.edit_points.size() < 2)
            return;
        env_.port.set_cursor(CanvasCursor::Arrow);
        for (size_t i = 0; i < 2; ++i)
            if (near_pixel(env_.cv.view.model_to_screen(e.edit_points[i]), ev.pixel))
                env_.port.set_cursor(CanvasCursor::SizeAll);
        return;
    }
    ensure_two_points(e);
    // An end drag follows the left button alone.
    if (ev.button != PointerEvent::kLeft)
        return;
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    e.edit_points[dragged_end(e)] = env_.snap(ev.pixel);
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    env_.port.show_construct_values(ShapeKind::Line);
}

void LineEndDragTool::release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::LineSelected)
        return;
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    e.edited_shape = ShapeKind::Line;
    env_.port.take_effect(ConstructCommitted {ShapeKind::Line, true});
    e.edit_mode = EditMode::LineSelected;
    env_.redraw_selected_shape(ShapeKind::Line);
}

bool LineEndDragTool::right_release(const PointerEvent&)
{
    // The edit is abandoned: its rubber band goes, and the construct shows
    // the line's ends again as the object has them, so that the selected
    // look and a later redraw agree with the drawing.
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::LineSelected)
        return false;
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    if (e.edit_points.size() >= 2) {
        e.edit_points[0] = drag_start_[0];
        e.edit_points[1] = drag_start_[1];
    }
    e.edit_mode = EditMode::LineMade;
    env_.port.draw_construct_preview(ShapeKind::Line, true);
    return false;
}

void LineEndDragTool::redraw(const PointerEvent& at)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::LineSelected)
        return;
    ensure_two_points(e);
    if (!env_.port.left_button_down())
        return;
    e.edit_points[dragged_end(e)] = env_.snap(at.pixel);
    env_.port.draw_construct_preview(ShapeKind::Line, false);
    env_.port.show_construct_values(ShapeKind::Line);
}

} // namespace korvida
