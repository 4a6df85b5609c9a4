// Multiple copies: the places of the three arrangements, and the copies
// appended there in one undo step.
#include "edit/multiple_copies.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "edit/object_edits.h"
#include "model/angles.h"
#include "model/drawing.h"
#include "platform/change_hub.h"
#include "platform/numeric.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

QString too_many_places_message()
{
    return QStringLiteral("Es können höchstens %1 Kopien auf einmal angeordnet werden.").arg(kMaxCopyPlaces);
}

// Why typed values are refused before anything is copied; empty when they
// can be used.
QString refusal(const MultipleCopies& c, const DrawingModel& m)
{
    switch (c.mode) {
    case CopyArrangement::Grid:
        if (c.columns > kMaxCopyPlaces || c.rows > kMaxCopyPlaces ||
            (c.columns > 0 && c.rows > 0 && c.columns * c.rows > kMaxCopyPlaces))
            return too_many_places_message();
        return {};
    case CopyArrangement::Circle:
        if (c.places > kMaxCopyPlaces)
            return too_many_places_message();
        for (double a : {c.step, c.start_angle, c.end_angle})
            if (!std::isfinite(a) || std::fabs(a) > kMaxCopyAngle)
                return QStringLiteral("Winkel müssen zwischen -%1 und %1 Grad liegen.").arg(kMaxCopyAngle, 0, 'f', 0);
        return {};
    case CopyArrangement::Guide:
        if (c.places > kMaxCopyPlaces)
            return too_many_places_message();
        if (c.spacing < 0)
            return QStringLiteral("Der Abstand entlang des Objekts darf nicht negativ sein.");
        if (c.guide_position < 0 || c.guide_position > m.last_object_index)
            return QStringLiteral("Das Objekt, entlang dessen kopiert werden soll, ist nicht in der Zeichnung.");
        return {};
    }
    return {};
}

// The guide walk: from the first point, every place `spacing` further
// along the path; places beyond the last point stay on it.
std::vector<PlaceShift> guide_places(int64_t places, int32_t spacing, const std::vector<PathVector>& guide)
{
    std::vector<PlaceShift> out;
    if (guide.size() < 2)
        return out;
    const auto v = static_cast<int64_t>(guide.size()) - 1; // points Q1..Qv
    const auto q = [&](int64_t k) { return guide[static_cast<size_t>(k)]; };
    int64_t cx = q(1).x;
    int64_t cy = q(1).y;
    int64_t g = 1;
    double walked = 0; // whole model units
    const auto s = static_cast<double>(spacing);
    for (int64_t k = 0; k < places; ++k) {
        out.push_back({static_cast<double>(cx), static_cast<double>(cy)});
        while (g <= v - 1) {
            const PathVector next = q(g + 1);
            const double d = std::hypot(static_cast<double>(next.x - cx), static_cast<double>(next.y - cy));
            walked = round_half_even(walked + d);
            if (walked > s) {
                const double before = round_half_even(walked - d);
                const PathVector from = q(g);
                const double alpha =
                    vector_angle(static_cast<double>(next.y) - from.y, static_cast<double>(next.x) - from.x);
                cx = static_cast<int64_t>(round_half_even(static_cast<double>(cx) + std::cos(alpha) * (s - before)));
                cy = static_cast<int64_t>(round_half_even(static_cast<double>(cy) + std::sin(alpha) * (s - before)));
                walked = 0;
                break;
            }
            cx = next.x;
            cy = next.y;
            ++g;
        }
    }
    return out;
}

