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
    bool clockwise_box() override { return c_.construct().clockwise_box(); }
    void take_effect(const ToolEffect& effect) override;

protected:
    // What each tool effect does; a window's port hands the ones only it can
    // carry out (the text tool's dialog) to itself before these.
    void apply(const GuideLine& line);
    void apply(const MeasurementOverlay& measurement);
    void apply(const CornerLeg& leg);
    void apply(const PickMarker& marker);
    void apply(const RelativePointMark& mark);
    void apply(const TextPreview&) { }
    void apply(const PanCopyTaken&);
    void apply(const PanCopyShown& shown);
    void apply(const PanCopyReleased&);
    void apply(const ConstructCommitted& committed);
    void apply(const SnapPointsBuilt& built);
    void apply(const RelativePointFields& fields);
    void apply(const RelativePointPickEnded&);
    void apply(const CornerPickEnded&);
    void apply(const CopyCentrePicked& picked);
    void apply(const GuideObjectChosen& chosen);
    void apply(const CopyCentrePickEnded&);
    void apply(const TextBoxPlaced&) { }
    void apply(const StartPointPicked& picked);
    void apply(const LeadArcPicked& picked);
    void apply(const ReferencePointPicked& picked);
    void apply(const CamPickEnded&);
    void apply(const ReferencePointPickEnded&);

    CanvasRenderer& r_;
    CommandContext& c_;

private:
    QImage pan_copy_;
};

} // namespace korvida
