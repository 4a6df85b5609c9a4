// The line and polyline tools and the end drags of a selected line, as blocks
// of the canvas handlers' mode chains. The rubber band is the construct's
// plain preview, drawn NOT-XOR: it is taken off by drawing it again with the
// points it was drawn with, so the points in `edit_points` always describe
// what is on the canvas.
#include <cmath>

#include "canvas/tools/canvas_events.h"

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

} // namespace

void CanvasEvents::line_first_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    const IntPoint p = cv_.snap_point(m.event.pixel);
    ensure_two_points(e);
    // Both points at the press: a second click without a move between
    // makes nothing instead of a line to a point of an earlier shape.
    e.edit_points[0] = p;
    e.edit_points[1] = p;
    e.construct_line_tool = static_cast<int16_t>(cv_.env.layers.draw_tool);
    e.noselect = true;
    nopopup = true;
    if (e.edit_mode == EditMode::LineFirst) {
        e.edit_mode = EditMode::LineSecond;
        port_.show_construct_values(ShapeKind::Line);
    } else {
        e.edit_mode = EditMode::PolylineSecond;
        e.edit_points_last = 1;
        port_.build_snap_points(false);
    }
}

void CanvasEvents::line_later_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    switch (e.edit_mode) {
    case EditMode::LineSecond:
        e.noselect = true;
        if (m.event.left()) {
            e.edit_mode = EditMode::LineClickHeld;
        } else {
            port_.draw_construct_preview(ShapeKind::Line, false);
            e.edit_mode = EditMode::LineMade;
            nopopup = true;
        }
        break;
    case EditMode::PolylineSecond:
        e.edit_mode = EditMode::PolylineFurther;
        e.noselect = true;
        break;
    case EditMode::PolylineFurther:
        e.noselect = true;
        nopopup = true;
        break;
    default:
        break;
    }
}

void CanvasEvents::line_move(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    ensure_two_points(e);
    if (e.edit_mode == EditMode::LineSecond) {
        e.construct_line_tool = static_cast<int16_t>(cv_.env.layers.draw_tool);
        port_.draw_construct_preview(ShapeKind::Line, false);
        e.edit_points[1] = cv_.snap_point(m.event.pixel);
        port_.draw_construct_preview(ShapeKind::Line, false);
        port_.show_construct_values(ShapeKind::Line);
        return;
    }
    // An end drag follows the left button alone.
    if (m.event.button != PointerEvent::kLeft)
        return;
    const size_t end = e.edit_mode == EditMode::LineDragP1 ? 0 : 1;
    port_.draw_construct_preview(ShapeKind::Line, false);
    e.edit_points[end] = cv_.snap_point(m.event.pixel);
    port_.draw_construct_preview(ShapeKind::Line, false);
    port_.show_construct_values(ShapeKind::Line);
}

void CanvasEvents::polyline_move(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    if (e.edit_points_last < 1 || static_cast<size_t>(e.edit_points_last) >= e.edit_points.size())
        return;
    port_.draw_construct_preview(ShapeKind::Polyline, false);
    e.edit_points[static_cast<size_t>(e.edit_points_last)] = cv_.snap_point(m.event.pixel);
    port_.draw_construct_preview(ShapeKind::Polyline, false);
}

void CanvasEvents::line_release(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    // A release close to the press in 133 is the first click of the click
    // and click form; the line waits for its second press.
    if (e.edit_mode == EditMode::LineSecond && !mousemove_flag)
        return;
    // The rubber point of the last move is the end, not the release point.
    port_.draw_construct_preview(ShapeKind::Line, false);
    e.edited_shape.reset();
    port_.commit_construct(ShapeKind::Line, false);
    e.edit_mode = EditMode::LineMade;
}

void CanvasEvents::polyline_release(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    if (e.edit_mode == EditMode::PolylineSecond && !mousemove_flag)
        return;
    port_.draw_construct_preview(ShapeKind::Polyline, false);
    ++e.edit_points_last;
    e.edit_points.resize(static_cast<size_t>(e.edit_points_last) + 1);
    e.edit_points[static_cast<size_t>(e.edit_points_last)] = cv_.snap_point(m.event.pixel);
    port_.draw_construct_preview(ShapeKind::Polyline, false);
    port_.build_snap_points(false);
}

