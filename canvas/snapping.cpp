// Snapping of picked points: the 15-pixel cell index of the snap points on
// the canvas, the search around the cursor and the grid.
#include <algorithm>
#include <cmath>

#include "canvas/canvas_view.h"
#include "platform/numeric.h"

namespace korvida {

// Pixel rows count downwards and model y upwards, so y is measured from the canvas' lower edge:
// with canvas_height 600, view_scale 2 and view_min_y 100, pixel row 590 gives 100 + 10 * 2 = 120.
IntPoint CanvasView::plain_model_point(IntPoint pixel) const
{
    return {round_to_int32(pixel.x * view.view_scale + view.view_min_x),
            round_to_int32(view.view_min_y + (view.canvas_height - pixel.y) * view.view_scale)};
}

// Both ends are rounded as points before they are subtracted, so the length is the one between two
// converted pixels and can differ slightly from n * view_scale. The subtraction runs in double
// because the difference of two int32 values may not fit an int32.
int32_t CanvasView::plain_model_length(int32_t n) const
{
    const IntPoint a = plain_model_point({0, n});
    const IntPoint b = plain_model_point({0, 0});
    return round_to_int32(std::fabs(static_cast<double>(a.y) - static_cast<double>(b.y)));
}

// Gives the nearest snap point within kSnapRadius pixels of the cursor, or a grid point that lies
// nearer, or else the plain position. Callers that need the true position clear move_in_snap
// around the call, as the mouse move does.
IntPoint CanvasView::snap_point(IntPoint pixel)
{
    const IntPoint plain = plain_model_point(pixel);
    if (env.toolbars.snap.pressed(1) || !env.editor.move_in_snap)
        return plain;
    // Floor rather than integer division: pixel -1 belongs to cell -1, while a division cutting
    // towards zero would put it in cell 0.
    const int64_t cx = static_cast<int64_t>(std::floor(pixel.x / static_cast<double>(kSnapCell)));
    const int64_t cy = static_cast<int64_t>(std::floor(pixel.y / static_cast<double>(kSnapCell)));
    double best = 1e9;
    bool found = false;
    IntPoint result = plain;
    // Rebuilds asked for by messages processed below wait until the walk
    // has ended (build_snap_points).
    ++snap_search_depth_;
    for (int32_t i = 0; i < snap.snap_index_count && static_cast<size_t>(i) < snap.snap_index.size(); ++i) {
        const SnapCell cell = snap.snap_index[static_cast<size_t>(i)];
        // Only the cursor's cell and its direct neighbours are looked at, which spares converting
        // far points to the screen.
        if (std::llabs(cell.cell_y - cy) >= 2 || std::llabs(cell.cell_x - cx) >= 2)
            continue;
        if (cell.point >= 0 && cell.point < snap.snap_point_count &&
            static_cast<size_t>(cell.point) < snap.snap_points.size()) {
            const IntPoint p = snap.snap_points[static_cast<size_t>(cell.point)];
            const IntPoint s = view.model_to_screen(p);
            const double dx = std::fabs(static_cast<double>(s.x) - pixel.x);
            const double dy = std::fabs(static_cast<double>(s.y) - pixel.y);
            // The square test is a cheap first sieve; the distance below decides. As the
            // comparison with best is strict, the earlier index entry wins a tie, so duplicate
            // points do no harm.
            if (dx < kSnapRadius && dy < kSnapRadius) {
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < best) {
                    best = d;
                    if (d < kSnapRadius) {
                        result = p;
                        found = true;
                    }
                }
            }
        }
        if (i % 1000 == 1 && env.hooks.platform)
            env.hooks.platform->process_pending_messages();
    }
    // Only the outermost search runs the waiting rebuild, since a message may have started another
    // search inside this one. The result is held by value, so replacing the arrays here does not
    // change it.
    if (--snap_search_depth_ == 0 && pending_snap_build_ != PendingSnapBuild::None) {
        const bool collect = pending_snap_build_ == PendingSnapBuild::Collect;
        pending_snap_build_ = PendingSnapBuild::None;
        build_snap_points(collect);
    }
    if (snap_button("grid") && env.options.grid_size > 0) {
        // The grid is anchored at the machine's zero point, and adding half a step before the
        // floor picks the nearest line. With g = 100, zx = 30 and plain.x = 185, floor(205 / 100)
        // = 2 gives 230.
        const double g = env.options.grid_size;
        const double zx = env.machine.zero_point[0];
        const double zy = env.machine.zero_point[1];
        const IntPoint grid {round_to_int32(std::floor((plain.x - zx + g / 2.0) / g) * g + zx),
                             round_to_int32(std::floor((plain.y - zy + g / 2.0) / g) * g + zy)};
        const IntPoint t = view.model_to_screen(grid);
        const double gx = static_cast<double>(pixel.x) - t.x;
        const double gy = static_cast<double>(pixel.y) - t.y;
        // Both distances are in screen pixels and so comparable. The grid has no radius of its
        // own: with best still 1e9 it is taken from afar, while on a tie the snap point stays.
        if (std::sqrt(gx * gx + gy * gy) < best) {
            result = grid;
            found = true;
        }
    }
    return found ? result : plain;
}

