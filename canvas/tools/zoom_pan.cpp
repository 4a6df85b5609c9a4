// Zoom by click and window, and pan by dragging the canvas image.
#include "canvas/tools/zoom_pan.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace korvida {

namespace {

int32_t rounded(double v)
{
    return round_to_int32(v);
}

// Rounds to a bar position and holds it within the bar's own range. The bar's minimum must not
// exceed its maximum, and both must fit int16 for the cast to keep the value.
int16_t within(double v, const ScrollBarModel& bar)
{
    return static_cast<int16_t>(std::clamp<double>(round_half_even(v), bar.minimum, bar.maximum));
}

// The model length shown by so many pixels, in scroll units: 800 pixels at scale 2 and factor 100
// give 16. The result is at least 1, so a deep zoom still leaves a usable page.
int32_t page_size(double pixels, double scale, double factor)
{
    const double page = round_half_even(round_half_even(pixels) * scale / factor);
    const int32_t p = static_cast<int32_t>(std::clamp<double>(page, 0.0, kScrollLimit));
    return p == 0 ? 1 : p;
}

} // namespace

int32_t ZoomPan::plain_length(int32_t n) const
{
    return cv_.plain_model_length(n);
}

void ZoomPan::zoom_release(const ViewRelease& r)
{
    ViewState& v = cv_.view;
    const double w = v.canvas_width;
    const double h = v.canvas_height;
    const IntPoint centre = v.centre_on_plane();
    port_.set_cursor(CanvasCursor::Magnify);
    const IntPoint cursor {rounded(r.x), rounded(r.y)};
    // The model point under the cursor at the old zoom. It has to be taken before view_scale
    // changes, as the click branch compares it with the same pixel at the new zoom.
    const IntPoint q = cv_.snap_point(cursor);
    if (r.button != 2 && r.dragged) {
        const IntPoint press = cv_.env.editor.press_pixel;
        // Sorting the pixel corners first makes the window the same whichever way it was dragged.
        const IntPoint a = cv_.snap_point({std::min(press.x, cursor.x), std::min(press.y, cursor.y)});
        const IntPoint b = cv_.snap_point({std::max(press.x, cursor.x), std::max(press.y, cursor.y)});
        const double sx = std::fabs(static_cast<double>(b.x) - a.x) / w;
        const double sy = std::fabs(static_cast<double>(b.y) - a.y) / h;
        // The larger ratio wins, so the whole window fits. On an 800 by 600 canvas a window of 400
        // by 150 model units gives 0.5 and 0.25, and the scale becomes 0.5. The lower bound also
        // covers a window whose corners snap to one point.
        v.view_scale = std::max(sx > sy ? sx : sy, kSmallestViewScale);
        const double cx = round_half_even((static_cast<double>(b.x) - a.x) / 2.0 + a.x);
        const double cy = round_half_even((static_cast<double>(b.y) - a.y) / 2.0 + a.y);
        // Bar positions count from the plane's centre. The vertical difference is reversed because
        // that bar runs against the model's y. The limit of 32000 keeps the later cast within
        // int16.
        const double hs = std::clamp(round_half_even((cx - centre.x) / v.scroll_factor_x), -32000.0, 32000.0);
        const double vs = std::clamp(round_half_even((centre.y - cy) / v.scroll_factor_y), -32000.0, 32000.0);
        v.scroll_guard = true;
        v.horizontal_scroll.position = r.button == 4 ? 0 : static_cast<int16_t>(hs);
        v.vertical_scroll.position = r.button == 4 ? 0 : static_cast<int16_t>(vs);
        v.scroll_guard = false;
        v.horizontal_scroll.large_change = page_size(w, v.view_scale, v.scroll_factor_x);
        v.vertical_scroll.large_change = page_size(h, v.view_scale, v.scroll_factor_y);
    } else {
        // A smaller scale shows less of the drawing: button 1 halves it to zoom in and button 2
        // doubles it to zoom out. Any other button leaves the scale as it is.
        if (r.button == 1) {
            v.view_scale = std::max(v.view_scale * 0.5, kSmallestViewScale);
        } else if (r.button == 2) {
            v.view_scale *= 2.0;
            const double width = round_half_even(w);
            // Zooming out stops where the canvas width would span more than kZoomOutSteps scroll
            // units. The test on width also avoids a division by zero.
            if (width > 0 && width * v.view_scale > v.scroll_factor_x * kZoomOutSteps)
                v.view_scale = v.scroll_factor_x * kZoomOutSteps / width;
        }
        // The point under the cursor with the new zoom and the old origin.
        const IntPoint p = cv_.snap_point(cursor);
        // Shifts the origin so that the clicked point stays under the cursor. With the origin at
        // 0, pixel 200 and the scale going from 1 to 0.5, q is 200 and p is 100; the origin
        // becomes 100, and pixel 200 shows 200 again.
        const double ox = static_cast<double>(v.view_min_x) + q.x - p.x;
        const double oy = static_cast<double>(v.view_min_y) + q.y - p.y;
        v.scroll_guard = true;
        v.horizontal_scroll.position =
            within((w / 2 * v.view_scale + ox - centre.x) / v.scroll_factor_x, v.horizontal_scroll);
        v.vertical_scroll.position =
            within(-(h / 2 * v.view_scale + oy - centre.y) / v.scroll_factor_y, v.vertical_scroll);
        v.scroll_guard = false;
    }
    // Reported once, after both bars are set, so the view does not pass through a state with only
    // one of them moved.
    port_.scroll_positions_changed();
    if (r.button == 4)
        port_.zoom_to_fit();
    else
        port_.redraw_canvas();
}

