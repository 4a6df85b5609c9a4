// The transform frame's hover, drags, auto-scroll and release.
#include "canvas/tools/transform_drag.h"

#include <cmath>

#include "platform/numeric.h"

namespace korvida {

namespace {

// Pixels from the canvas' edges (right, left, bottom, top) beyond which a
// move drag scrolls the view.
constexpr int32_t kMarginRight = 50;
constexpr int32_t kMarginLeft = 40;
constexpr int32_t kMarginBottom = 50;
constexpr int32_t kMarginTop = 30;
constexpr double kScrollStep = 0.2; // of a large change

// In TransformTool's stage table TransformScale1 to TransformScale4 carry this fact; the move and
// turn drags do not.
bool is_scale_drag(EditMode m)
{
    return stage_has(m, StageFact::ScaleDrag);
}

} // namespace

// Walks the objects in drawing order and hands f the slot, not the position in that order. The
// extra test against draw_order's size keeps the walk inside the list when last_object_index runs
// past it, and slots without an object are skipped.
template <typename F>
void TransformDrag::for_selected(F f) const
{
    const DrawingModel& d = cv_.env.drawing;
    for (int32_t p = 0; p <= d.last_object_index && static_cast<size_t>(p) < d.draw_order.size(); ++p) {
        const int32_t slot = d.slot_at(p);
        if (const DrawObject* o = cv_.object(slot); o && o->selected.is_set())
            f(slot, *o);
    }
}

// The box starts inverted (minimum 1e9, maximum -1e9), so the first selected object sets all four
// sides. With nothing selected it stays inverted, and the middle that frame_release takes from it
// is 0.
SelectionBox TransformDrag::selection_box() const
{
    SelectionBox b;
    for_selected([&b](int32_t, const DrawObject& o) {
        b.min_x = std::min<double>(b.min_x, o.min_x);
        b.min_y = std::min<double>(b.min_y, o.min_y);
        b.max_x = std::max<double>(b.max_x, o.max_x);
        b.max_y = std::max<double>(b.max_y, o.max_y);
    });
    return b;
}

void TransformDrag::hover(IntPoint m, int32_t k)
{
    const FrameHover h = frame_hover(cv_.selection_frame, m, k);
    port_.set_cursor(h.cursor);
    // Written on every hover: off the grips and turn zones the mode falls back to TransformFrame,
    // so no grip stays armed after the pointer has left it.
    cv_.env.editor.edit_mode = h.mode;
}

// Second half of a redraw. The caller has already drawn the frame once at its old place, which
// takes the inverted lines off, and then changed it; this draws it at the new place. Leaving out
// either call would leave stale lines on the canvas.
void TransformDrag::frame_changed()
{
    port_.draw_frame();
    cv_.env.hooks.linked().show_transform_values(cv_.selection_frame, cv_.env.editor.rotation_angle);
}

void TransformDrag::drag(IntPoint pixel, double x, double y)
{
    EditorState& e = cv_.env.editor;
    // A mouse move scrolls by itself only while the timer is stopped. Once it runs, the steps come
    // from scroll_tick alone, so the scrolling speed does not depend on how often the mouse
    // reports.
    if (e.edit_mode == EditMode::TransformMove) {
        const IntPoint p0 = cv_.snap_point(e.press_pixel);
        // The pointer beyond an edge: the view scrolls now and then every
        // fifth of a second while it stays there.
        if (!timer_.running() && scroll_step())
            timer_.start(kScrollPeriodMs, [this] { scroll_tick(); });
        move_by(p0, pixel);
    } else if (is_scale_drag(e.edit_mode)) {
        scale_step(pixel);
    } else if (e.edit_mode == EditMode::TransformRotate) {
        turn_step(x, y);
    }
}

// The press point is taken before the view scrolls and the pointer after,
// so the frame follows the pointer across the drawing.
void TransformDrag::move_by(IntPoint p0, IntPoint pixel)
{
    EditorState& e = cv_.env.editor;
    const IntPoint p1 = cv_.snap_point(pixel);
    // The next step starts from here, so the move is a sum of differences: a pointer going from
    // model x 100 to 110 and then 125 moves the frame by 10 and then 15.
    e.press_pixel = pixel;
    port_.draw_frame();
    // The subtraction is done in double, as the difference of two int32 values can exceed int32;
    // the result is then held to that range.
    move_frame(
        cv_.selection_frame,
        {saturate_to_int32(static_cast<double>(p1.x) - p0.x), saturate_to_int32(static_cast<double>(p1.y) - p0.y)});
    frame_changed();
}

// Unlike a move, each scale step computes the frame afresh from the pointer and the fixed centre,
// so press_pixel is left alone.
void TransformDrag::scale_step(IntPoint pixel)
{
    port_.draw_frame();
    scale_frame(cv_.selection_frame, cv_.env.editor.edit_mode, cv_.snap_point(pixel), cv_.env.editor.rotation_angle,
                port_.keep_aspect());
    frame_changed();
}

void TransformDrag::turn_step(double x, double y)
{
    EditorState& e = cv_.env.editor;
    SelectionFrame& f = cv_.selection_frame;
    port_.draw_frame();
    // The press and the pointer are pixels, so the centre is brought to the screen before angles
    // are measured between them.
    const IntPoint q = cv_.view.model_to_screen(
        {saturate_to_int32(round_half_even(f.centre_x)), saturate_to_int32(round_half_even(f.centre_y))});
    // The angle is measured from the saved angle and the press each time, so rounding does not
    // build up in it. The corners are turned only by what they still lack: with frame_angle at 45
    // and a new angle of 50 they turn by 5.
    e.rotation_angle = turned_angle(e.rotation_angle_saved, q, e.press_pixel, x, y);
    turn_frame(f, e.rotation_angle - e.frame_angle);
    // Must follow turn_frame: it records the angle the corners now have, or the next step would
    // apply the same turn again.
    e.frame_angle = e.rotation_angle;
    frame_changed();
}

bool TransformDrag::scroll_step()
{
    const std::optional<IntPoint> s = port_.pointer_in_window();
    if (!s)
        return false;
    const CanvasPlacement c = port_.canvas_placement();
    ViewState& v = cv_.view;
    auto step = [this](bool horizontal, ScrollBarModel& bar, bool forward) {
        const double d = kScrollStep * bar.large_change;
        // The bar moves only if the whole step fits strictly inside its range. With a large change
        // of 100 the step is 20; at a maximum of 1000, position 979 goes to 999 while 980 stays
        // and ends the scrolling.
        if (forward ? bar.position < bar.maximum - d : bar.position > bar.minimum + d) {
            const double value = round_half_even(bar.position + (forward ? d : -d));
            port_.set_scroll_value(horizontal, static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0)));
            return true;
        }
        return false; // at the bar's end the scrolling stops
    };
    // The right and bottom margins lie inside the canvas, the left and top ones outside it. For a
    // canvas at 100 that is 800 wide, scrolling starts right of 850 or left of 60. One step
    // scrolls one direction, with the horizontal edges tested first.
    if (s->x > c.left + c.width - kMarginRight)
        return step(true, v.horizontal_scroll, true);
    if (s->x < c.left - kMarginLeft)
        return step(true, v.horizontal_scroll, false);
    if (s->y > c.top + c.height - kMarginBottom)
        return step(false, v.vertical_scroll, true);
    if (s->y < c.top - kMarginTop)
        return step(false, v.vertical_scroll, false);
    return false;
}

