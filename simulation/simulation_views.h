// The three views of the 2-D simulation as numbers: the top view (X right,
// Y up) and the XZ and YZ side views, each a centre and a scale in units per
// pixel over a picture of W x H pixels; their fit to the drawing, the top
// view's zoom by click and by dragged rectangle, its scroll bars and the
// grid's spacing. The scales never drop below kMinSimZoom, so no transform
// divides by zero whatever the drawing or the dragging.
#pragma once

#include <cstdint>

#include "model/records.h"
#include "simulation/simulation_path.h"

namespace korvida {

inline constexpr double kMinSimZoom = 2;
inline constexpr double kMaxSimZoom = 750000;
inline constexpr int32_t kSimScrollMax = 32767;
inline constexpr int32_t kSimToolBarUnits = 1200000; // the side views' tool bar: 30 mm high

struct SimViewTransform {
    int32_t cx = 0, cy = 0; // centre in the view's two model coordinates
    double zoom = kMinSimZoom;
    int width = 1, height = 1; // pixels

    IntPoint to_screen(double a, double b) const;
    // The top view's inverse, rounded.
    IntPoint to_model(double px, double py) const;
    // A length along the view's vertical (top view) or horizontal (side
    // views) axis as pixels.
    int32_t pixels_vertical(double length) const;
    int32_t pixels_horizontal(double length) const;
};

struct SimulationViews {
    SimViewTransform top, xz, yz;
    int32_t hscroll = 0, vscroll = 0; // the top view's scroll bars, 0 .. kSimScrollMax
};

// Fits all three views to the drawing's extents (the side views in Z to the
// safety height and the lowest depth) and recomputes the default box.
void fit_simulation_views(SimulationState& state, SimulationViews& views, const SimulationSource& source);

// The scroll bars of the top view moved to these values.
void scroll_simulation_views(SimulationViews& views, const SimulationSource& source, int32_t hscroll, int32_t vscroll);

enum class ZoomButton { Left, Right, Other };

// A release on the top view after a press: a drag of 10 pixels or more with
// the left button zooms to the rectangle, a click centres and zooms in
// (left) or out (right). True when the view changed and wants a redraw.
bool zoom_simulation_view(SimulationViews& views, IntPoint press, IntPoint release, ZoomButton button);

// The grid's spacing in units: the smallest of 400, 4000, 40000 ... that
// spans at least 30 pixels at the scale.
double simulation_grid_spacing(double zoom);

} // namespace korvida
