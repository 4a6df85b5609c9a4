// The two background layers: the millimetre grid with its rulers, anchored at
// the zero point, and the outline of the machine's work area.
#include <cmath>

#include "canvas/render/canvas_renderer.h"
#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

using namespace canvas_colors;

namespace {

// A walk never takes more steps than this, whatever the factors.
constexpr int kMaxGridSteps = 1000000;

// The wider type leaves room for adding tick and label offsets to an extreme 32-bit coordinate
// without overflow.
int64_t pixel_coord(double v)
{
    return round_to_int32(v);
}

// The smallest power-of-ten step of 0.04 / k model units that is at least
// three pixels wide; 0 when no such step exists (a factor that is not a
// positive number, or a scale that is not finite).
double grid_pitch(double k, double view_scale)
{
    // Written as a negated comparison so that NaN is refused as well as zero and negative values.
    if (!(k > 0.0) || !std::isfinite(k) || !(view_scale > 0.0) || !std::isfinite(view_scale))
        return 0.0;
    // With k 1 and view_scale 100 the step grows from 0.04 to 400, which is 4 pixels; 40 would be
    // under one pixel.
    double p = 0.04 / k;
    for (int i = 0; i < 400 && p / view_scale < 3.0; ++i)
        p *= 10.0;
    // Multiplying can run up to infinity, which passes the width test, so the result must also be
    // finite.
    return p / view_scale >= 3.0 && std::isfinite(p) ? p : 0.0;
}

} // namespace

void CanvasRenderer::draw_machine_area()
{
    if (!cv.view_button("maschinenbereich"))
        return;
    const MachineInputs& m = cv.env.machine;
    ViewState& view = cv.view;
    // Picks the model axes shown across and up the screen: plane 0 gives axes 0 and 1, plane 2
    // gives 1 and 2, any other value 0 and 2.
    const int ha = view.view_plane == 2 ? 1 : 0;
    const int va = view.view_plane == 0 ? 1 : 2;
    auto model = [&](int a, int end) {
        const auto i = static_cast<size_t>(a);
        // The area's ends are in machine steps and the drawing offset is not, so only the area is
        // divided by steps_per_unit. With 80 steps per unit, both factors 1 and an offset of 500,
        // an end at 8000 becomes 100 + 500 = 600.
        return round_to_int32(m.machine_area[i][static_cast<size_t>(end)] / m.steps_per_unit[i] / m.axis_scale[i] /
                                  m.file_unit_factor +
                              m.drawing_offset[i] / m.axis_scale[i] / m.file_unit_factor);
    };
    const IntPoint a = view.model_to_screen({model(ha, 0), model(va, 0)});
    const IntPoint b = view.model_to_screen({model(ha, 1), model(va, 1)});
    surface.set_rop(RasterOp::CopyPen);
    surface.set_width(2);
    surface.set_color(win_rgb(50, 50, 50));
    surface.line({a.x, a.y}, {b.x, a.y});
    surface.line({a.x, b.y}, {b.x, b.y});
    surface.line({a.x, a.y}, {a.x, b.y});
    surface.line({b.x, a.y}, {b.x, b.y});
}