void ZoomPan::pan_press()
{
    // A second press before the release (another button) keeps the first
    // copy: the drag goes on from the image of its start.
    if (pan_copy_held_)
        return;
    port_.take_effect(PanCopyTaken {});
    pan_copy_held_ = true;
}

void ZoomPan::pan_move(double x, double y)
{
    if (!pan_copy_held_)
        return;
    const IntPoint press = cv_.env.editor.press_pixel;
    // The offset is the whole way from the press, not from the last move, so skipped mouse moves
    // do no harm.
    port_.take_effect(PanCopyShown {{rounded(x - press.x), rounded(y - press.y)}});
}

void ZoomPan::pan_release(double x, double y)
{
    ViewState& v = cv_.view;
    const IntPoint press = cv_.env.editor.press_pixel;
    const IntPoint centre = v.centre_on_plane();
    v.scroll_guard = true;
    // The view moves against the drag: a press at 300 released at 250 gives 50 and moves the view
    // to the right. The y difference is taken the other way round because pixel y grows downward.
    const double ddx = press.x - x;
    const double ddy = y - press.y;
    const double dx = (ddx > 0 ? 1.0 : -1.0) * plain_length(rounded(ddx));
    const double dy = (ddy > 0 ? 1.0 : -1.0) * plain_length(rounded(ddy));
    // The position is that of the view's middle: the old origin plus half the visible width and
    // the shift, counted from the plane's centre in scroll units. A pan beyond the bar's end stops
    // there.
    v.horizontal_scroll.position = within(
        (v.canvas_width / 2.0 * v.view_scale + v.view_min_x + dx - centre.x) / v.scroll_factor_x, v.horizontal_scroll);
    v.vertical_scroll.position = within(
        -(v.canvas_height / 2.0 * v.view_scale + v.view_min_y + dy - centre.y) / v.scroll_factor_y, v.vertical_scroll);
    v.scroll_guard = false;
    port_.scroll_positions_changed();
    port_.redraw_canvas();
    // The copy is given back only after the redraw. Clearing the flag lets the next press take a
    // fresh copy and makes pan_move do nothing until then.
    if (pan_copy_held_) {
        port_.take_effect(PanCopyReleased {});
        pan_copy_held_ = false;
    }
}

} // namespace korvida
