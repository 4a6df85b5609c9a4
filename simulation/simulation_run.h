// The animation of the 2-D simulation: the tool moves along the path by the
// distance its feed allows in one 25 ms tick, times the chosen speed factor.
// A window's timer calls tick() once per timeout; play, pause and stop only
// change the state, so a play during a run never starts a second one and a
// window that closes simply stops its timer. The views change through
// SimulationDrawing: the tool's marks are removed and redrawn, a trace
// segment is added, and the whole picture is drawn anew only when play
// continues a paused run.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/simulation_path.h"

namespace korvida {

class SimulationDrawing {
public:
    virtual ~SimulationDrawing() = default;
    // Clears the views and draws the workpiece box in each.
    virtual void clear_views() = 0;
    virtual void draw_grid() = 0;
    // Everything anew from the state: box, grid, trace up to the run
    // position, the tool's marks.
    virtual void redraw() = 0;
    // Takes the tool's marks off the views, if they are on.
    virtual void hide_tool() = 0;
    // Puts them on at a position, sized by the tool of the heading point.
    virtual void show_tool(int32_t x, int32_t y, int32_t z, const SimulationPoint& heading) = 0;
    // A cutting move's trace in the top view, with the width of the tool
    // of the point it leads to.
    virtual void trace(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const SimulationPoint& to) = 0;
    virtual void show_position(int32_t x, int32_t y, int32_t z) = 0;
    // The run reached the last point and stopped on its own.
    virtual void run_ended() { }
};

// The speed buttons' factors, "x1/5" .. "x5", in single precision.
inline constexpr std::array<float, 7> kSimSpeedFactors = {0.2f, 0.33f, 0.5f, 1.0f, 2.0f, 3.0f, 5.0f};
inline constexpr int kSimTickMs = 25;

class SimulationRun {
public:
    SimulationRun(SimulationState& state, SimulationDrawing& drawing) : s_(state), draw_(drawing) { }

    void choose_speed(int button);
    // True when the run plays (now or already); the caller's timer then
    // runs. From stopped it begins at point 0, from paused it redraws and
    // goes on from the tool's position.
    bool play();
    void pause();
    void stop();
    // One timer tick's movement.
    void tick();

    // A newly built path: any run stops and the tool stands on point 0, so
    // the run position never lies beyond the new path.
    void begin_path();

private:
    SimulationState& s_;
    SimulationDrawing& draw_;

    void begin_at_first_point();
    void show_labels();
};

} // namespace korvida

namespace korvida {

// "Start": the path built anew from the drawing, the box to simulate, and
// the run set back to point 0 of the new path.
void start_simulation(SimulationState& state, SimulationRun& run, const SimulationSource& source,
                      const SimulationBox& box);

} // namespace korvida
