// Drawing the simulation's pictures.
#include "simulation/render/simulation_pictures.h"

#include <algorithm>
#include <cmath>

#include "model/geometry.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Paints the workpiece box, a labelled grid, the cutting trace and the tool's marks on three
// surfaces, reading the run state and the view transforms through references it does not own. The
// marks go on with the exclusive-or pen from the record in marks_, and drawing that same record
// again takes them off. They must therefore be off before other pixels under them change, which is
// why a mover calls hide_tool, then trace, then show_tool. Where a surface is wiped or resized the
// record is just dropped.
constexpr WinRgb kBoxColor = win_rgb(0, 0, 200);
constexpr WinRgb kGridColor = win_rgb(120, 120, 120);
constexpr WinRgb kTraceColor = win_rgb(100, 100, 100);
constexpr WinRgb kToolColor = win_rgb(255, 255, 255);

SurfacePoint at(const IntPoint& p)
{
    return {p.x, p.y};
}

// Width, raster mode and style stay set on a surface between calls, so drawing code returns to
// this state when it is done. The colour is not reset, and each user sets its own.
void plain_pen(CanvasSurface& c)
{
    c.set_width(1);
    c.set_rop(RasterOp::CopyPen);
    c.set_style(PenStyle::Solid);
}

// There are 40000 units to a millimetre: 60000 units become 1.5.
QString millimetres_text(double units, int decimals)
{
    return QString::fromStdString(number_text(round_decimals(units / 40.0 / 1000.0, decimals)));
}

} // namespace

void SimulationPictures::match_sizes()
{
    top.resize(v_.top.width, v_.top.height);
    xz.resize(v_.xz.width, v_.xz.height);
    yz.resize(v_.yz.width, v_.yz.height);
    // Resizing discards the pixels, so the marks are forgotten rather than toggled; a later
    // hide_tool would otherwise draw them onto the empty surface.
    marks_.on = false;
}

int SimulationPictures::trace_width(const SimulationPoint& p) const
{
    return std::clamp(v_.top.pixels_vertical(p.tool_diameter), 1, 255);
}

void SimulationPictures::draw_box()
{
    const SimulationBox& b = s_.workpiece_box;
    auto fill = [](CanvasSurface& c, const SimViewTransform& t, double a0, double b0, double a1, double b1) {
        // Screen y grows downwards, so the box's maximum corner is its upper edge, and adding 1
        // lowers that edge by one pixel.
        IntPoint hi = t.to_screen(a1, b1);
        hi.y += 1;
        c.set_color(kBoxColor);
        c.fill_rect(at(t.to_screen(a0, b0)), at(hi));
    };
    fill(top, v_.top, b.xmin, b.ymin, b.xmax, b.ymax);
    fill(xz, v_.xz, b.xmin, b.zmin, b.xmax, b.zmax);
    fill(yz, v_.yz, b.ymin, b.zmin, b.ymax, b.zmax);
}

void SimulationPictures::clear_views()
{
    for (CanvasSurface* c : {&top, &xz, &yz}) {
        c->clear();
        plain_pen(*c);
    }
    marks_.on = false;
    ended = false;
    draw_box();
}

void SimulationPictures::draw_grid()
{
    const SimViewTransform& t = v_.top;
    const double s = simulation_grid_spacing(t.zoom);
    // At a zoom of 100 units a pixel the spacing is 4000 units, so lines stand 40 pixels apart and
    // the labels step by 0.1 mm.
    const int32_t c = t.pixels_vertical(s);
    // The loops below advance by c, and with a c of 0 they would not end.
    if (c < 1)
        return;
    // The pictures measure 15 twips a pixel; the lines run to 15.15.
    const double wt = t.width * 15 / 15.15;
    const double ht = t.height * 15 / 15.15;
    // The starting lines are the multiples of the spacing at or below the top left corner's model
    // coordinates. From there one loop runs each way per axis. n counts spacings from the starting
    // line, so a label is a distance from that line, not a model coordinate.
    const IntPoint corner = t.to_model(0, 0);
    const IntPoint first =
        t.to_screen(round_half_even(s * floor_to_long(corner.x / s)), round_half_even(s * floor_to_long(corner.y / s)));
    plain_pen(top);
    top.set_color(kGridColor);
    const auto w_end = static_cast<int64_t>(round_half_even(wt));
    const auto h_end = static_cast<int64_t>(round_half_even(ht));
    auto label = [&](int64_t x, int64_t y, int64_t n) {
        top.draw_text(x, y, millimetres_text(static_cast<double>(n) * s, 3), kGridColor);
    };
    int64_t n = 0;
    for (int64_t r = first.y; r <= h_end; r += c, ++n) {
        top.line({0, r}, {static_cast<int64_t>(wt), r});
        label(0, r, n);
    }
    n = 0;
    for (int64_t r = first.y; r >= 0; r -= c, --n) {
        top.line({0, r}, {static_cast<int64_t>(wt), r});
        label(0, r, n);
    }
    n = 0;
    for (int64_t x = first.x; x <= w_end; x += c, ++n) {
        top.line({x, 0}, {x, static_cast<int64_t>(ht)});
        label(x, 0, n);
    }
    n = 0;
    for (int64_t x = first.x; x >= 0; x -= c, --n) {
        top.line({x, 0}, {x, static_cast<int64_t>(ht)});
        label(x, 0, n);
    }
}

