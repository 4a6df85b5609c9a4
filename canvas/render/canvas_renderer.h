// The canvas' drawing side: the full redraw, single objects, grid and machine
// area, and the overlays that are taken off again by drawing them a second
// time in NOT-XOR mode (snap ring, zero and reference marks, selection frame,
// node markers, tool marker, drag preview), plus the live trace. It paints on
// a CanvasSurface from the state of a CanvasView.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "canvas/canvas_view.h"
#include "canvas/tools/tool_preview.h"
#include "construct/construct_routines.h"
#include "platform/surface/canvas_surface.h"

namespace korvida {

// Colours of the canvas (0x00BBGGRR).
namespace canvas_colors {
inline constexpr WinRgb kBackground = win_rgb(187, 187, 187);
inline constexpr WinRgb kYellow = win_rgb(255, 255, 0);
inline constexpr WinRgb kMagenta = win_rgb(255, 0, 255);
inline constexpr WinRgb kBlackRgb = win_rgb(0, 0, 0);
inline constexpr WinRgb kRedRgb = win_rgb(255, 0, 0);
inline constexpr WinRgb kLightGrey = win_rgb(230, 230, 230);
inline constexpr WinRgb kMidGrey = win_rgb(150, 150, 150);
inline constexpr WinRgb kDarkGrey = win_rgb(137, 137, 137);
inline constexpr WinRgb kWhite = win_rgb(255, 255, 255);
inline constexpr WinRgb kLightYellow = win_rgb(255, 255, 180);
} // namespace canvas_colors

// A label over the canvas ("NP", "R1" .. "R4" and the reference tool's
// cursor label); the widget shows them where the marks put them.
struct ReferenceLabel {
    QString caption;
    int32_t left = 0;
    int32_t top = 0;
    bool visible = false;
};

// The hover feedback of the CAM picks: the ring at the vertex a start-point
// click would take, or the lead-arc preview (a red chain of steps and the
// green straight piece to the cursor), as drawn, so that drawing it again
// takes it off.
struct CamHoverState {
    bool shown = false;
    int32_t ring_index = 0;   // chain index of the ringed vertex; -1 the first point
    int32_t ring_object = -1; // the current object at the last ring test
    IntPoint ring_pixel;
    std::vector<SurfacePoint> arc_pixels; // the red chain
    bool arc_reaches = false;             // and its last pixel joins the cursor in green
    IntPoint arc_cursor;
    double arc_angle = 0.0;    // the side angle of the preview shown, degrees
    bool turn_started = false; // the right button's turn keeps the side of:
    double turn_base_angle = 0.0;
};

// What the overlay routines remember between calls.
struct OverlayState {
    CamHoverState cam_hover;
    bool snap_marker_shown = false;
    IntPoint snap_marker_pos;
    bool tool_marker_shown = false;
    IntPoint tool_marker_pos;
    int16_t trace_segment_counter = 0;
    std::array<IntPoint, 5> frame_pixels {};
    std::array<ReferenceLabel, 6> reference_labels {{{QStringLiteral("NP")},
                                                     {QStringLiteral("R1")},
                                                     {QStringLiteral("R2")},
                                                     {QStringLiteral("R3")},
                                                     {QStringLiteral("R4")},
                                                     {QString()}}};
};

// The parameters of the last drag preview drawn with reuse 0.
struct DragPreviewParams {
    int32_t object = 0;
    int32_t mode = 0;
    IntPoint offset;
    IntPoint centre;
    double angle = 0.0;
    double scale_x = 0.0;
    double scale_y = 0.0;
    bool mirror_y = false;
    bool mirror_x = false;
};

class CanvasRenderer final : public ConstructPainter {
public:
    CanvasRenderer(CanvasView& view, CanvasSurface& surface) : cv(view), surface(surface) { }

