// View transform: conversions, scroll bars and the fits.
#include "canvas/view_state.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace korvida {

namespace {

// The fit leaves 40 pixels on each side; a canvas of 80 pixels or less (the
// main window's minimum size prevents it) fits as if one pixel were left.
double fit_span(double pixels)
{
    // The result is a divisor in both fits, so it must stay positive: 1000 pixels give 920, and 60
    // pixels give 1 instead of -20.
    return std::max(pixels - 80.0, 1.0);
}

// Limits before narrowing, so the cast to 16 bits cannot wrap: 40000 steps become 32000.
int16_t limit_scroll(double v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(round_to_int32(v), -kScrollLimit, kScrollLimit));
}

} // namespace

IntPoint ViewState::project(int32_t x, int32_t y, int32_t z) const
{
    switch (view_plane) {
    case 1:
        return {x, z};
    case 2:
        return {y, z};
    default:
        return {x, y};
    }
}

RealPoint ViewState::project(double x, double y, double z) const
{
    switch (view_plane) {
    case 1:
        return {x, z};
    case 2:
        return {y, z};
    default:
        return {x, y};
    }
}

IntPoint ViewState::centre_on_plane() const
{
    return project(view_centre_x, view_centre_y, view_centre_z);
}

IntPoint ViewState::model_to_screen(IntPoint p)
{
    const RealPoint r = model_to_screen_real({static_cast<double>(p.x), static_cast<double>(p.y)});
    return {round_to_int32(r.x), round_to_int32(r.y)};
}

RealPoint ViewState::model_to_screen_real(RealPoint p)
{
    // The negated test also catches a NaN, and it lifts the start value 0.0 before the divisions
    // below.
    if (!(view_scale >= 1.0))
        view_scale = 1.0;
    // Model y grows upwards and pixel y downwards. With view_min_y 0, scale 2 and height 600, y =
    // 100 lands at 550.
    return {(p.x - view_min_x) / view_scale, canvas_height - (p.y - view_min_y) / view_scale};
}

RealPoint ViewState::screen_to_model(RealPoint px) const
{
    // Inverse of model_to_screen_real, but it takes view_scale as it stands: while that is 0.0,
    // every pixel maps to the view minimum.
    return {view_scale * px.x + view_min_x, view_min_y + view_scale * (canvas_height - px.y)};
}

// Measures between two rounded pixels, so the result is never negative and can differ by a pixel
// from n / view_scale, depending on where the view lies.
int32_t ViewState::model_to_screen_length(int32_t n)
{
    const IntPoint a = model_to_screen({0, n});
    const IntPoint b = model_to_screen({0, 0});
    return round_to_int32(std::fabs(static_cast<double>(a.y) - static_cast<double>(b.y)));
}

// The canvas centre shows the view centre moved by the scroll offset; half the canvas is then
// taken off. With centre 0, position 10, factor 3125, width 800 and scale 100, view_min_x is 31250
// - 40000 = -8750. The vertical offset is subtracted because a larger position moves the view
// down, towards smaller model values.
void ViewState::scroll_to_view(double w, double h)
{
    const IntPoint c = centre_on_plane();
    view_min_x = round_to_int32(horizontal_scroll.position * scroll_factor_x + c.x - w / 2.0 * view_scale);
    view_min_y = round_to_int32(c.y - vertical_scroll.position * scroll_factor_y - h / 2.0 * view_scale);
}

// Builds on view_min_x and view_min_y, so scroll_to_view has to run first.
void ViewState::set_view_max(double w, double h)
{
    view_max_x = round_to_int32(w * view_scale + view_min_x);
    view_max_y = round_to_int32(h * view_scale + view_min_y);
}

// Solves scroll_to_view for the position, so 1000000 units right of the centre give 320 steps. The
// factor starts at 0.0 and must have been set by a fit. A target out of range is cut to the limit
// without notice; extents_in_reach tells beforehand.
int16_t ViewState::hscroll_for(double ph) const
{
    return limit_scroll((ph - centre_on_plane().x) / scroll_factor_x);
}

int16_t ViewState::vscroll_for(double pv) const
{
    return limit_scroll((centre_on_plane().y - pv) / scroll_factor_y);
}

void ViewState::set_page_steps(double w, double h, bool raise_to_one)
{
    auto step = [&](double pixels, double factor) {
        // The visible canvas in scroll steps: 800 pixels at scale 100 are 80000 units, or 25.6
        // steps, rounded to 26.
        const double raw = round_half_even(round_half_even(pixels) * view_scale / factor);
        int32_t s = raw > kScrollLimit ? kScrollLimit : round_to_int32(raw);
        if (raise_to_one && s < 1)
            s = 1;
        return s;
    };
    horizontal_scroll.large_change = step(w, scroll_factor_x);
    vertical_scroll.large_change = step(h, scroll_factor_y);
}

