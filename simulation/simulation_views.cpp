// The simulation views' transforms, fit and zoom.
#include "simulation/simulation_views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

// Maps model units to picture pixels and back, and sets the centre and zoom of the three views.
// Zoom is in units per pixel, so a larger value shows more of the model, and screen y runs against
// model y. A fit sets all three views from the extents and their pixel sizes, which must be known
// by then, while scrolling and mouse zoom change the top view alone. Pixels are rounded up here:
// at zoom 100, width 200 and centre 0, model 1000 falls on pixel 110.
IntPoint SimViewTransform::to_screen(double a, double b) const
{
    return {ceil_to_long((a - cx) / zoom + width / 2.0), ceil_to_long(height - ((b - cy) / zoom + height / 2.0))};
}

// The inverse mapping, rounded to whole units: pixel 110 of a view 200 wide at zoom 100 and centre
// 0 is 1000 again. Positions between pixels do not survive the round trip.
IntPoint SimViewTransform::to_model(double px, double py) const
{
    return {round_to_int32((px - width / 2.0) * zoom + cx), round_to_int32(cy - (py - height / 2.0) * zoom)};
}

int32_t SimViewTransform::pixels_vertical(double length) const
{
    // Both ends are rounded separately, so the result can differ by a pixel with the view's
    // centre: 150 units at zoom 100 measure 1 or 2.
    return std::abs(to_screen(0, length).y - to_screen(0, 0).y);
}

int32_t SimViewTransform::pixels_horizontal(double length) const
{
    return std::abs(to_screen(length, 0).x - to_screen(0, 0).x);
}

namespace {

// Units per pixel that fit both spans with 40 pixels to spare on each side;
// a picture too small for the margin counts as one pixel wide.
double fit_zoom(double span_h, double span_v, const SimViewTransform& t)
{
    // The larger ratio wins, so both spans fit: 92000 units across 1000 pixels need 92000 / 920 =
    // 100. Two spans of 0 end at the lower limit below.
    const double z =
        std::max(std::fabs(span_h) / std::max(t.width - 80, 1), std::fabs(span_v) / std::max(t.height - 80, 1));
    return std::max(z, kMinSimZoom);
}

int32_t middle(int32_t lo, int32_t hi)
{
    return round_to_int32((static_cast<double>(hi) - lo) / 2.0 + lo);
}

} // namespace

void scroll_simulation_views(SimulationViews& v, const SimulationSource& s, int32_t hscroll, int32_t vscroll)
{
    // Only a changed bar moves the centre, so a centre set by mouse zoom survives a call that
    // repeats the old bar values.
    if (hscroll != v.hscroll) {
        v.hscroll = hscroll;
        v.top.cx = round_to_int32(static_cast<double>(hscroll) / kSimScrollMax *
                                      std::fabs(static_cast<double>(s.extent_max_x) - s.extent_min_x) +
                                  s.extent_min_x);
    }
    if (vscroll != v.vscroll) {
        v.vscroll = vscroll;
        // The vertical bar is reversed: 0 shows the largest y and kSimScrollMax the smallest.
        v.top.cy = round_to_int32(static_cast<double>(kSimScrollMax - vscroll) / kSimScrollMax *
                                      std::fabs(static_cast<double>(s.extent_max_y) - s.extent_min_y) +
                                  s.extent_min_y);
    }
}

void fit_simulation_views(SimulationState& state, SimulationViews& v, const SimulationSource& s)
{
    state.lowest_z = simulation_lowest_z(s);
    state.default_workpiece_box = default_workpiece_box(s);
    const double span_x = static_cast<double>(s.extent_max_x) - s.extent_min_x;
    const double span_y = static_cast<double>(s.extent_max_y) - s.extent_min_y;
    const double safe = s.machine.safety_height;
    // Not negative, since the search for the lowest Z starts at the safety height.
    const double span_z = safe - state.lowest_z;
    const int32_t middle_z = round_to_int32(safe + (state.lowest_z - safe) / 2.0);

    v.top.zoom = fit_zoom(span_x, span_y, v.top);
    v.top.cx = middle(s.extent_min_x, s.extent_max_x);
    v.top.cy = middle(s.extent_min_y, s.extent_max_y);
    // Setting the bars to their middle moves the centre when they stood
    // elsewhere, as a bar's change does.
    scroll_simulation_views(v, s, 16384, 16384);

    v.xz.zoom = fit_zoom(span_x, span_z, v.xz);
    v.xz.cx = middle(s.extent_min_x, s.extent_max_x);
    v.xz.cy = middle_z;
    v.yz.zoom = fit_zoom(span_y, span_z, v.yz);
    v.yz.cx = middle(s.extent_min_y, s.extent_max_y);
    v.yz.cy = middle_z;
}

bool zoom_simulation_view(SimulationViews& v, IntPoint press, IntPoint release, ZoomButton button)
{
    SimViewTransform& t = v.top;
    // A movement of 10 pixels on either axis makes a drag; anything shorter is a click.
    const bool drag = std::abs(release.x - press.x) >= 10 || std::abs(release.y - press.y) >= 10;
    if (drag) {
        if (button != ZoomButton::Left)
            return false;
        // Both corners are converted before zoom or centre change, since to_model uses them. The
        // corners may come in any order, as fit_zoom ignores the sign of a span.
        const IntPoint a = t.to_model(press.x, press.y);
        const IntPoint b = t.to_model(release.x, release.y);
        t.zoom = fit_zoom(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y, t);
        t.cx = round_to_int32((static_cast<double>(a.x) - b.x) / 2.0 + b.x);
        t.cy = round_to_int32((static_cast<double>(a.y) - b.y) / 2.0 + b.y);
        return true;
    }
    // The clicked spot becomes the centre, and it must be found with the old zoom, before the
    // steps below alter it.
    const IntPoint c = t.to_model(release.x, release.y);
    t.cx = c.x;
    t.cy = c.y;
    if (button == ZoomButton::Left)
        t.zoom = std::max(t.zoom / 1.3, kMinSimZoom);
    else if (button == ZoomButton::Right)
        t.zoom = std::min(t.zoom * 1.3, kMaxSimZoom);
    return button != ZoomButton::Other;
}

double simulation_grid_spacing(double zoom)
{
    // Tries spacings of 400, 4000, 40000 units and so on until one covers at least 30 pixels. At
    // zoom 100, 400 units are 4 pixels and 4000 are 40, so 4000 is returned.
    double a = 40000;
    while (a / (zoom * 100) < 30)
        a *= 10;
    return a / 100;
}

} // namespace korvida