    CanvasView& cv;
    CanvasSurface& surface;
    OverlayState overlay;
    DragPreviewParams drag_params;
    bool redraw_running = false;
    // Full redraws done so far; New and Open are meant to cost one.
    int64_t full_redraws = 0;

    // The canvas took a new size (the picture's resize event).
    void resize(int width, int height);

    void redraw_canvas(bool skip_preview);
    // A command that fits, reads and notifies on its way (New, Open) holds
    // the full redraws it causes: they are only noted, and the holder draws
    // once when it is done. release_redraws() says whether one was owed.
    void hold_redraws() { ++redraw_holds_; }
    bool release_redraws();
    void zoom_to_fit();
    void init_view_from_extents();
    // The fit after a drawing was read (New, Open, the readers): with
    // centre_on_drawing init_view_from_extents on fresh extents, otherwise
    // zoom_to_fit. A drawing whose centre the scroll bars cannot reach from
    // the view centre gets the view centre moved onto it first, so that it
    // never opens off the canvas with the bars stopped short of it.
    void fit_loaded_drawing(bool centre_on_drawing);
    // A scroll bar moved by the user: redraw unless code is writing it.
    void scroll_bar_changed();

    DrawOptions make_draw_options(int32_t object) const { return cv.make_draw_options(object); }
    void draw_object(int32_t object, DrawOptions& r);

    void draw_grid(int16_t pass);
    void draw_machine_area();

    void draw_snap_marker(IntPoint pixel, bool forget, bool toggle_only);
    void draw_marker(uint8_t code, const IntPoint& point);
    // The CAM picks' feedback: codes 0 (paint over a start mark at a model
    // point), 1 (ring the start vertex under the cursor pixel), 3, 5 and 50
    // (forget what is shown), 4 and 6 (the lead-arc preview, 6 keeping its
    // side while the right button turns it).
    void draw_cam_hover(uint8_t code, const IntPoint& point);
    void draw_node_markers(int32_t object, bool erase);
    bool pixel_probe(IntPoint point, WinRgb colour, int32_t n) const;
    void draw_tool_marker(int16_t mode);
    void draw_machine_trace();
    // A tool's preview (see ToolPreview); drawn twice, it is gone again.
    void draw_tool_preview(const ToolPreview& preview);
    // The construct of `kind` from the editor's records: the shape's preview
    // (the rubber band in its tool's colour, or with grips the selected
    // display, see ConstructPainter) replayed on the surface. Leaves the
    // surface in NOT-XOR mode, width 1, when it drew something, in copy mode
    // otherwise.
    void draw_construct_preview(ShapeKind kind, bool grips) override;
    void draw_drag_preview(int32_t object, int32_t mode, const IntPoint& offset, const IntPoint& centre, double angle,
                           double scale_x, double scale_y, bool mirror_y, bool mirror_x, bool reuse);

private:
    bool redraw_busy_ = false;
    int redraw_holds_ = 0;
    bool redraw_owed_ = false;
    std::vector<PathVector> vectors_;
    std::vector<PathVector> arc_;
    std::vector<SurfacePoint> polyline_points_;
    IntPoint last_converted_;

    IntPoint pixel_of(const PathVector& v);
    void cross(IntPoint p, int64_t s);
    void draw_polyline_runs(size_t n);
    void draw_start_mark(const DrawObject& o, bool with_lead_in);
    void draw_object_arcs(const DrawObject& o, const DrawOptions& r);
    void draw_milling_paths(int32_t slot, const DrawOptions& r);
    void draw_reference_mark(uint8_t code, const IntPoint& point);
    void draw_start_ring(const CamHoverState& h);
    void draw_arc_preview(const CamHoverState& h);
    void draw_selection_frame();
    void node_square(IntPoint n, WinRgb centre);
    IntPoint preview_transform(const PathVector& v) const;
    // A grip of `size` (7 or 5) horizontal lines around c, in the current pen.
    void preview_grip(IntPoint c, int size);
};

} // namespace korvida