bool fits_int32(double v)
{
    return v >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
        v <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

// A clipboard entry as placed: every point (but a chain's header) through
// the place's map, or nothing when a point would leave the model range.
struct PlacedCopy {
    const ClipboardEntry* entry = nullptr;
    std::vector<PathVector> points;
    std::vector<PathVector> lead_in;
    std::vector<PathVector> lead_out;
    CircleShape circle;
    RectShape rect;
};

struct PlaceMap {
    double shift_x; // the base shift plus the place
    double shift_y;

    std::optional<IntPoint> operator()(int32_t x, int32_t y) const
    {
        const double px = round_half_even(static_cast<double>(x) + shift_x);
        const double py = round_half_even(static_cast<double>(y) + shift_y);
        if (!fits_int32(px) || !fits_int32(py))
            return std::nullopt;
        return IntPoint {static_cast<int32_t>(px), static_cast<int32_t>(py)};
    }
};

std::optional<PlacedCopy> place_entry(const ClipboardEntry& e, const PlaceMap& map)
{
    PlacedCopy c {&e, e.points, e.lead_in, e.lead_out, e.circle, e.rect};
    // The point chain's entry 0 is its header; lead chains have none.
    for (size_t i = 1; i < c.points.size(); ++i) {
        const std::optional<IntPoint> r = map(c.points[i].x, c.points[i].y);
        if (!r)
            return std::nullopt;
        c.points[i].x = r->x;
        c.points[i].y = r->y;
    }
    for (std::vector<PathVector>* lead : {&c.lead_in, &c.lead_out})
        for (PathVector& p : *lead) {
            const std::optional<IntPoint> r = map(p.x, p.y);
            if (!r)
                return std::nullopt;
            p.x = r->x;
            p.y = r->y;
        }
    const auto shape_point = [&](IntPoint& p) {
        const std::optional<IntPoint> r = map(p.x, p.y);
        if (r)
            p = *r;
        return r.has_value();
    };
    if (e.object.kind == KIND_CIRCLE && !shape_point(c.circle.centre))
        return std::nullopt;
    if (e.object.kind == KIND_RECT && (!shape_point(c.rect.corner1) || !shape_point(c.rect.corner2)))
        return std::nullopt;
    return c;
}

int32_t new_chain(VectorPool& pool, const std::vector<PathVector>& data, int32_t spare)
{
    const auto n = static_cast<int32_t>(data.size()) + spare;
    const int32_t head = pool.alloc_vector_chain(std::max(n, 1));
    if (!data.empty())
        pool.write_vector_chain(static_cast<int32_t>(data.size()), head, data);
    return head;
}

// The copy's own record and chains: no compensation, the copies selected.
DrawObject appended_record(DrawingModel& m, VectorPool& pool, const PlacedCopy& c, int32_t number)
{
    DrawObject o = c.entry->object;
    o.vector_count = static_cast<int32_t>(c.points.size());
    o.vector_chain = new_chain(pool, c.points, 0);
    // Lead chains keep a spare zero slot after their entries.
    o.lead_in_chain = new_chain(pool, c.lead_in, 1);
    o.lead_out_chain = new_chain(pool, c.lead_out, 1);
    o.offset_chain = pool.alloc_vector_chain(1);
    o.offset_count = 0;
    o.offsets_valid = ByteFlag::no();
    o.radius_comp = COMP_NONE;
    o.number = number;
    if (o.kind == KIND_CIRCLE)
        o.shape_index = add_circle_shape(m, c.circle);
    else if (o.kind == KIND_RECT)
        o.shape_index = add_rect_shape(m, c.rect);
    const ByteFlag closed = o.closed;
    refresh_object_geometry(o, c.points);
    o.closed = closed;
    o.selected = ByteFlag::yes();
    return o;
}

} // namespace

double raised_start_angle(double start, double end)
{
    if (end < start)
        return start;
    // The whole turns that lift start above end, in one step; the guard
    // catches a product that rounding left one turn short.
    double raised = start + 360.0 * (std::floor((end - start) / 360.0) + 1.0);
    for (int turn = 0; turn < 2 && end >= raised; ++turn)
        raised += 360.0;
    return raised;
}

double guide_length(const std::vector<PathVector>& chain)
{
    double length = 0;
    for (size_t i = 1; i + 1 < chain.size(); ++i)
        length = round_half_even(length +
                                 std::hypot(static_cast<double>(chain[i + 1].x) - chain[i].x,
                                            static_cast<double>(chain[i + 1].y) - chain[i].y));
    return length;
}

std::vector<PlaceShift> copy_places(const MultipleCopies& c, const std::vector<PathVector>& guide)
{
    std::vector<PlaceShift> out;
    switch (c.mode) {
    case CopyArrangement::Grid:
        for (int64_t l = 0; l < c.columns; ++l)
            for (int64_t r = 0; r < c.rows; ++r)
                out.push_back({static_cast<double>(l * c.pitch_x), static_cast<double>(r * c.pitch_y)});
        break;
    case CopyArrangement::Circle: {
        const double a = raised_start_angle(c.start_angle, c.end_angle);
        const double step = c.step == 0 ? a : c.step;
        const double radius = c.radius;
        double t = a;
        for (int64_t k = 0; k < c.places; ++k) {
            const double phi = (t - 90) * kPi / 180;
            out.push_back({-radius * std::sin(phi), -radius * std::cos(phi)});
            t += step;
        }
        break;
    }
    case CopyArrangement::Guide:
        out = guide_places(c.places, c.spacing, guide);
        break;
    }
    return out;
}

