// The canvas handlers' port over the canvas renderer and the command layer:
// drawing on the canvas surface, and the command states, cursor and bars of
// the command context. What only a window has (popup menu, status bar, live
// key and button state, cursor, showing the picture) stays for the window
// to give; tests give a scripted one.
#pragma once

#include <QImage>

#include "canvas/render/canvas_renderer.h"
#include "canvas/tools/canvas_port.h"
#include "editor/command_layer.h"

namespace korvida {

class CanvasCommandPort : public CanvasEventPort {
public:
    CanvasCommandPort(CanvasRenderer& renderer, CommandContext& commands) : r_(renderer), c_(commands) { }

    void redraw_canvas() override;
    void zoom_to_fit() override;
    void draw_object(int32_t slot, bool erase) override;
    void draw_rubber_band(IntPoint corner, IntPoint opposite) override;
    void draw_snap_marker(IntPoint pixel) override;
    void draw_node_markers(int32_t slot, bool erase) override;
    void draw_construct_preview(ShapeKind kind, bool grips) override;
    void take_pan_copy() override;
    void show_pan_copy(IntPoint offset) override;
    void release_pan_copy() override;

    void select_cad_tool(int n) override;
    void enter_select_mode() override;
    void update_edit_commands() override;
    void enable_object_commands() override;
    void update_cam_commands() override;
    void refresh_object_manager(int flag) override;
    void selection_changed() override;
    void sync_optimize_selection() override { }
    void set_cursor(CanvasCursor cursor) override;
    void focus_canvas() override;
    void press_cad_button(int n) override;
    void hide_property_bars() override;
    void show_bar(ShapeKind kind) override;
    void fill_tool_list(ShapeKind kind, int tool) override;
    void show_construct_values(ShapeKind kind) override;
    void set_relative_point_fields(const QString& x, const QString& y) override;
    void draw_relative_point_mark(bool erase) override;
    void leave_relative_point_pick() override;
    void draw_corner_leg(IntPoint from, IntPoint to) override;
    void end_corner_pick() override;
    void set_copy_centre(IntPoint point) override;
    void choose_guide_object(int32_t slot) override;
    void end_copy_centre_pick() override;
    void commit_construct(ShapeKind kind, bool no_draw) override { c_.construct().commit_construct(kind, no_draw); }
    void build_snap_points(bool collect) override { c_.construct().build_snap_points(collect); }
    bool clockwise_box() override { return c_.construct().clockwise_box(); }
    void draw_guide_line(IntPoint from, IntPoint to) override;
    void draw_measurement(IntPoint from, IntPoint to, IntPoint anchor, const QStringList& lines) override;
    void draw_marker(int code, IntPoint pixel) override;
    void change_start_point(int32_t slot, int32_t node) override;
    void set_lead_arcs(IntPoint pick, bool lead_in, double side_correction) override;
    void set_reference_point(IntPoint point) override;
    void end_cam_pick() override;
    void end_reference_point_pick() override;

protected:
    CanvasRenderer& r_;
    CommandContext& c_;

private:
    QImage pan_copy_;
};

} // namespace korvida