// Leaves the view centre alone and reaches the middle of the extents through the scroll positions.
// view_min_x and view_min_y stay as they were until scroll_to_view runs.
void ViewState::fit_extents(double w, double h)
{
    const IntPoint lo = project(extent_min_x, extent_min_y, extent_min_z);
    const IntPoint hi = project(extent_max_x, extent_max_y, extent_max_z);
    // Held as doubles so that the differences below cannot overflow 32 bits.
    const double hmin = lo.x, vmin = lo.y, hmax = hi.x, vmax = hi.y;
    const double ph = round_half_even(hmin + (hmax - hmin) / 2.0);
    const double pv = round_half_even(vmin + (vmax - vmin) / 2.0);
    const double sx = std::fabs(hmax - hmin) / fit_span(w);
    const double sy = std::fabs(vmax - vmin) / fit_span(h);
    // The larger scale lets both axes fit: 920000 x 100000 units on 1000 x 600 pixels give 1000
    // and about 192, so 1000 is taken.
    view_scale = sx > sy ? sx : sy;
    // Has to come before the lift to 1, which would hide the zero.
    if (view_scale == 0.0)
        view_scale = 500.0; // a drawing of one point
    if (!(view_scale >= 1.0))
        view_scale = 1.0;
    scroll_factor_x = scroll_factor_y = kScrollFactor;
    // Needs the new scale and factors; the scroll positions below need the factors too.
    set_page_steps(w, h, true);
    const int16_t hpos = hscroll_for(ph);
    const int16_t vpos = vscroll_for(pv);
    scroll_guard = true;
    vertical_scroll.position = vpos;
    horizontal_scroll.position = hpos;
    // The guard ends up false whatever it was on entry.
    scroll_guard = false;
}

// Unlike fit_extents, this moves the view centre itself onto the extents, so both scroll positions
// become 0, and it sets the view minimum too. A drawing of one point gets scale 1 here, not 500.
void ViewState::init_from_extents(double w, double h)
{
    const IntPoint lo = project(extent_min_x, extent_min_y, extent_min_z);
    const IntPoint hi = project(extent_max_x, extent_max_y, extent_max_z);
    const double sx = std::fabs(static_cast<double>(hi.x) - lo.x) / fit_span(w);
    const double sy = std::fabs(static_cast<double>(hi.y) - lo.y) / fit_span(h);
    centre_on_extents();
    view_scale = sx > sy ? sx : sy;
    if (!(view_scale >= 1.0))
        view_scale = 1.0;
    scroll_factor_x = scroll_factor_y = kScrollFactor;
    scroll_guard = true;
    horizontal_scroll.position = 0;
    vertical_scroll.position = 0;
    scroll_guard = false;
    // Without the raise a page step can be 0: 800 pixels at scale 1 are only 0.256 steps.
    set_page_steps(w, h, false);
    scroll_to_view(w, h);
}

bool ViewState::extents_in_reach() const
{
    const IntPoint lo = project(extent_min_x, extent_min_y, extent_min_z);
    const IntPoint hi = project(extent_max_x, extent_max_y, extent_max_z);
    // Same middle and rounding as in fit_extents, so the answer matches the positions that fit
    // would compute.
    const double ph = round_half_even(lo.x + (static_cast<double>(hi.x) - lo.x) / 2.0);
    const double pv = round_half_even(lo.y + (static_cast<double>(hi.y) - lo.y) / 2.0);
    const IntPoint c = centre_on_plane();
    // Tests the rounded step count before any limiting; 32000 steps of 3125 units reach 100000000
    // units each way.
    const auto reaches = [](double steps) { return std::fabs(round_half_even(steps)) <= kScrollLimit; };
    return reaches((ph - c.x) / kScrollFactor) && reaches((c.y - pv) / kScrollFactor);
}

// Sets all three axes whatever the plane, so the centre still holds after view_plane changes. The
// halving runs in double because b - a may exceed 32 bits.
void ViewState::centre_on_extents()
{
    auto mid = [](int32_t a, int32_t b) {
        return round_to_int32(static_cast<double>(a) + (static_cast<double>(b) - a) / 2.0);
    };
    view_centre_x = mid(extent_min_x, extent_max_x);
    view_centre_y = mid(extent_min_y, extent_max_y);
    view_centre_z = mid(extent_min_z, extent_max_z);
}

} // namespace korvida