void CanvasEvents::end_polyline(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    port_.draw_construct_preview(ShapeKind::Polyline, false);
    // The rubber point is dropped: the chain ends at the last point placed.
    e.edit_points_last = std::max(e.edit_points_last - 1, 0);
    if (e.edit_points_last >= 1) {
        // The commit draws the object; a preview drawn under it would stay
        // on the canvas as a NOT-XOR residue.
        e.edited_shape.reset();
        port_.commit_construct(ShapeKind::Polyline, false);
    }
    e.edit_points_last = 0;
    e.edit_mode = EditMode::PolylineEnded;
}

void CanvasEvents::selected_line_hover(const CanvasMouse& m)
{
    const EditorState& e = cv_.env.editor;
    if (e.edit_points.size() < 2)
        return;
    port_.set_cursor(CanvasCursor::Arrow);
    for (size_t i = 0; i < 2; ++i)
        if (near_pixel(cv_.view.model_to_screen(e.edit_points[i]), m.event.pixel))
            port_.set_cursor(CanvasCursor::SizeAll);
}

void CanvasEvents::selected_line_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    if (e.edit_points.size() < 2)
        return;
    const bool near_p1 = near_pixel(cv_.view.model_to_screen(e.edit_points[0]), m.event.pixel);
    const bool near_p2 = near_pixel(cv_.view.model_to_screen(e.edit_points[1]), m.event.pixel);
    if (!near_p1 && !near_p2)
        return;
    // Where both ends are that near (a line shorter than the reach), P2
    // wins; the looks change once, or the second change would undo them.
    port_.set_cursor(CanvasCursor::Cross);
    line_drag_start_ = {e.edit_points[0], e.edit_points[1]};
    port_.draw_construct_preview(ShapeKind::Line, true);
    port_.draw_construct_preview(ShapeKind::Line, false);
    e.edit_mode = near_p2 ? EditMode::LineDragP2 : EditMode::LineDragP1;
}

void CanvasEvents::end_line_drag_release(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    port_.draw_construct_preview(ShapeKind::Line, false);
    e.edited_shape = ShapeKind::Line;
    port_.commit_construct(ShapeKind::Line, true);
    e.edit_mode = EditMode::LineSelected;
    redraw_selected_shape(ShapeKind::Line);
}

void CanvasEvents::end_line_drag(const CanvasMouse&)
{
    // The edit is abandoned: its rubber band goes, and the construct shows
    // the line's ends again as the object has them, so that the selected
    // look and a later redraw agree with the drawing.
    EditorState& e = cv_.env.editor;
    port_.draw_construct_preview(ShapeKind::Line, false);
    if (e.edit_points.size() >= 2) {
        e.edit_points[0] = line_drag_start_[0];
        e.edit_points[1] = line_drag_start_[1];
    }
    e.edit_mode = EditMode::LineMade;
    port_.draw_construct_preview(ShapeKind::Line, true);
}

void CanvasEvents::line_preview(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    ensure_two_points(e);
    if (e.edit_mode == EditMode::LineSecond) {
        e.construct_line_tool = static_cast<int16_t>(cv_.env.layers.draw_tool);
        e.edit_points[1] = cv_.snap_point(m.event.pixel);
    } else {
        if (!port_.left_button_down())
            return;
        e.edit_points[e.edit_mode == EditMode::LineDragP1 ? 0 : 1] = cv_.snap_point(m.event.pixel);
    }
    port_.draw_construct_preview(ShapeKind::Line, false);
    port_.show_construct_values(ShapeKind::Line);
}

void CanvasEvents::polyline_preview(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    if (e.edit_points_last < 1 || static_cast<size_t>(e.edit_points_last) >= e.edit_points.size())
        return;
    e.edit_points[static_cast<size_t>(e.edit_points_last)] = cv_.snap_point(m.event.pixel);
    port_.draw_construct_preview(ShapeKind::Polyline, false);
}

void CanvasEvents::redraw_selected_shape(ShapeKind kind)
{
    // The object moved: a redraw takes its old drawing off the canvas. With
    // its bar open the redraw shows the selected look itself.
    port_.redraw_canvas();
    if (!cv_.env.editor.property_bar_open)
        port_.draw_construct_preview(kind, true);
}

} // namespace korvida