QString insert_multiple_copies(SelectionEditContext& ctx, const MultipleCopies& copies, IntPoint target)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    EditorState& ed = ctx.editor;
    // Counts and angles first: nothing is read, allocated or copied for
    // values that could exhaust memory or never end.
    if (QString why = refusal(copies, m); !why.isEmpty())
        return why;

    std::vector<PathVector> guide;
    if (copies.mode == CopyArrangement::Guide)
        guide = read_object_chain(pool, m.object_at(copies.guide_position));
    const std::vector<PlaceShift> places = copy_places(copies, guide);

    // The clipboard as "Kopieren" leaves it; a refusal puts the old one back.
    std::vector<ClipboardEntry> old_clipboard = ed.clipboard_objects;
    const int32_t old_count = ed.clipboard_count;
    copy_selection(ctx);
    const std::vector<ClipboardEntry>& clip = ed.clipboard_objects;
    const auto n = static_cast<size_t>(std::clamp<int32_t>(ed.clipboard_count, 0, static_cast<int32_t>(clip.size())));

    const DPoint shift = centre_shift(std::span<const ClipboardEntry>(clip).first(n), target);
    const double dx = shift.x;
    const double dy = shift.y;

    // Every copy is computed before the drawing changes, so that one point
    // outside the model range refuses the whole command.
    std::vector<PlacedCopy> made;
    made.reserve(places.size() * n);
    for (const PlaceShift& place : places) {
        const PlaceMap map {dx + place.x, dy + place.y};
        for (size_t i = 0; i < n; ++i) {
            std::optional<PlacedCopy> c = place_entry(clip[i], map);
            if (!c) {
                ed.clipboard_objects = std::move(old_clipboard);
                ed.clipboard_count = old_count;
                return out_of_range_message();
            }
            made.push_back(std::move(*c));
        }
    }

    const UndoInfo info {Flag16::from(false), Flag16::from(false), Flag16::from(false),
                         QStringLiteral("Objekt einfügen"), 11};
    record_undo_step(ctx.undo, info);
    // The sources are deselected; the next slot and number lie above the
    // highest in the drawing.
    int32_t slot = 0;
    int32_t number = 0;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        DrawObject& o = m.object_at(p);
        o.selected = ByteFlag::no();
        slot = std::max(slot, m.slot_at(p));
        number = std::max(number, o.number);
    }
    ++slot;
    ++number;
    m.current_object = -1;
    ed.node_edit_active = false;
    ctx.commands.enter_select_mode();

    const auto count = static_cast<int32_t>(made.size());
    if (static_cast<size_t>(slot) + made.size() > m.object_table.size())
        m.object_table.resize(static_cast<size_t>(slot) + made.size());
    const int32_t last = m.last_object_index + count;
    if (static_cast<size_t>(last) + 1 > m.draw_order.size())
        m.draw_order.resize(static_cast<size_t>(2 * last) + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
        m.object_table[static_cast<size_t>(slot + i)] =
            appended_record(m, pool, made[static_cast<size_t>(i)], number + i);
        m.draw_order[static_cast<size_t>(m.last_object_index + 1 + i)] = slot + i;
    }
    m.last_object_index = last;
    record_undo_step(ctx.undo, info);

    // The guide's highlight goes with the command.
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (m.object_at(p).marked.is_set()) {
            m.object_at(p).marked = ByteFlag::no();
            ctx.canvas.draw_object_normal(m.slot_at(p));
            break;
        }
    m.current_object = count > 0 ? slot : -1;
    ed.edit_mode = EditMode::Select;
    notify(ctx.undo.hooks.changes, Change::ObjectList);
    ctx.layers.update_tool_buttons(m, false);
    notify(ctx.undo.hooks.changes, Change::ToolsInUse);
    // The objects changed: the canvas rebuilds its extents and pick list.
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.canvas.redraw_canvas(false);
    ctx.commands.press_select_tool();
    return {};
}

} // namespace korvida