void SimulationPictures::redraw()
{
    if (s_.simulation_path.empty())
        return;
    clear_views();
    draw_grid();
    const auto& path = s_.simulation_path;
    // The clamp needs a path with at least one point, which the early return above ensures.
    const int32_t reached = std::clamp(s_.sim_point_index, 0, s_.point_count() - 1);
    IntPoint pen = v_.top.to_screen(path[0].x, path[0].y);
    top.set_color(kTraceColor);
    for (int32_t i = 1; i <= reached; ++i) {
        const SimulationPoint& p = path[static_cast<size_t>(i)];
        const IntPoint next = v_.top.to_screen(p.x, p.y);
        if (p.move_kind == kMoveCut) {
            top.set_width(trace_width(p));
            top.line(at(pen), at(next));
        }
        // The pen follows positioning moves too, so the next cut starts where the tool really came
        // down.
        pen = next;
    }
    // The tool may stand between two points. The unfinished cut is drawn only to the tool's
    // position, with the width of the point it heads for.
    if (reached + 1 < s_.point_count()) {
        const SimulationPoint& p = path[static_cast<size_t>(reached + 1)];
        if (p.move_kind == kMoveCut) {
            top.set_width(trace_width(p));
            top.line(at(pen), at(v_.top.to_screen(s_.sim_tool_x, s_.sim_tool_y)));
        }
    }
    show_tool(s_.sim_tool_x, s_.sim_tool_y, s_.sim_tool_z, s_.heading_point());
}

void SimulationPictures::toggle_marks()
{
    // Works from the remembered marks and not from the run state, which may have moved on since
    // they were drawn.
    const Marks& m = marks_;
    const int w = std::clamp(v_.top.pixels_vertical(m.diameter), 1, 255);
    top.set_rop(RasterOp::XorPen);
    top.set_color(kToolColor);
    top.set_width(w);
    // The pen makes the disc: a tiny circle drawn with a pen as wide as the tool.
    top.circle(at(v_.top.to_screen(m.x, m.y)), 1);
    plain_pen(top);
    auto bar = [&](CanvasSurface& c, const SimViewTransform& t, int32_t along) {
        // Half the width is rounded up: a tool 5 pixels wide gives 3 pixels on either side of the
        // centre.
        const int32_t h = ceil_to_long(t.pixels_horizontal(m.diameter) / 2.0);
        const IntPoint foot = t.to_screen(along, m.z);
        const IntPoint head = t.to_screen(along, static_cast<double>(m.z) + kSimToolBarUnits);
        c.set_rop(RasterOp::XorPen);
        c.set_color(kToolColor);
        c.set_width(1);
        c.fill_rect({static_cast<int64_t>(foot.x) - h, foot.y}, {static_cast<int64_t>(foot.x) + h, head.y});
        plain_pen(c);
    };
    bar(xz, v_.xz, m.x);
    bar(yz, v_.yz, m.y);
}

void SimulationPictures::hide_tool()
{
    if (!marks_.on)
        return;
    toggle_marks();
    marks_.on = false;
}

void SimulationPictures::show_tool(int32_t x, int32_t y, int32_t z, const SimulationPoint& heading)
{
    // Old marks go first, while marks_ still holds their position; the new record must then be in
    // place before toggle_marks reads it.
    hide_tool();
    marks_ = {true, x, y, z, heading.tool_diameter};
    toggle_marks();
}

void SimulationPictures::trace(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const SimulationPoint& to)
{
    plain_pen(top);
    top.set_color(kTraceColor);
    top.set_width(trace_width(to));
    top.line(at(v_.top.to_screen(x0, y0)), at(v_.top.to_screen(x1, y1)));
    plain_pen(top);
}

void SimulationPictures::show_position(int32_t x, int32_t y, int32_t z)
{
    const int32_t v[3] = {x, y, z};
    for (size_t i = 0; i < 3; ++i)
        position_labels[i] = QString::fromStdString(fixed_text(v[i] / 40000.0, 2));
}

} // namespace korvida