void CanvasView::build_snap_points(bool collect)
{
    // Message processing inside a search may ask for a rebuild (a redraw
    // ends with one); the arrays the search walks stay as they are until
    // it has ended.
    if (snap_search_depth_ > 0) {
        // A waiting Collect is never lowered to Append by a later request, because only a
        // collecting build reads the objects again.
        pending_snap_build_ = pending_snap_build_ == PendingSnapBuild::Collect || collect ? PendingSnapBuild::Collect
                                                                                          : PendingSnapBuild::Append;
        return;
    }
    // A collecting build starts counting at 0; an appending one keeps the points counted so far
    // and puts the construction points behind them.
    SnapPointList list {snap.snap_points, collect ? 0 : snap.snap_point_count};
    if (collect) {
        snap.snap_points.assign(2, IntPoint {});
        collect_object_snap_points(list);
    }
    collect_construct_snap_points(list);
    // The count, not the vector's size, says how many points are valid, so it must be stored
    // before the index is built from it.
    snap.snap_point_count = list.count;
    index_snap_points();
}

// Cells come from screen pixels, so the index fits only the view it was built under. Points off
// the canvas get no entry, and only the first snap_index_count entries are valid.
void CanvasView::index_snap_points()
{
    snap.snap_index.assign(static_cast<size_t>(snap.snap_point_count) + 2, SnapCell {});
    int32_t n = 0;
    const double w = view.canvas_width;
    const double h = view.canvas_height;
    for (int32_t i = 0; i < snap.snap_point_count && static_cast<size_t>(i) < snap.snap_points.size(); ++i) {
        const IntPoint px = view.model_to_screen(snap.snap_points[static_cast<size_t>(i)]);
        if (px.x < 0 || px.y < 0 || px.x > w || px.y > h)
            continue;
        // Plain division is enough here because negative pixels were skipped above; pixel 44 falls
        // in cell 2.
        snap.snap_index[static_cast<size_t>(n++)] = {i, px.x / kSnapCell, px.y / kSnapCell};
    }
    snap.snap_index_count = n;
    ++snap.index_generation;
}

void SnapPointList::append(IntPoint p)
{
    // Growing to twice the count plus one also works from an empty vector: the sizes run 1, 3, 7.
    if (static_cast<size_t>(count) >= points.size())
        points.resize(2 * static_cast<size_t>(count) + 1);
    points[static_cast<size_t>(count++)] = p;
}

namespace {

// The midpoint of two model values, as the snap points round it.
int32_t midpoint(int32_t u, int32_t v)
{
    // The difference is taken in double, as two far apart int32 values would overflow it.
    return round_to_int32(u + (static_cast<double>(v) - u) / 2.0);
}

IntPoint midpoint(IntPoint a, IntPoint b)
{
    return {midpoint(a.x, b.x), midpoint(a.y, b.y)};
}

} // namespace

