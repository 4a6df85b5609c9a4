// Where the machine's tool is, and the path it has travelled in a job.
#include <cmath>

#include "canvas/render/canvas_renderer.h"
#include "platform/numeric.h"

namespace korvida {

using namespace canvas_colors;

// Mode 0 forgets the marker without drawing, 1 shows it, 2 moves it, 3 takes it off and 4 puts it
// back. Everything is drawn in NOT-XOR mode, so a marker must be taken off at the pixel and zoom
// it was drawn with, or parts of it remain.
void CanvasRenderer::draw_tool_marker(int16_t mode)
{
    cv.env.editor.view_3d_rebuild = 2;
    if (mode == 0)
        overlay.tool_marker_shown = false;
    const IntPoint t = cv.view.model_to_screen(cv.tool_point());
    const RasterOp saved_rop = surface.rop();
    const int saved_width = surface.width_of_pen();
    const int32_t w = round_to_int32(60000.0 / cv.view.view_scale);
    surface.set_rop(RasterOp::NotXorPen);
    // The pen width makes the marker's size, since the circle itself is fixed: at view_scale 1000
    // it is 61 pixels, at 20000 the minimum of 6. The sum is widened so that the largest w cannot
    // overflow before the cap.
    surface.set_width(w < 6 ? 6 : (static_cast<int64_t>(w) + 1 > 30000 ? 30000 : w + 1));
    surface.set_style(PenStyle::Solid);
    surface.set_color(kRedRgb);
    auto marker = [&](IntPoint p) { surface.circle({p.x, p.y}, 5); };
    switch (mode) {
    case 1:
        // Nothing is taken off first, so this mode expects no marker on the canvas.
        overlay.tool_marker_shown = true;
        marker(t);
        break;
    case 2:
        if (overlay.tool_marker_shown && !(t == overlay.tool_marker_pos)) {
            marker(overlay.tool_marker_pos);
            marker(t);
        }
        break;
    case 3:
        if (overlay.tool_marker_shown) {
            marker(overlay.tool_marker_pos);
            surface.set_rop(saved_rop);
            surface.set_width(saved_width);
            // Returns before the position is stored and leaves the shown flag set, so that a later
            // mode 4 knows to draw the marker again.
            return;
        }
        break;
    case 4:
        if (overlay.tool_marker_shown)
            marker(t);
        break;
    default:
        break;
    }
    surface.set_rop(saved_rop);
    surface.set_width(saved_width);
    // Stored even when nothing was drawn; the next move or removal takes the marker off here.
    overlay.tool_marker_pos = t;
}

// Continues from trace_read_index and trace_position, so each call draws only the entries added
// since the last. The surface keeps the trace's pen width, colour and raster mode afterwards.
void CanvasRenderer::draw_machine_trace()
{
    TraceRing& ring = cv.env.trace;
    const MachineInputs& m = cv.env.machine;
    ViewState& view = cv.view;
    const int32_t pen = round_to_int32(5000.0 / view.view_scale);
    surface.set_width(pen > 2 ? pen : 2);
    surface.set_style(PenStyle::Solid);
    const int ha = view.view_plane == 2 ? 1 : 0;
    const int va = view.view_plane == 0 ? 1 : 2;
    auto on_plane = [&]() {
        return IntPoint {round_to_int32(ring.trace_position[static_cast<size_t>(ha)]),
                         round_to_int32(ring.trace_position[static_cast<size_t>(va)])};
    };
    // The ring holds kTraceRingSize entries once a job is planned; a smaller
    // one is read as far as it goes.
    const auto size = static_cast<int32_t>(std::min<size_t>(ring.trace_ring.size(), kTraceRingSize));
    for (int32_t drawn = 0; drawn < kTraceRingSize; ++drawn) {
        if (ring.trace_read_index < 0 || ring.trace_read_index >= size)
            break;
        const TraceEntry& e = ring.trace_ring[static_cast<size_t>(ring.trace_read_index)];
        // The trace stays behind the machine: an entry waits until the executed count has passed
        // its sequence number. Equal read and write indexes mean the ring is empty.
        if (std::llabs(int64_t {e.sequence}) >= m.executed_record_count || m.executed_record_count == 0 ||
            ring.trace_write_index == ring.trace_read_index)
            break;
        const IntPoint a = view.model_to_screen(on_plane());
        const int32_t values[3] = {e.x, e.y, e.z};
        for (const int axis : {ha, va}) {
            const auto i = static_cast<size_t>(axis);
            // A negative sequence carries an absolute position, any other a move in machine steps.
            // With 80 steps per unit and both factors 1, a value of 800 sets 800 in the first case
            // and adds 10 in the second.
            if (e.sequence < 0)
                ring.trace_position[i] = values[i] / m.axis_scale[i] / m.file_unit_factor;
            else
                ring.trace_position[i] += values[i] / m.steps_per_unit[i] / m.axis_scale[i] / m.file_unit_factor;
        }
        const IntPoint b = view.model_to_screen(on_plane());
        if (e.speed < 0) {
            surface.set_rop(RasterOp::MaskPen);
            surface.set_color(kMidGrey);
        } else {
            surface.set_rop(RasterOp::CopyPen);
            // Faster moves get a stronger yellow: speed 0 is white, 20000 gives a blue part of
            // 155, and from 51000 on it is pure yellow.
            const int32_t g = std::min<int64_t>(std::llabs(static_cast<int64_t>(std::floor(e.speed / 200.0))), 255);
            surface.set_color(win_rgb(255, 255, 255 - g));
        }
        surface.line({a.x, a.y}, {b.x, b.y});
        // Advanced before messages are processed below, so a handler that leads back here does not
        // draw this segment again.
        ring.trace_read_index = ring.trace_read_index + 1 >= kTraceRingSize ? 0 : ring.trace_read_index + 1;
        // The counter lives in the overlay and runs on across calls, so the clock is read only
        // once in about 2000 segments.
        if (++overlay.trace_segment_counter > 2000) {
            overlay.trace_segment_counter = 0;
            CanvasPlatform* platform = cv.env.hooks.platform;
            if (const auto now = platform ? platform->timer_seconds() : std::nullopt) {
                if (*now - ring.last_yield_time > 0.1) {
                    platform->process_pending_messages();
                    ring.last_yield_time = round_half_even(*now);
                }
            }
        }
    }
}

} // namespace korvida