void TransformDrag::scroll_tick()
{
    EditorState& e = cv_.env.editor;
    // The drag may have ended between two ticks; the timer then stops itself before anything
    // scrolls or moves.
    if (e.edit_mode != EditMode::TransformMove) {
        timer_.stop();
        return;
    }
    const IntPoint p0 = cv_.snap_point(e.press_pixel);
    if (!scroll_step()) {
        timer_.stop();
        return;
    }
    // Without a pointer on the canvas the last pixel is used again. The view has scrolled beneath
    // it, so it now stands for another model point and the frame still moves along.
    const std::optional<IntPoint> at = port_.pointer_on_canvas();
    move_by(p0, at ? *at : e.press_pixel);
}

void TransformDrag::stop_scrolling()
{
    timer_.stop();
}

void TransformDrag::release(int shift)
{
    EditorState& e = cv_.env.editor;
    const bool real = shift != PointerEvent::kDragGoesOn;
    // The ghost to erase is the last real one, taken with the scales kept in the editor state; if
    // either is 0, no ghost is erased.
    GhostParams previous = last_ghost;
    previous.scale_x = e.scalex_sicher;
    previous.scale_y = e.scaley_sicher;
    if (real) {
        // A release ends the drag and with it any scrolling: no step comes
        // after it, so the frame stays where the ghost is drawn.
        stop_scrolling();
        e.rotation_angle_saved = e.rotation_angle;
    }
    // Set for a Ctrl rebase too; TransformTool::rebase puts the drag's own stage back afterwards.
    e.edit_mode = EditMode::TransformFrame;
    port_.set_cursor(CanvasCursor::Arrow);
    if (real)
        for_selected([&](int32_t slot, const DrawObject&) {
            port_.erase_object(slot);
            if (previous.scale_x != 0.0 && previous.scale_y != 0.0)
                port_.draw_ghost(slot, -3, previous);
        });
    // The box comes from the objects, which a release leaves unchanged, so the result is the whole
    // transform from their own place and not an addition to the previous release.
    const FrameRelease r =
        frame_release(cv_.selection_frame, selection_box(), e.rotation_angle, port_.mirror_y(), port_.mirror_x());
    e.transform_move = r.move;
    e.transform_scale_x = r.ghost.scale_x;
    e.transform_scale_y = r.ghost.scale_y;
    // Only a real release is remembered. The inverting outlines of a Ctrl rebase leave last_ghost
    // alone, so the next real release still erases the ghost that was really shown.
    if (real) {
        last_ghost = r.ghost;
        e.scalex_sicher = r.ghost.scale_x;
        e.scaley_sicher = r.ghost.scale_y;
    }
    for_selected([&](int32_t slot, const DrawObject&) { port_.draw_ghost(slot, real ? 1 : 0, r.ghost); });
    port_.refresh_picture();
}

void TransformDrag::preview()
{
    port_.draw_ghost(-1, 1, last_ghost, true);
    port_.draw_frame();
}

} // namespace korvida
