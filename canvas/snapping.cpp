// Snapping of picked points: the 15-pixel cell index of the snap points on
// the canvas, the search around the cursor and the grid.
#include <algorithm>
#include <cmath>

#include "canvas/canvas_view.h"
#include "platform/numeric.h"

namespace korvida {

IntPoint CanvasView::plain_model_point(IntPoint pixel) const
{
    return {round_to_int32(pixel.x * view.view_scale + view.view_min_x),
            round_to_int32(view.view_min_y + (view.canvas_height - pixel.y) * view.view_scale)};
}

IntPoint CanvasView::snap_point(IntPoint pixel)
{
    const IntPoint plain = plain_model_point(pixel);
    if (env.toolbars.snap.pressed(1) || !env.editor.move_in_snap)
        return plain;
    const int64_t cx = static_cast<int64_t>(std::floor(pixel.x / static_cast<double>(kSnapCell)));
    const int64_t cy = static_cast<int64_t>(std::floor(pixel.y / static_cast<double>(kSnapCell)));
    double best = 1e9;
    bool found = false;
    IntPoint result = plain;
    const uint64_t generation = snap.index_generation;
    for (int32_t i = 0; i < snap.snap_index_count; ++i) {
        // Message processing below may rebuild the index under this walk;
        // what it found so far stands, the rest of a stale index is not read.
        if (snap.index_generation != generation || static_cast<size_t>(i) >= snap.snap_index.size())
            break;
        const SnapCell cell = snap.snap_index[static_cast<size_t>(i)];
        if (std::llabs(cell.cell_y - cy) >= 2 || std::llabs(cell.cell_x - cx) >= 2)
            continue;
        if (cell.point >= 0 && static_cast<size_t>(cell.point) < snap.snap_points.size()) {
            const IntPoint p = snap.snap_points[static_cast<size_t>(cell.point)];
            const IntPoint s = view.model_to_screen(p);
            const double dx = std::fabs(static_cast<double>(s.x) - pixel.x);
            const double dy = std::fabs(static_cast<double>(s.y) - pixel.y);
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
    if (snap_button("grid") && env.options.grid_size > 0) {
        const double g = env.options.grid_size;
        const double zx = env.machine.zero_point[0];
        const double zy = env.machine.zero_point[1];
        const IntPoint grid {round_to_int32(std::floor((plain.x - zx + g / 2.0) / g) * g + zx),
                             round_to_int32(std::floor((plain.y - zy + g / 2.0) / g) * g + zy)};
        const IntPoint t = view.model_to_screen(grid);
        const double gx = static_cast<double>(pixel.x) - t.x;
        const double gy = static_cast<double>(pixel.y) - t.y;
        if (std::sqrt(gx * gx + gy * gy) < best) {
            result = grid;
            found = true;
        }
    }
    return found ? result : plain;
}

void CanvasView::build_snap_points(bool collect)
{
    if (env.hooks.collect_snap_points) {
        env.hooks.collect_snap_points(collect, snap.snap_points);
    } else if (collect) {
        snap.snap_points.clear();
        collect_drawing_snap_points(*this, snap.snap_points);
    }
    snap.snap_point_count = static_cast<int32_t>(snap.snap_points.size());
    snap.snap_index.assign(static_cast<size_t>(snap.snap_point_count) + 2, SnapCell {});
    int32_t n = 0;
    const double w = view.canvas_width;
    const double h = view.canvas_height;
    for (int32_t i = 0; i < snap.snap_point_count; ++i) {
        const IntPoint px = view.model_to_screen(snap.snap_points[static_cast<size_t>(i)]);
        if (px.x < 0 || px.y < 0 || px.x > w || px.y > h)
            continue;
        snap.snap_index[static_cast<size_t>(n++)] = {i, px.x / kSnapCell, px.y / kSnapCell};
    }
    snap.snap_index_count = n;
    ++snap.index_generation;
}

void collect_drawing_snap_points(CanvasView& cv, std::vector<IntPoint>& out)
{
    const bool start = cv.snap_button("start");
    const bool next = cv.snap_button("next");
    const bool middle = cv.snap_button("mittelpunkt");
    if (!start && !next && !middle)
        return;
    const bool lead_arcs = cv.view_button("anbogen");
    const DrawingModel& d = cv.env.drawing;
    std::vector<PathVector> v;
    for (int32_t p = 0; p <= d.last_object_index && static_cast<size_t>(p) < d.draw_order.size(); ++p) {
        const DrawObject* o = cv.object(d.slot_at(p));
        if (!o || !cv.layer_on(o->tool))
            continue;
        cv.read_object_vectors(*o, v);
        if (v.size() < 2)
            continue;
        if (start) {
            out.push_back({v[1].x, v[1].y});
            out.push_back({v.back().x, v.back().y});
            if (lead_arcs && o->lead_in_on.raw == 255) {
                std::vector<PathVector> arc;
                cv.read_points(o->lead_in_chain, o->lead_in_count, arc);
                if (!arc.empty())
                    out.push_back({arc[0].x, arc[0].y});
            }
        }
        for (size_t k = 1; k < v.size(); ++k) {
            if (next)
                out.push_back({v[k].x, v[k].y});
            if (middle && k + 1 < v.size())
                out.push_back({round_to_int32((static_cast<double>(v[k].x) + v[k + 1].x) / 2.0),
                               round_to_int32((static_cast<double>(v[k].y) + v[k + 1].y) / 2.0)});
        }
    }
}

} // namespace korvida
