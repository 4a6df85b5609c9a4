// The view transform of the canvas: which plane is shown, at what scale and
// where, the conversions between model units and canvas pixels, the scroll
// bars' mapping onto the model and the fit of the view to the extents.
// Conversions to pixels saturate at the 32-bit range, so a drawing far from
// the view lands beyond the canvas' edge instead of wrapping onto it.
#pragma once

#include <cstdint>

#include "model/records.h"
#include "platform/flags.h"

namespace korvida {

struct RealPoint {
    double x = 0.0;
    double y = 0.0;
};

// A scroll bar as data; the widget binds to it.
struct ScrollBarModel {
    int16_t position = 0;
    int16_t minimum = -32000;
    int16_t maximum = 32000;
    int32_t large_change = 1;
};

inline constexpr int32_t kScrollLimit = 32000;
inline constexpr double kScrollFactor = 200000000.0 / 64000.0; // 3125 units per step
inline constexpr int32_t kExtentStart = 1000000000;

struct ViewState {
    uint8_t view_plane = 0;  // 0 XY, 1 XZ, 2 YZ
    double view_scale = 0.0; // model units per pixel
    int32_t view_min_x = 0;
    int32_t view_min_y = 0;
    int32_t view_max_x = 0;
    int32_t view_max_y = 0;
    float canvas_height = 0.0f; // pixels; the base of the vertical flip
    int32_t canvas_width = 0;   // pixels, as the picture reports it
    int32_t view_centre_x = 0;
    int32_t view_centre_y = 0;
    int32_t view_centre_z = 0;
    double scroll_factor_x = 0.0;
    double scroll_factor_y = 0.0;
    bool scroll_guard = false;
    ScrollBarModel horizontal_scroll;
    ScrollBarModel vertical_scroll;
    int32_t extent_min_x = 0, extent_min_y = 0, extent_min_z = 0;
    int32_t extent_max_x = 0, extent_max_y = 0, extent_max_z = 0;

    // New: plane XY; the scale, centre and scroll factors stay until the fit.
    void reset_new() { view_plane = 0; }

    // A model point's coordinates on the canvas' horizontal and vertical axes.
    IntPoint project(int32_t x, int32_t y, int32_t z) const;
    IntPoint project(const PathVector& v) const { return project(v.x, v.y, v.z); }
    RealPoint project(double x, double y, double z) const;
    // The view centre on the plane's axes.
    IntPoint centre_on_plane() const;

    // Model (h, v) to canvas pixel, halves to even, saturated. Raises a scale
    // below 1 to 1 and keeps it.
    IntPoint model_to_screen(IntPoint p);
    RealPoint model_to_screen_real(RealPoint p);
    RealPoint screen_to_model(RealPoint px) const;
    int32_t model_to_screen_length(int32_t n);

    // view_min_x / view_min_y from the scroll bars for a canvas of w x h pixels.
    void scroll_to_view(double w, double h);
    // view_max_x / view_max_y as the redraw sets them.
    void set_view_max(double w, double h);
    // Scroll positions that centre (ph, pv), limited to the bars' range.
    int16_t hscroll_for(double ph) const;
    int16_t vscroll_for(double pv) const;
    // Page steps for a canvas of w x h pixels, at most 32000 (and at least 1
    // when raise_to_one).
    void set_page_steps(double w, double h, bool raise_to_one);

    // The fits without their redraw: zoom_to_fit without computing the
    // extents again (they are already computed) and init_view_from_extents.
    void fit_extents(double w, double h);
    void init_from_extents(double w, double h);
    // Whether the scroll bars can bring the extents' centre to the canvas
    // centre: they reach 2.5 m on each side of the view centre only.
    bool extents_in_reach() const;
    // The view centre onto the middle of the extents, on all three axes.
    void centre_on_extents();
};

} // namespace korvida