// Pass 0 draws the two lines through the zero point, pass 1 a full line at each tenth step, and
// any other pass the ruler ticks with their numbers along the bottom and left edges. The ticks and
// zeros at the origin are drawn in every pass but 0.
void CanvasRenderer::draw_grid(int16_t pass)
{
    if (!cv.view_button("raster"))
        return;
    surface.set_rop(RasterOp::CopyPen);
    surface.set_width(1);
    ViewState& view = cv.view;
    const MachineInputs& m = cv.env.machine;
    const int64_t W = surface.width();
    const int64_t H = surface.height();
    const int ha = view.view_plane == 2 ? 1 : 0;
    const int va = view.view_plane == 0 ? 1 : 2;
    const double gh = m.zero_point[static_cast<size_t>(ha)];
    const double gv = m.zero_point[static_cast<size_t>(va)];
    const double kh = m.file_unit_factor * m.axis_scale[static_cast<size_t>(ha)];
    const double kv = m.file_unit_factor * m.axis_scale[static_cast<size_t>(va)];
    const RealPoint o = view.model_to_screen_real({gh, gv});
    const int64_t ox = pixel_coord(o.x), oy = pixel_coord(o.y);

    if (pass == 0) {
        surface.set_color(win_rgb(120, 120, 120));
        surface.line({ox, H}, {ox, 0});
        surface.line({0, oy}, {W, oy});
        return;
    }
    surface.set_color(kBlackRgb);
    surface.line({ox, H}, {ox, H - 15});
    surface.draw_text(ox + 2, H - 30, QStringLiteral("0"), kBlackRgb);
    surface.line({0, oy}, {10, oy});
    surface.draw_text(15, oy + 1, QStringLiteral("0"), kBlackRgb);

    const double L = round_to_int32(view.screen_to_model({0.0, 0.0}).x);
    const double R = round_to_int32(view.screen_to_model({static_cast<double>(W), 0.0}).x);
    const double T = round_to_int32(view.screen_to_model({0.0, 0.0}).y);
    // Screen rows count downwards, so the bottom row gives the lower model bound and the top row
    // the upper one.
    const double Bv = round_to_int32(view.screen_to_model({0.0, static_cast<double>(H)}).y);
    const double ph = grid_pitch(kh, view.view_scale);
    const double pv = grid_pitch(kv, view.view_scale);

    auto label = [](double value, double origin, double k) {
        // Multiplying by k undoes the division by k in grid_pitch, so the numbers stay round
        // whatever the axis scale is.
        return number_qtext(round_decimals((value - origin) * k / kModelUnitsPerMm, 3));
    };
    // The counter is shared with the walk: the tenth mark sets it to 0 and the walk's increment
    // makes it 1 for the next step, so tens stay ten steps apart. In the ruler pass a fifth step
    // gets a middle tick and a tenth a long one with its number.
    auto mark_h = [&](double x, int& c) {
        const int64_t px = pixel_coord(view.model_to_screen_real({x, gv}).x);
        surface.set_color(pass == 1 ? win_rgb(170, 170, 170) : kBlackRgb);
        if (pass == 1) {
            if (c == 10) {
                surface.line({px, H}, {px, 0});
                c = 0;
            }
            return;
        }
        if (c == 5) {
            surface.line({px, H}, {px, H - 11});
        } else if (c == 10) {
            surface.line({px, H}, {px, H - 15});
            const QString t = label(x, gh, kh);
            surface.draw_text(px - CanvasSurface::text_width(t) / 2, H - 30, t, kBlackRgb);
            c = 0;
        } else {
            surface.line({px, H}, {px, H - 8});
        }
    };
    auto mark_v = [&](double y, int& c) {
        const int64_t py = pixel_coord(view.model_to_screen_real({gh, y}).y);
        surface.set_color(pass == 1 ? win_rgb(170, 170, 170) : kBlackRgb);
        if (pass == 1) {
            if (c == 10) {
                surface.line({0, py}, {W, py});
                c = 0;
            }
            return;
        }
        if (c == 5) {
            surface.line({0, py}, {6, py});
        } else if (c == 10) {
            surface.line({0, py}, {10, py});
            const QString t = label(y, gv, kv);
            surface.draw_text(15, py - CanvasSurface::text_height() / 2, t, kBlackRgb);
            c = 0;
        } else {
            surface.line({0, py}, {3, py});
        }
    };
    // Each axis is walked both ways from the origin; a walk facing a visible
    // range far from the origin starts just outside it.
    auto walk = [&](double origin, double pitch, double k, double low, double high, auto&& mark) {
        // A pitch of 0 means grid_pitch found no usable step; walking with it would never leave
        // the origin and would spend the whole step limit.
        if (pitch <= 0.0)
            return;
        // Start points are moved in whole blocks of S. With k 1 a block is 40 steps, a multiple of
        // ten, so counting from 0 there keeps the tens in place. For origin 0, pitch 400 and low
        // 100000, S is 16000, 5.25 rounds to 5 and the walk starts at 80000.
        const double S = 40.0 * pitch / k;
        double x = origin;
        if (origin < low)
            x = origin + round_half_even((low - origin) / S - 1.0) * S;
        // The step limit also ends a walk whose pitch is too small to change x at its magnitude.
        // When the origin lies above high this loop does nothing and the downward one covers the
        // range.
        for (int c = 0, n = 0; x < high && n < kMaxGridSteps; x += pitch, ++c, ++n)
            mark(x, c);
        x = origin;
        if (origin > high)
            x = origin + round_half_even((high - origin) / S + 1.0) * S;
        for (int c = 0, n = 0; x > low && n < kMaxGridSteps; x -= pitch, ++c, ++n)
            mark(x, c);
    };
    walk(gh, ph, kh, L, R, mark_h);
    walk(gv, pv, kv, Bv, T, mark_v);
}

} // namespace korvida
