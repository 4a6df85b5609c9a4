// Drawing one object: its path in the colour of its tool or its state, the
// fade that shows the milling direction, drill crosses, lead arcs, milling
// paths and the start mark; or all of it in the background colour to erase it.
#include <algorithm>
#include <cmath>

#include "canvas/render/canvas_renderer.h"
#include "canvas/render/path_pixels.h"
#include "canvas/tools/tool_stages.h"
#include "platform/numeric.h"

namespace korvida {

using namespace canvas_colors;

namespace {

// The colour fade along a path: pale at the start, the object's colour after
// a third of its segments (a lead-in arc: over its whole length).
struct Fade {
    // The channels are doubles so that small steps add up without rounding loss; color() rounds
    // only on reading.
    double R = 255, G = 255, B = 255;
    double dR = 0, dG = 0, dB = 0;

    // A selected object fades from (255, 100, 100) to yellow, so its green has to rise: dG comes
    // out negative, and step() subtracts it.
    Fade(WinRgb base, bool selected, double steps, bool short_arc)
    {
        const ColorBytes c = selected ? ColorBytes {255, 255, 0} : split_color(base);
        if (selected) {
            G = 100;
            B = 100;
        }
        if (short_arc) {
            dR = c.red;
            dG = c.green;
            dB = c.blue;
        } else if (steps != 0.0) {
            // With `steps` 0 the increments stay 0, which avoids a division by zero. A path of two
            // vectors has no segment to fade and ends up here.
            dR = (255.0 - c.red) / steps;
            dG = (G - c.green) / steps;
            dB = (B - c.blue) / steps;
        }
    }
    WinRgb color() const
    {
        // The upper limit matters for the rising green of a selected object. With 10/3 steps dG is
        // -46.5, and the fourth step takes green from 239.5 to 286, which is cut to 255.
        auto ch = [](double v) { return std::min(round_to_int32(v), 255); };
        return win_rgb(ch(R), ch(G), ch(B));
    }
    void step()
    {
        R = std::max(R - dR, 0.0);
        G = std::max(G - dG, 0.0);
        B = std::max(B - dB, 0.0);
    }
};

// Cross half-size: 1 mm on the canvas, never less than 2 pixels.
int64_t drill_cross_size(double view_scale)
{
    // The divisor is held at 20000 once the scale is larger. A scale of 10000 gives 40000 / 10000
    // = 4 pixels, a scale of 50000 gives 40000 / 20000 = 2.
    const double q = 20000.0 / view_scale >= 1.0 ? view_scale : 20000.0;
    return round_to_int32(2.0 * 20000.0 / q);
}

} // namespace

// Besides converting, it remembers the pixel in last_converted_. draw_object erases the start
// circle at that place, so the order of conversions matters: an added call after the start mark
// would move the erased spot.
IntPoint CanvasRenderer::pixel_of(const PathVector& v)
{
    last_converted_ = cv.view.model_to_screen(cv.view.project(v));
    return last_converted_;
}

void CanvasRenderer::cross(IntPoint p, int64_t s)
{
    surface.line({p.x - s, p.y - s}, {p.x + s, p.y + s});
    surface.line({p.x - s, p.y + s}, {p.x + s, p.y - s});
}

// Sends the points in runs of up to 101, each beginning on the last point of the run before so
// that the line has no gap. For n = 250 the runs are 0-100, 100-200 and 200-249. When n is a
// multiple of 100 the last run is empty, and one point more makes it a single point, so
// surface.polyline must accept both.
void CanvasRenderer::draw_polyline_runs(size_t n)
{
    for (size_t off = 0; off <= n; off += 100) {
        const size_t len = n - off > 100 ? 101 : n - off;
        surface.polyline(std::span<const SurfacePoint>(polyline_points_.data() + off, len));
    }
}

// Draws the path first, then the lead arcs, the milling paths and the start mark, each step using
// the pen width the one before has restored. `r` is changed for the caller too: an erase clears
// show_direction.
void CanvasRenderer::draw_object(int32_t slot, DrawOptions& r)
{
    const DrawingModel& d = cv.env.drawing;
    if (d.last_object_index < 0 || slot == -1)
        return;
    const DrawObject* op = cv.object(slot);
    if (!op)
        return;
    const DrawObject& o = *op;
    const EditMode mode = cv.env.editor.edit_mode;
    if (stage_has(mode, StageFact::FramePreviewDrawsSelected) && o.selected.is_set() && !r.erase)
        return; // the transform's drag preview shows it
    // The segment loop below paints only drill crosses when erasing. Without this, a path drawn
    // with the fade would never reach the polyline branch that paints it over.
    if (r.erase)
        r.show_direction = false;

    ViewState& view = cv.view;
    // The object's box is compared with the view in projected model units, before its vectors are
    // read. A box that only touches the view's edge is still drawn. Arcs and milling paths are not
    // tested separately, so they are skipped along with the object.
    const IntPoint lo = view.project(o.min_x, o.min_y, o.min_z);
    const IntPoint hi = view.project(o.max_x, o.max_y, o.max_z);
    if (hi.x < view.view_min_x || hi.y < view.view_min_y || view.view_max_x < lo.x || view.view_max_y < lo.y)
        return;

    cv.read_object_vectors(o, vectors_);
    const auto count = static_cast<int32_t>(vectors_.size());
    if (count < 2)
        return; // no points (or a broken chain): nothing to draw
    surface.set_width(cv.line_width(o, true));

    const bool selected = r.selected;
    const bool layer = cv.layer_on(o.tool);
    const bool drill = r.kind == KIND_DRILL;
    const WinRgb tool_colour = cv.env.layers.color_of(o.tool);
    const int64_t s = drill_cross_size(view.view_scale);
    // Vector 0 is not drawn; the path runs from vector 1 and has count - 2 segments, a third of
    // which carry the fade.
    Fade fade(tool_colour, selected, (count - 2) / 3.0, false);

    const IntPoint p1 = pixel_of(vectors_[1]);
    surface.move_to(p1.x, p1.y);
    IntPoint last = p1;

    // Drill objects take this branch in every state, since they need a cross per point. Other
    // objects need it only for the fade, where each segment has its own colour; otherwise one
    // polyline is enough.
    const bool segment_mode = drill || (layer && r.show_direction && !r.show_lead_in && !r.inactive);
    if (segment_mode) {
        for (int32_t i = 2; i <= count - 1; ++i) {
            const IntPoint p = pixel_of(vectors_[static_cast<size_t>(i)]);
            if (r.erase) {
                surface.set_rop(RasterOp::CopyPen);
                if (drill) {
                    surface.set_color(kBackground);
                    cross(p, s);
                }
            } else if (r.inactive) {
                surface.set_rop(RasterOp::CopyPen);
                if (drill) {
                    // The dotted pen is set to width 1 here, so the object's width is saved and
                    // put back for the crosses and arcs that follow.
                    const int w0 = surface.width_of_pen();
                    surface.set_style(PenStyle::Dotted);
                    surface.set_width(1);
                    surface.set_color(selected ? kYellow : kDarkGrey);
                    cross(p, s);
                    surface.set_style(PenStyle::Solid);
                    surface.set_width(w0);
                }
            } else if (layer) {
                surface.set_rop(RasterOp::CopyPen);
                if (!r.rapid) {
                    if (drill) {
                        surface.set_color(selected ? kYellow : tool_colour);
                        cross(p, s);
                    } else if (!(p == last)) {
                        // Only a point on a new pixel draws a segment and moves `last`; the fade
                        // below advances for skipped points as well.
                        surface.set_color(fade.color());
                        surface.line_to(p.x, p.y);
                        last = p;
                    }
                }
            } else {
                // MaskPen combines pen and canvas by AND, so the grey of a layer that is off
                // cannot lighten what is already drawn there.
                surface.set_rop(RasterOp::MaskPen);
                if (drill) {
                    surface.set_color(kLightGrey);
                    cross(p, s);
                }
            }
            // The step follows the drawing, so the first segment has the palest colour. With count
            // = 11 the limit is 3: the fade steps at i = 2, 3 and 4, and the segment to i = 5 is
            // the first in the full colour.
            if ((count - 2) / 3.0 > i - 2)
                fade.step();
        }
    } else {
        // The path's pixels as model_to_screen gives them, worked out in one
        // pass; a point on the pixel of the one before adds nothing. (The
        // first point's conversion above has raised a scale below 1.)
        polyline_points_.resize(static_cast<size_t>(count));
        const PathPixels px =
            path_pixels(view, std::span<const PathVector>(vectors_).subspan(1), polyline_points_.data());
        polyline_points_.resize(px.count);
        // path_pixels does not go through pixel_of, so the last pixel is recorded by hand. px.last
        // is right even when the last point was left out as a repeat.
        last_converted_ = {static_cast<int32_t>(px.last.x), static_cast<int32_t>(px.last.y)};
        const int w0 = surface.width_of_pen();
        surface.set_rop(RasterOp::CopyPen);
        auto dotted = [&] {
            surface.set_style(PenStyle::Dotted);
            surface.set_width(1);
        };
        // The order of the tests is the priority of the states: erasing beats inactive, inactive
        // beats a layer that is off, and only then do rapid, selected and marked count. Erasing
        // keeps the width from cv.line_width.
        if (r.erase) {
            surface.set_color(kBackground);
        } else if (r.inactive) {
            dotted();
            surface.set_color(selected ? kYellow : kDarkGrey);
        } else if (!layer) {
            surface.set_color(kMidGrey);
        } else if (r.rapid) {
            dotted();
            surface.set_color(selected ? kYellow : kMagenta);
        } else if (!selected) {
            surface.set_color(r.marked ? kWhite : tool_colour);
        } else {
            surface.set_color(r.marked ? kLightYellow : kYellow);
        }
        draw_polyline_runs(polyline_points_.size());
        // draw_object_arcs reads the pen's width as the one to return to, so the dotted width of 1
        // must not leak into it.
        surface.set_width(w0);
        surface.set_style(PenStyle::Solid);
        surface.set_color(kBlackRgb);
    }

    // The arcs have to come before the milling paths: `o` refers to a record that the compensation
    // hook may move, and must not be used after that call.
    draw_object_arcs(o, r);
    if (r.show_paths)
        draw_milling_paths(slot, r);
    // The compensation hook may have changed the table: read the record anew.
    const DrawObject* again = cv.object(slot);
    if (!again)
        return;
    if (r.show_start && cv.view_button("startpunkte"))
        draw_start_mark(*again, r.show_lead_in);
    // When a start mark was drawn, its pixel was the last one converted, so this circle of the
    // same radius covers it. Without one, the circle lies on the last point converted for the
    // path, an arc or a milling path.
    if (r.erase) {
        surface.set_rop(RasterOp::CopyPen);
        surface.set_color(kBackground);
        surface.circle({last_converted_.x, last_converted_.y}, 3);
    }
}

// Draws the lead-in and lead-out arcs line by line. Both are read into arc_, which the milling
// paths and the start mark also reuse, so its contents last only until the next read.
void CanvasRenderer::draw_object_arcs(const DrawObject& o, const DrawOptions& r)
{
    const bool selected = r.selected;
    const bool layer = cv.layer_on(o.tool);
    const WinRgb tool_colour = cv.env.layers.color_of(o.tool);
    // One pen per line of an arc, by the object's state.
    auto arc_pen = [&](WinRgb normal) {
        // The width is taken before the state changes it and handed back to the caller, which
        // passes it to line_and_restore after the line.
        const int w0 = surface.width_of_pen();
        surface.set_style(PenStyle::Solid);
        if (r.erase) {
            surface.set_rop(RasterOp::CopyPen);
            surface.set_color(kBackground);
        } else if (r.inactive) {
            surface.set_rop(RasterOp::CopyPen);
            surface.set_style(PenStyle::Dotted);
            surface.set_width(1);
            surface.set_color(selected ? kYellow : kDarkGrey);
        } else if (layer) {
            surface.set_rop(RasterOp::CopyPen);
            if (r.rapid) {
                surface.set_style(PenStyle::Dotted);
                surface.set_width(1);
                surface.set_color(selected ? kYellow : kMagenta);
            } else {
                surface.set_color(normal);
            }
        } else {
            surface.set_rop(RasterOp::MaskPen);
            surface.set_color(kLightGrey);
        }
        return w0;
    };
    auto line_and_restore = [&](IntPoint p, int w0) {
        surface.line_to(p.x, p.y);
        surface.set_style(PenStyle::Solid);
        surface.set_width(w0);
    };

    // Only a raw value of exactly 255 counts as on; another non-zero value does not.
    if (r.show_lead_in && o.lead_in_on.raw == 255) {
        cv.read_points(o.lead_in_chain, o.lead_in_count, arc_);
        const auto k = static_cast<int32_t>(arc_.size());
        Fade fade(tool_colour, selected, k - 2, k < 3);
        if (k > 0) {
            // The pen starts on the second point when there is one, so the first pass draws back
            // to point 0 and the next pass goes forward over the same segment. A single point
            // starts on itself.
            const IntPoint start = pixel_of(arc_[static_cast<size_t>(k > 1 ? 1 : 0)]);
            surface.move_to(start.x, start.y);
        }
        for (int32_t i = 0; i < k; ++i) {
            const WinRgb plain = selected ? kYellow : tool_colour;
            const int w0 = arc_pen(r.show_direction ? fade.color() : plain);
            line_and_restore(pixel_of(arc_[static_cast<size_t>(i)]), w0);
            if (i - 1 < k - 2)
                fade.step();
        }
    }
    if (r.show_lead_out && o.lead_out_on.raw == 255) {
        cv.read_points(o.lead_out_chain, o.lead_out_count, arc_);
        if (!arc_.empty()) {
            const IntPoint start = pixel_of(arc_[0]);
            surface.move_to(start.x, start.y);
        }
        for (const PathVector& v : arc_) {
            const int w0 = arc_pen(selected ? kYellow : tool_colour);
            line_and_restore(pixel_of(v), w0);
        }
    }
}

// Draws the object's compensated contours, computing them first through the links hook when they
// are not valid. Without that hook it draws whatever offsets the record already holds.
void CanvasRenderer::draw_milling_paths(int32_t slot, const DrawOptions& r)
{
    const DrawObject* o = cv.object(slot);
    if (o && !o->offsets_valid.is_set() && cv.env.hooks.links) {
        cv.env.hooks.links->compute_radius_compensation(slot);
        // The hook may have changed the object table, so the old pointer is replaced before it is
        // used again.
        o = cv.object(slot);
    }
    if (!o || o->offset_count <= 0)
        return;
    const bool selected = r.selected;
    const bool layer = cv.layer_on(o->tool);
    std::vector<PathVector> directory;
    // The offset chain is a directory: each cell read as a point is really an entry naming a
    // contour's chain and point count. It needs its own vector because arc_ is overwritten by each
    // contour in the loop.
    cv.read_points(o->offset_chain, o->offset_count, directory);
    for (size_t j = 0; j < directory.size(); ++j) {
        const CompensatedContourEntry e = CompensatedContourEntry::from_cell(directory[j]);
        cv.read_points(e.contour_chain, e.point_count, arc_);
        if (arc_.empty())
            continue;
        const IntPoint start = pixel_of(arc_[0]);
        surface.move_to(start.x, start.y);
        for (size_t i = 1; i < arc_.size(); ++i) {
            const int w0 = surface.width_of_pen();
            surface.set_rop(RasterOp::CopyPen);
            if (r.erase) {
                surface.set_color(kBackground);
            } else if (r.inactive) {
                surface.set_style(PenStyle::Dotted);
                surface.set_width(1);
                surface.set_color(selected ? kYellow : kDarkGrey);
            } else if (layer) {
                if (r.rapid) {
                    surface.set_style(PenStyle::Dotted);
                    surface.set_width(1);
                    surface.set_color(selected ? kYellow : kMagenta);
                } else if (selected) {
                    surface.set_color(kYellow);
                } else {
                    // `j` counts empty contours as well, so contour_index refers to the position
                    // in the directory. An index outside it leaves the contours black.
                    surface.set_color(static_cast<int32_t>(j) == r.contour_index ? kRedRgb : kBlackRgb);
                }
            } else {
                surface.set_rop(RasterOp::MaskPen);
                surface.set_color(kLightGrey);
            }
            const IntPoint p = pixel_of(arc_[i]);
            surface.line_to(p.x, p.y);
            surface.set_style(PenStyle::Solid);
            surface.set_width(w0);
        }
    }
}

void CanvasRenderer::draw_start_mark(const DrawObject& o, bool with_lead_in)
{
    surface.set_rop(RasterOp::CopyPen);
    // The mark sits on the object's first vector unless the lead-in is wanted, switched on and has
    // points; then it moves to the arc's beginning.
    PathVector s = o.first_vector;
    if (with_lead_in && o.lead_in_on.raw == 255) {
        cv.read_points(o.lead_in_chain, o.lead_in_count, arc_);
        if (!arc_.empty())
            s = arc_[0];
    }
    const IntPoint p = pixel_of(s);
    if (cv.layer_on(o.tool)) {
        surface.set_color(kRedRgb);
    } else {
        surface.set_rop(RasterOp::MaskPen);
        surface.set_color(kLightGrey);
    }
    surface.circle({p.x, p.y}, 3);
}

} // namespace korvida
