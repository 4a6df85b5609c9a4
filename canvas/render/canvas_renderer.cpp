// The full redraw of the canvas and the fits of the view that end in one.
#include "canvas/render/canvas_renderer.h"

#include "canvas/tools/tool_stages.h"
#include "construct/shape.h"
#include "platform/numeric.h"

namespace korvida {

using namespace canvas_colors;

// Paints the whole canvas from the view state and the drawing, and fits the view before such a
// repaint. A redraw goes from the back to the front: grid and machine area, unselected objects,
// selected ones, then preview, snap marker, reference marks and tool marker; the snap points are
// rebuilt last. The fit functions change the view first and then call the redraw, while resizing
// only passes the new size on. Redraws can be held, in which case a request is just noted until
// release_redraws reports it due.
void CanvasRenderer::resize(int width, int height)
{
    surface.resize(width, height);
    cv.view.canvas_width = surface.width();
    cv.view.canvas_height = static_cast<float>(surface.height());
}

void CanvasRenderer::redraw_canvas(bool skip_preview)
{
    if (!cv.document_open())
        return;
    if (redraw_holds_ > 0) {
        // However many requests come in during a hold, one redraw is owed. The skip_preview of a
        // held request is not kept.
        redraw_owed_ = true;
        return;
    }
    // The hooks called below may ask for a redraw themselves. Such a nested call paints nothing
    // and goes straight on to the snap points.
    if (!redraw_busy_) {
        ++full_redraws;
        redraw_busy_ = true;
        redraw_running = true;
        // The trace start, the zero point and the reference points below are read from these
        // values, so they are fetched first.
        cv.refresh_machine_inputs();
        ViewState& view = cv.view;
        EditorState& ed = cv.env.editor;
        const DrawingModel& d = cv.env.drawing;
        const double w = surface.width();
        const double h = surface.height();
        view.canvas_width = surface.width();
        // The scroll position must be settled before anything is drawn, since model points turn
        // into pixels through the view.
        view.scroll_to_view(w, h);
        draw_tool_marker(0);
        // The trace is read from its beginning again, as the cleared canvas no longer shows any of
        // it.
        cv.env.trace.trace_read_index = 0;
        cv.env.trace.trace_position = cv.env.machine.trace_start_position;
        surface.set_background(kBackground);
        surface.clear();
        draw_grid(0);
        draw_grid(1);
        draw_machine_area();
        view.set_view_max(w, h);

        // Selected objects come in the second pass, so they lie on top of the others whatever
        // their place in the draw order.
        for (const bool selected_pass : {false, true}) {
            // The last index is taken once per pass, so objects added while it runs are not
            // visited in it; the size test guards against a shorter draw order.
            const int32_t last = d.last_object_index;
            for (int32_t p = 0; p <= last && static_cast<size_t>(p) < d.draw_order.size(); ++p) {
                const int32_t slot = d.slot_at(p);
                const DrawObject* o = cv.object(slot);
                if (!o || o->selected.is_set() != selected_pass)
                    continue;
                surface.set_width(cv.line_width(*o, false));
                const bool current = slot == d.current_object;
                if (ed.node_edit_active && current) {
                    cv.read_object_vectors(*o, vectors_);
                    // Edit points leave out cell 0 of the chain: 5 vectors give 4 points with last
                    // index 3, a lone cell gives none and -1.
                    ed.edit_points_last = static_cast<int32_t>(vectors_.size()) - 2;
                    // The size test keeps the unsigned subtraction from wrapping round on an empty
                    // chain.
                    ed.edit_points.assign(vectors_.size() > 1 ? vectors_.size() - 1 : 0, IntPoint {});
                    for (size_t i = 1; i < vectors_.size(); ++i)
                        ed.edit_points[i - 1] = {vectors_[i].x, vectors_[i].y};
                    draw_node_markers(slot, false);
                } else if (ed.property_bar_open && current) {
                    // The preview takes the place of the object's normal painting. While the mouse
                    // button is down in a grip mode it is left out here, unless the mode also
                    // counts as a shown one.
                    const EditMode m = ed.edit_mode;
                    const bool grip_mode = stage_has(m, StageFact::Grip);
                    const bool shown_mode = stage_has(m, StageFact::ShapeMade) || stage_has(m, StageFact::BarOpen);
                    // The shapes with a bar of their own; a line shows its two ends.
                    const Shape* shape = shape_of_object(o->kind);
                    if (((grip_mode && !ed.mousedown_flag) || shown_mode) && shape && shape->bar_mode())
                        draw_construct_preview(shape->kind(), true);
                } else {
                    DrawOptions r = cv.make_draw_options(slot);
                    draw_object(slot, r);
                }
                // The table may have grown under the hooks: take the record anew.
                o = cv.object(slot);
                if (!o)
                    continue;
                surface.set_rop(RasterOp::CopyPen);
                if (cv.view_button("startpunkte")) {
                    // The ring marks where the path begins: the first point of a lead-in that is
                    // on and readable, otherwise the object's own first point.
                    PathVector s = o->first_vector;
                    if (o->lead_in_on.raw == 255) {
                        cv.read_points(o->lead_in_chain, o->lead_in_count, arc_);
                        if (!arc_.empty())
                            s = arc_[0];
                    }
                    const IntPoint px = view.model_to_screen(view.project(s));
                    if (cv.layer_on(o->tool)) {
                        surface.set_color(kRedRgb);
                    } else {
                        surface.set_rop(RasterOp::MaskPen);
                        surface.set_color(kLightGrey);
                    }
                    surface.circle({px.x, px.y}, 3);
                }
            }
        }

        // The cleared canvas holds no hover feedback any more.
        overlay.cam_hover.shown = false;
        if (!skip_preview)
            cv.env.hooks.linked().draw_mode_preview();
        // Without a platform hook, or when it gives no position, the last known cursor pixel is
        // used.
        if (cv.env.hooks.platform)
            if (const auto c = cv.env.hooks.platform->read_cursor_pixel())
                ed.cursor_pixel = *c;
        draw_snap_marker(ed.cursor_pixel, true, false);

        const bool marks = cv.view_button("referenzpunkte");
        if (marks) {
            const MachineInputs& m = cv.env.machine;
            const RealPoint z = view.project(m.zero_point[0], m.zero_point[1], m.zero_point[2]);
            draw_marker(20, IntPoint {round_to_int32(z.x), round_to_int32(z.y)});
            for (size_t j = 0; j < 4; ++j) {
                const double x = m.reference_points_x[j];
                const double y = m.reference_points_y[j];
                // Reference points have only x and y. In a side view the visible one of the two
                // becomes the horizontal value, and the point is put at the lowest z of the
                // extents.
                IntPoint rp {round_to_int32(x), round_to_int32(y)};
                if (view.view_plane == 1)
                    rp = {round_to_int32(x), view.extent_min_z};
                else if (view.view_plane == 2)
                    rp = {round_to_int32(y), view.extent_min_z};
                // Code 20 is the zero point, so the four reference points take 21 to 24.
                draw_marker(static_cast<uint8_t>(21 + j), rp);
            }
        }
        // Set on each repaint, so the five labels also vanish when the button is released.
        for (size_t i = 0; i < 5; ++i)
            overlay.reference_labels[i].visible = marks;
        draw_grid(2);
        draw_tool_marker(1);
        // Both flags must be cleared on every way out of this block; a return before this point
        // would block all later repaints.
        redraw_running = false;
        redraw_busy_ = false;
    }
    cv.build_snap_points(true);
}

// Returns true when the last hold ends with a redraw owed, and leaves the redraw to the caller.
// With two holds and three requests, the first release gives false and the second true; the debt
// is then cleared.
bool CanvasRenderer::release_redraws()
{
    if (redraw_holds_ > 0)
        --redraw_holds_;
    if (redraw_holds_ > 0 || !redraw_owed_)
        return false;
    redraw_owed_ = false;
    return true;
}

void CanvasRenderer::zoom_to_fit()
{
    // The extents must be computed first, as the fit works from them.
    cv.compute_extents();
    cv.view.fit_extents(surface.width(), surface.height());
    redraw_canvas(false);
}

// Uses the extents as they stand; a caller that changed the drawing has to compute them
// beforehand.
void CanvasRenderer::init_view_from_extents()
{
    if (!cv.document_open())
        return;
    cv.view.init_from_extents(surface.width(), surface.height());
    redraw_canvas(false);
}

void CanvasRenderer::fit_loaded_drawing(bool centre_on_drawing)
{
    cv.compute_extents();
    if (centre_on_drawing && cv.document_open()) {
        cv.view.init_from_extents(surface.width(), surface.height());
    } else {
        // The view is centred anew only when the extents are out of its reach; the fit follows in
        // either case.
        if (!cv.view.extents_in_reach())
            cv.view.centre_on_extents();
        cv.view.fit_extents(surface.width(), surface.height());
    }
    redraw_canvas(false);
}

void CanvasRenderer::scroll_bar_changed()
{
    // While the guard is set, a change of the scroll bars causes no redraw.
    if (!cv.view.scroll_guard)
        redraw_canvas(false);
}

} // namespace korvida
