// The three pictures of the 2-D simulation drawn on our canvas surfaces:
// the workpiece box in each, the top view's grid and trace, the tool's marker
// in the top view and its bars in the side views. The marks are drawn with
// the exclusive-or pen and remembered as drawn, so that taking them off
// removes exactly what was put on, whatever the run or a redraw did between.
#pragma once

#include <QString>
#include <array>

#include "platform/surface/canvas_surface.h"
#include "simulation/simulation_run.h"
#include "simulation/simulation_views.h"

namespace korvida {

class SimulationPictures final : public SimulationDrawing {
public:
    SimulationPictures(const SimulationState& state, const SimulationViews& views) : s_(state), v_(views) { }

    CanvasSurface top, xz, yz;
    // The tool's X, Y and Z in millimetres, two decimals.
    std::array<QString, 3> position_labels;
    bool ended = false; // the run reached its last point

    // Sizes the surfaces as the views' pictures (their contents go).
    void match_sizes();

    void clear_views() override;
    void draw_grid() override;
    void redraw() override;
    void hide_tool() override;
    void show_tool(int32_t x, int32_t y, int32_t z, const SimulationPoint& heading) override;
    void trace(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const SimulationPoint& to) override;
    void show_position(int32_t x, int32_t y, int32_t z) override;
    void run_ended() override { ended = true; }

    // The trace's pen width for a point: its tool in pixels, 1 .. 255.
    int trace_width(const SimulationPoint& p) const;

private:
    const SimulationState& s_;
    const SimulationViews& v_;
    struct Marks {
        bool on = false;
        int32_t x = 0, y = 0, z = 0;
        int32_t diameter = 0;
    } marks_;

    void draw_box();
    void toggle_marks();
};

} // namespace korvida