void CanvasView::collect_object_snap_points(SnapPointList& out)
{
    const bool start = snap_button("start");
    const bool next = snap_button("next");
    const bool middle = snap_button("mittelpunkt");
    const bool centre = snap_button("zentrum");
    if (!start && !next && !middle && !centre)
        return;
    const bool lead_arcs = view_button("anbogen");
    const DrawingModel& d = env.drawing;
    std::vector<PathVector>& v = snap_chain_;
    for (int32_t p = 0; p <= d.last_object_index && static_cast<size_t>(p) < d.draw_order.size(); ++p) {
        const DrawObject* o = object(d.slot_at(p));
        if (!o || !layer_on(o->tool))
            continue;
        // With lead arcs shown, the ends of the lead chains replace the contour's own ends.
        if (start) {
            IntPoint first {o->first_vector.x, o->first_vector.y};
            IntPoint last {o->last_vector.x, o->last_vector.y};
            if (lead_arcs && o->lead_in_on.raw == 255) {
                read_points(o->lead_in_chain, o->lead_in_count, v);
                if (!v.empty())
                    first = {v.front().x, v.front().y};
            }
            if (lead_arcs && o->lead_out_on.raw == 255) {
                read_points(o->lead_out_chain, o->lead_out_count, v);
                // The last point counts only if the chain was read in full; otherwise back() would
                // be a point somewhere along the arc.
                if (!v.empty() && static_cast<int32_t>(v.size()) == o->lead_out_count)
                    last = {v.back().x, v.back().y};
            }
            out.append(first);
            out.append(last);
        }
        const bool middles = middle && o->kind != KIND_CIRCLE;
        // The lead chains above use the same buffer, so the object's vectors are read after them,
        // once for both buttons.
        if (next || middles)
            read_object_vectors(*o, v);
        if (next)
            for (size_t k = 1; k < v.size(); ++k)
                out.append({v[k].x, v[k].y});
        // Entry 0 is left out here as under "next": three entries give one midpoint, between
        // entries 1 and 2.
        if (middles)
            for (size_t k = 2; k < v.size(); ++k)
                out.append(midpoint(IntPoint {v[k - 1].x, v[k - 1].y}, IntPoint {v[k].x, v[k].y}));
        if (centre) {
            const auto shape = static_cast<size_t>(o->shape_index);
            if (o->kind == KIND_CIRCLE && o->shape_index >= 0 && shape < d.circle_shapes.size())
                out.append(d.circle_shapes[shape].centre);
            else if (o->kind == KIND_RECT && o->shape_index >= 0 && shape < d.rect_shapes.size())
                out.append(midpoint(d.rect_shapes[shape].corner1, d.rect_shapes[shape].corner2));
            else if (o->kind == KIND_CONTOUR)
                out.append(midpoint(IntPoint {o->min_x, o->min_y}, IntPoint {o->max_x, o->max_y}));
        }
    }
}

void CanvasView::collect_construct_snap_points(SnapPointList& out)
{
    // The drawing button of the CAD toolbar: a drawing tool runs.
    if (!env.toolbars.cad.pressed(kDrawingToolButton))
        return;
    const EditorState& e = env.editor;
    const int32_t last = e.edit_points_last;
    // edit_points_last is an index, so above 0 means at least two points.
    const bool points_held = last > 0 && static_cast<size_t>(last) < e.edit_points.size();
    const RectShape& r = e.construct_rect;
    // A rectangle without width or height gives no points.
    const bool rect = r.corner1.x != r.corner2.x && r.corner1.y != r.corner2.y;
    if (snap_button("start")) {
        if (points_held) {
            out.append(e.edit_points[0]);
            out.append(e.edit_points[static_cast<size_t>(last)]);
        }
        if (rect)
            out.append(r.corner1);
    }
    if (snap_button("next")) {
        // The point at last is left out here; "start" offers it.
        if (points_held)
            for (int32_t i = 0; i < last; ++i)
                out.append(e.edit_points[static_cast<size_t>(i)]);
        if (rect) {
            out.append(r.corner1);
            out.append({r.corner2.x, r.corner1.y});
            out.append(r.corner2);
            out.append({r.corner1.x, r.corner2.y});
        }
    }
    if (snap_button("mittelpunkt")) {
        if (e.construct_ellipse.radius_a != 0)
            out.append(e.construct_ellipse.centre);
        if (rect)
            out.append(midpoint(r.corner1, r.corner2));
    }
}

} // namespace korvida
