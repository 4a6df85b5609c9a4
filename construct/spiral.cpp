// The milling spiral.
#include "construct/spiral.h"

#include <cmath>

#include "document/undo.h"
#include "model/angles.h"
#include "model/drawing.h"
#include "model/geometry.h"
#include "platform/change_hub.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr double kTurnLimit = 628.318530717958; // 100 turns, radians
constexpr double kOneDegree = kPi / 180.0;

} // namespace

std::optional<QString> spiral_refusal(const SpiralRequest& r)
{
    // Neither makes a spiral that grows outwards: a distance of 0 or less
    // winds 100 turns on the spot, an end radius of 0 or less leaves only
    // the centre.
    if (r.distance <= 0)
        return QStringLiteral("Keine Spirale erzeugt: der Abstand der Windungen muss größer als 0 mm sein.");
    if (r.end_radius <= 0)
        return QStringLiteral("Keine Spirale erzeugt: das Aufmaß muss kleiner als der Radius des Kreises sein.");
    if (r.tool < 1 || r.tool > 10)
        return QStringLiteral("Keine Spirale erzeugt: das Werkzeug muss zwischen 1 und 10 liegen.");
    return std::nullopt;
}

std::vector<PathVector> spiral_points(const SpiralRequest& r, double segment_length)
{
    std::vector<PathVector> v;
    v.reserve(16);
    v.push_back({CODE_HEADER, r.tool, 0, 0});
    v.push_back({1, r.centre.x, r.centre.y, 0});
    double theta = 0.0;
    double radius = 0.0;
    const double s = segment_length;
    while (radius < r.end_radius && theta <= kTurnLimit) {
        // One degree near the centre, else the angle under which a chord of
        // one segment length is seen at this radius.
        const double step = radius <= 5.0 * s ? kOneDegree : 2.0 * std::abs(kPi / 2.0 - arccos(s / (2.0 * radius)));
        const double grow = r.distance / (kTwoPi / step);
        const double sigma = r.clockwise ? theta : -theta;
        v.push_back({1, round_to_int32(r.centre.x + radius * std::sin(sigma)),
                     round_to_int32(r.centre.y + radius * std::cos(sigma)), 0});
        theta += step;
        radius += grow;
    }
    return v;
}

std::optional<int32_t> make_spiral(ConstructEnv& env, const SpiralRequest& r)
{
    if (spiral_refusal(r))
        return std::nullopt;
    std::vector<PathVector> v = spiral_points(r, env.options.arc_segment_length);
    const int32_t n = reduce_points(v, static_cast<int32_t>(v.size()), env.options.hpgl_glatt);
    v.resize(static_cast<size_t>(n));

    DrawingModel& m = env.undo.model;
    const UndoInfo info {Flag16::yes(), Flag16::yes(), Flag16::yes(), QString::fromUtf8(kSpiralUndoText), 0};
    // The step before holds the drawing as it was; the step after adds the
    // spiral, selected while it is recorded, and the current object as it is.
    record_undo_step(env.undo, info);
    const auto points = std::span<const PathVector>(v).subspan(1);
    const int32_t slot =
        append_object(m, env.undo.pool, points, static_cast<uint8_t>(r.tool), KIND_CONTOUR, SlotPolicy::DrawingTool);
    DrawObject& o = m.object_table[static_cast<size_t>(slot)];
    o.selected = ByteFlag::yes();
    env.editor.node_edit_active = false;
    record_undo_step(env.undo, info);
    o.selected = ByteFlag::no();

    env.layers.update_tool_buttons(m, false);
    notify(env.undo.hooks.changes, Change::ToolsInUse);
    env.view.compute_extents();
    env.view.build_segment_list();
    env.view.build_snap_points(true);
    env.canvas.redraw_canvas(false);
    notify(env.undo.hooks.changes, Change::ObjectList);
    env.commands.update_edit_commands();
    env.commands.update_cam_commands();
    return slot;
}

} // namespace korvida
