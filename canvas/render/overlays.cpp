// The overlays that a second identical drawing takes off again: the snap
// ring, the zero and reference marks, the selection frame and the node
// markers.
#include <cmath>

#include "canvas/render/canvas_renderer.h"
#include "platform/numeric.h"

namespace korvida {

using namespace canvas_colors;

namespace {

// The ring shows magenta on the background: pen = magenta XOR RGB(68,68,68).
constexpr WinRgb kSnapRingPen = win_rgb(187, 68, 187);
// NotXorPen shows NOT (pen XOR canvas). On the background of 187 in each channel, pen 187 gives
// 255 and pen 68 gives 0, hence (255, 255, 0).
constexpr WinRgb kNodeLinePen = win_rgb(187, 187, 68); // shows yellow
constexpr WinRgb kNodePen = win_rgb(196, 68, 68);      // shows dark red
// One step of red away from the yellow of the node line, so that reading a pixel back tells a
// drawn square's centre from a mere line.
constexpr WinRgb kNodeMark = win_rgb(254, 255, 0);     // a square's centre
// Exactly the yellow the node line shows on the background, so drawing the line again over a
// cleared centre turns it back into background.
constexpr WinRgb kNodeCentreCleared = win_rgb(255, 255, 0);

} // namespace

// `forget` drops the old ring without drawing over it, for a canvas that no longer carries it.
// `toggle_only` inverts the ring at the stored place and leaves the position as it is.
void CanvasRenderer::draw_snap_marker(IntPoint pixel, bool forget, bool toggle_only)
{
    auto ring = [&](IntPoint q) {
        surface.set_rop(RasterOp::NotXorPen);
        surface.set_width(1);
        surface.set_color(kSnapRingPen);
        surface.circle({q.x, q.y}, 3);
    };
    if (forget)
        overlay.snap_marker_shown = false;
    if (toggle_only) {
        ring(overlay.snap_marker_pos);
        return;
    }
    if (cv.env.toolbars.snap.pressed(1) || !cv.env.editor.move_in_snap)
        return;
    // The old ring goes before the new one is drawn; the position stored below must be the exact
    // pixel drawn, or the next call would leave a trace.
    if (overlay.snap_marker_shown)
        ring(overlay.snap_marker_pos);
    overlay.snap_marker_shown = true;
    const IntPoint q = cv.view.model_to_screen(cv.snap_point(pixel));
    ring(q);
    overlay.snap_marker_pos = q;
}

void CanvasRenderer::draw_marker(uint8_t code, const IntPoint& point)
{
    // Code 50 also leads to draw_cam_hover but passes this test, so it works with no current
    // object.
    if (code < 20 && cv.env.drawing.current_object == -1)
        return;
    if (code == 30) {
        cv.compute_selection_frame();
        return;
    }
    if (code == 31) {
        draw_selection_frame();
        return;
    }
    cv.env.editor.vertex_hit = false;
    const double scale = cv.view.view_scale;
    if (cv.view_button("liniehaar"))
        surface.set_width(1);
    if (cv.view_button("liniezoom")) {
        // The width follows the zoom with a minimum of 1: a scale of 2500 gives 4 pixels, a scale
        // of 50000 gives 0.2, rounded to 0 and raised to 1.
        const int32_t w = round_to_int32(10000.0 / scale);
        surface.set_width(w == 0 ? 1 : w);
    }
    if (cv.view_button("liniefraeser"))
        surface.set_width(1);
    if (code < 20 || code == 50)
        draw_cam_hover(code, point);
    else if (code >= 20 && code <= 24)
        draw_reference_mark(code, point);
    if (cv.env.hooks.platform)
        cv.env.hooks.platform->focus_canvas();
}

// `code` must be 20 to 24, as code - 20 indexes the label table. The ring comes off only when
// drawn again at the same scale and point.
void CanvasRenderer::draw_reference_mark(uint8_t code, const IntPoint& point)
{
    const IntPoint p = cv.view.model_to_screen(point);
    const double scale = cv.view.view_scale;
    surface.set_rop(RasterOp::NotXorPen);
    int64_t r = 3;
    // At a scale of 10000 the pen is 6 wide and the radius 9 for code 20, or 7 - 1 = 6 for the
    // others. From a scale of 20000 the quotient rounds to 0, and the fixed radius 3 and width 2
    // apply.
    if (round_to_int32(10000.0 / scale) != 0) {
        const int32_t pen = round_to_int32(60000.0 / scale);
        surface.set_width(pen > 9 ? 10 : pen);
        r = round_to_int32((code == 20 ? 90000.0 : 70000.0) / scale);
    } else {
        surface.set_width(2);
    }
    surface.set_color(kBlackRgb);
    ReferenceLabel& label = overlay.reference_labels[static_cast<size_t>(code - 20)];
    if (code == 20) {
        surface.circle({p.x, p.y}, r);
        label.left = p.x + 10;
        label.top = p.y - 10;
    } else {
        surface.circle({p.x, p.y}, r - 1);
        label.left = p.x + 10;
        label.top = p.y;
    }
}

void CanvasRenderer::draw_selection_frame()
{
    surface.set_rop(RasterOp::NotXorPen);
    surface.set_width(1);
    surface.set_color(kBlackRgb);
    const SelectionFrame& f = cv.selection_frame;
    for (size_t i = 0; i < 4; ++i)
        overlay.frame_pixels[i] = cv.view.model_to_screen({round_to_int32(f.x[i]), round_to_int32(f.y[i])});
    overlay.frame_pixels[4] = cv.view.model_to_screen({round_to_int32(f.centre_x), round_to_int32(f.centre_y)});
    const auto& c = overlay.frame_pixels;
    auto at = [&](size_t i, int dx, int dy) { return SurfacePoint {int64_t {c[i].x} + dx, int64_t {c[i].y} + dy}; };
    // Each corner is pushed one pixel outwards, so the outline runs just outside the frame's own
    // pixels.
    const SurfacePoint outline[5] = {at(0, -1, 1), at(1, 1, 1), at(2, 1, -1), at(3, -1, -1), at(0, -1, 1)};
    for (size_t i = 0; i + 1 < 5; ++i)
        surface.line(outline[i], outline[i + 1]);
    auto grip = [&](size_t i) {
        for (int64_t k = 0; k <= 8; ++k)
            surface.line({int64_t {c[i].x} - 4, int64_t {c[i].y} + k - 4},
                         {int64_t {c[i].x} + 4, int64_t {c[i].y} + k - 4});
    };
    // Two grips on the same spot would cancel out under NotXorPen. A frame at most one pixel high
    // therefore gets grips 0 and 2, one at most a pixel wide gets 0 and 3, and a point only grip
    // 0.
    const bool wide = std::llabs(int64_t {c[1].x} - c[0].x) > 1;
    grip(0);
    if (std::llabs(int64_t {c[3].y} - c[0].y) <= 1) {
        if (wide)
            grip(2);
    } else {
        grip(3);
        if (wide) {
            grip(2);
            grip(1);
        }
    }
    const int64_t cx = c[4].x, cy = c[4].y;
    surface.line({cx - 4, cy - 4}, {cx + 4, cy - 4});
    surface.line({cx + 4, cy - 4}, {cx + 4, cy + 4});
    surface.line({cx + 4, cy + 4}, {cx - 4, cy + 4});
    surface.line({cx - 4, cy + 4}, {cx - 4, cy - 4});
}

// Looks through a square of n + 1 pixels a side around the point: n = 6 covers 3 pixels each way.
// The colour's top byte is ignored.
bool CanvasRenderer::pixel_probe(IntPoint point, WinRgb colour, int32_t n) const
{
    const double half = n / 2.0;
    for (int32_t i = 0; i <= n; ++i)
        for (int32_t j = 0; j <= n; ++j) {
            const int64_t x = round_to_int32(point.x + i - half);
            const int64_t y = round_to_int32(point.y + j - half);
            if (surface.pixel(x, y) == (colour & 0xFFFFFFu))
                return true;
        }
    return false;
}

// The square takes the pen colour the caller has set. The centre is copied, not inverted, so that
// it can be read back exactly; the callers rely on NotXorPen being set again afterwards.
void CanvasRenderer::node_square(IntPoint n, WinRgb centre)
{
    for (int64_t r = 0; r <= 4; ++r)
        surface.line({int64_t {n.x} - 2, int64_t {n.y} - 2 + r}, {int64_t {n.x} + 2, int64_t {n.y} - 2 + r});
    surface.set_rop(RasterOp::CopyPen);
    surface.set_pixel(n.x, n.y, centre);
    surface.set_rop(RasterOp::NotXorPen);
}

// The canvas itself records which squares were drawn, through their centre pixels. Erasing needs
// the same points, selection and drag offset as the drawing, or it looks at the wrong pixels.
void CanvasRenderer::draw_node_markers(int32_t slot, bool erase)
{
    if (slot < 0)
        return;
    EditorState& ed = cv.env.editor;
    const DrawObject* o = cv.object(slot);
    const int32_t points = o ? o->vector_count : 0;
    // A list too short for the object's points is replaced, which clears the whole node selection;
    // a longer one is kept.
    if (static_cast<int64_t>(ed.node_selected.size()) - 1 < points)
        ed.node_selected.assign(static_cast<size_t>(std::max(points, 0)) + 1, 0);
    const int32_t last = std::min<int32_t>(ed.edit_points_last, static_cast<int32_t>(ed.edit_points.size()) - 1);
    if (last < 0)
        return;
    std::vector<IntPoint> n(static_cast<size_t>(last) + 1);
    for (size_t i = 0; i < n.size(); ++i) {
        IntPoint p = ed.edit_points[i];
        if (i < ed.node_selected.size() && ed.node_selected[i] == 1)
            p = {round_to_int32(static_cast<double>(p.x) + ed.node_drag_offset.x),
                 round_to_int32(static_cast<double>(p.y) + ed.node_drag_offset.y)};
        n[i] = cv.view.model_to_screen(p);
    }
    auto is_selected = [&](size_t i) { return i < ed.node_selected.size() && ed.node_selected[i] == 1; };
    auto path = [&] {
        surface.set_color(kNodeLinePen);
        surface.move_to(n[0].x, n[0].y);
        for (size_t i = 1; i < n.size(); ++i)
            surface.line_to(n[i].x, n[i].y);
    };
    surface.move_to(n[0].x, n[0].y);
    surface.set_rop(RasterOp::NotXorPen);
    surface.set_width(1);
    if (!erase) {
        path();
        // Selected nodes come first and so win a crowded spot: a node with a mark already within 3
        // pixels gets no square.
        for (const bool sel : {true, false}) {
            surface.set_color(sel ? kNodeLinePen : kNodePen);
            for (size_t i = 0; i < n.size(); ++i)
                if (is_selected(i) == sel && !pixel_probe(n[i], kNodeMark, 6))
                    node_square(n[i], kNodeMark);
        }
        return;
    }
    // Squares go before the path, in reverse of the drawing. Clearing a centre also stops a second
    // node on the same pixel from inverting the square again.
    for (const bool sel : {true, false}) {
        surface.set_color(sel ? kNodeLinePen : kNodePen);
        for (size_t i = 0; i < n.size(); ++i)
            if (is_selected(i) == sel && surface.pixel(n[i].x, n[i].y) == kNodeMark)
                node_square(n[i], kNodeCentreCleared);
    }
    path();
    // If the path has left the last centre yellow, this inverts that one pixel back to the
    // background.
    if (surface.pixel(n.back().x, n.back().y) == kNodeCentreCleared)
        surface.set_pixel(n.back().x, n.back().y, kNodeLinePen);
}

} // namespace korvida
