// Drawing options, bounding boxes, extents, the pick segment list and the
// selection frame.
#include "canvas/canvas_view.h"
#include "controller/motion_planner.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace korvida {

// Derives from the drawing, the toolbars and the machine values what drawing and picking need:
// draw flags, boxes, extents, pick segments, the selection frame and line widths. Chains are read
// through read_points, and make_draw_options decides whether lead arcs enter the extents and the
// segment list. compute_extents refreshes the machine values and rebuilds the segment list first,
// but unites the boxes stored in the objects, so object_bounds must run after a chain changes.
// compute_selection_frame refreshes the boxes of selected objects itself.
ColorBytes split_color(uint32_t c)
{
    // The lowest byte comes first: 0x00332211 gives 0x11, 0x22, 0x33. The top byte is dropped.
    return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
            static_cast<uint8_t>((c >> 16) & 0xFF)};
}

namespace {

// Looks a button number up by name once and then reuses it. The map compares the key's address,
// not its text, so a key must stay alive as long as the map, as a string literal does. Each
// toolbar needs its own map, because the same key may have another number there.
bool pressed_by_key(const ToolbarState& bar, std::unordered_map<const char*, int>& numbers, const char* key)
{
    auto it = numbers.find(key);
    if (it == numbers.end())
        it = numbers.emplace(key, bar.number_of(QString::fromLatin1(key))).first;
    return bar.pressed(it->second);
}

} // namespace

bool CanvasView::view_button(const char* key) const
{
    return pressed_by_key(env.toolbars.view, view_button_numbers_, key);
}

bool CanvasView::snap_button(const char* key) const
{
    return pressed_by_key(env.toolbars.snap, snap_numbers_, key);
}

// Null for a slot outside the table; callers test for it instead of checking the range themselves.
const DrawObject* CanvasView::object(int32_t slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= env.drawing.object_table.size())
        return nullptr;
    return &env.drawing.object_table[static_cast<size_t>(slot)];
}

DrawOptions CanvasView::make_draw_options(int32_t slot) const
{
    const DrawObject* o = object(slot);
    if (!o)
        return DrawOptions {};
    const bool lead_arcs = view_button("anbogen");
    DrawOptions r;
    r.kind = o->kind;
    r.selected = o->selected.raw == 255;
    r.rapid = o->feed == -1.0;
    r.inactive = o->active.raw != 255;
    r.show_direction = view_button("richtung");
    r.show_start = view_button("startpunkte");
    // A lead arc shows only when both the object's own flag and the toolbar button are on. The
    // extents and the segment list follow the same two flags.
    r.show_lead_in = o->lead_in_on.raw == 255 && lead_arcs;
    r.show_lead_out = o->lead_out_on.raw == 255 && lead_arcs;
    r.show_paths = view_button("fraeswege");
    r.marked = o->marked.raw == 255;
    r.contour_index = -1;
    return r;
}

void CanvasView::read_object_vectors(const DrawObject& o, std::vector<PathVector>& out)
{
    read_points(o.vector_chain, o.vector_count, out);
}

void CanvasView::read_points(int32_t head, int32_t count, std::vector<PathVector>& out)
{
    // The buffer is sized before the read, and old records are cleared because callers reuse one
    // vector for many chains.
    out.assign(static_cast<size_t>(std::max(count, 0)), PathVector {});
    if (count <= 0) {
        out.clear();
        return;
    }
    const int32_t n = env.pool.read_vector_chain(count, head, out);
    // A broken chain keeps the records read before the break; none when the
    // head lies outside the pool.
    if (n < 0) {
        // Walk the links again to count the usable records. With count 4, head 5 and links 5 to 6
        // and 6 to 0, slots 5 and 6 count and two records remain. A link that does not lead to a
        // higher slot ends the walk, which also stops a chain that loops back.
        int32_t good = 0;
        int32_t slot = head;
        const auto& links = env.pool.vector_links();
        while (good < count && slot > 0 && static_cast<size_t>(slot) < links.size()) {
            ++good;
            const int32_t next = links[static_cast<size_t>(slot)];
            if (next <= slot)
                break;
            slot = next;
        }
        out.resize(static_cast<size_t>(std::min(good, count)));
    } else {
        out.resize(static_cast<size_t>(n));
    }
}

void CanvasView::object_bounds(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= env.drawing.object_table.size())
        return;
    DrawObject& o = env.drawing.object_table[static_cast<size_t>(slot)];
    std::vector<PathVector> v;
    read_object_vectors(o, v);
    // The box starts from first_vector, so an object without chain records still gets a box of
    // that single point.
    int32_t min_x = o.first_vector.x, max_x = min_x;
    int32_t min_y = o.first_vector.y, max_y = min_y;
    int32_t min_z = o.first_vector.z, max_z = min_z;
    // Entry 0 is left out, as it is for the object's segments in build_segment_list.
    for (size_t i = 1; i < v.size(); ++i) {
        min_x = std::min(min_x, v[i].x);
        max_x = std::max(max_x, v[i].x);
        min_y = std::min(min_y, v[i].y);
        max_y = std::max(max_y, v[i].y);
        min_z = std::min(min_z, v[i].z);
        max_z = std::max(max_z, v[i].z);
    }
    o.min_x = min_x;
    o.max_x = max_x;
    o.min_y = min_y;
    o.max_y = max_y;
    o.min_z = min_z;
    o.max_z = max_z;
}

void CanvasView::refresh_machine_inputs()
{
    env.hooks.linked().read_machine_inputs(env.machine);
}

void CanvasView::compute_extents()
{
    refresh_machine_inputs();
    build_segment_list();
    ViewState& w = view;
    const DrawingModel& d = env.drawing;
    // An empty drawing takes the machine area as its extents. Motor steps divided by steps per
    // unit give model units: at 1600 / 120000, an end at 1600 steps becomes 120000.
    if (d.last_object_index == -1) {
        const auto& area = env.machine.machine_area;
        const auto& steps = env.machine.steps_per_unit;
        w.extent_min_x = round_to_int32(area[0][0] / steps[0]);
        w.extent_max_x = round_to_int32(area[0][1] / steps[0]);
        w.extent_min_y = round_to_int32(area[1][0] / steps[1]);
        w.extent_max_y = round_to_int32(area[1][1] / steps[1]);
        w.extent_min_z = round_to_int32(area[2][0] / steps[2]);
        w.extent_max_z = round_to_int32(area[2][1] / steps[2]);
        return;
    }
    // The limits start inverted, so that the first box replaces both ends.
    w.extent_min_x = w.extent_min_y = w.extent_min_z = kExtentStart;
    w.extent_max_x = w.extent_max_y = w.extent_max_z = -kExtentStart;
    std::vector<PathVector> arc;
    for (int32_t p = 0; p <= d.last_object_index && static_cast<size_t>(p) < d.draw_order.size(); ++p) {
        const int32_t slot = d.slot_at(p);
        const DrawObject* o = object(slot);
        if (!o)
            continue;
        w.extent_min_x = std::min(w.extent_min_x, o->min_x);
        w.extent_max_x = std::max(w.extent_max_x, o->max_x);
        w.extent_min_y = std::min(w.extent_min_y, o->min_y);
        w.extent_max_y = std::max(w.extent_max_y, o->max_y);
        w.extent_min_z = std::min(w.extent_min_z, o->min_z);
        w.extent_max_z = std::max(w.extent_max_z, o->max_z);
        const DrawOptions r = make_draw_options(slot);
        // Lead arcs widen x and y only; the z extents come from the object boxes alone. Unlike an
        // object's own chain, an arc chain counts from entry 0.
        auto widen = [&](int32_t head, int32_t count) {
            read_points(head, count, arc);
            for (const PathVector& v : arc) {
                w.extent_min_x = std::min(w.extent_min_x, v.x);
                w.extent_max_x = std::max(w.extent_max_x, v.x);
                w.extent_min_y = std::min(w.extent_min_y, v.y);
                w.extent_max_y = std::max(w.extent_max_y, v.y);
            }
        };
        if (r.show_lead_in)
            widen(o->lead_in_chain, o->lead_in_count);
        if (r.show_lead_out)
            widen(o->lead_out_chain, o->lead_out_count);
    }
}

void CanvasView::build_segment_list()
{
    auto& list = segments.segment_list;
    // The list may hold more entries than are in use, so readers must go by segment_count. It is
    // zeroed before the early return, which leaves such a document with no pick segments.
    list.assign(2, PickSegment {});
    segments.segment_count = 0;
    if (env.document.diniso_document)
        return;
    const DrawingModel& d = env.drawing;
    int32_t n = 0;
    auto add = [&](const PathVector& a, const PathVector& b, int32_t slot) {
        // Growing to 2n + 1 takes the size from 2 to 5 to 11, so few appends have to move the
        // list.
        if (static_cast<size_t>(n) >= list.size())
            list.resize(2 * static_cast<size_t>(n) + 1);
        list[static_cast<size_t>(n++)] = {a.x, a.y, b.x, b.y, slot};
    };
    std::vector<PathVector> v;
    for (int32_t p = 0; p <= d.last_object_index && static_cast<size_t>(p) < d.draw_order.size(); ++p) {
        const int32_t slot = d.slot_at(p);
        const DrawObject* o = object(slot);
        if (!o)
            continue;
        const DrawOptions r = make_draw_options(slot);
        if (o->kind == KIND_DRILL) {
            const PathVector& f = o->first_vector;
            // A drill hole has one point, so it becomes a diagonal one unit long. At INT32_MAX the
            // coordinate stays put instead of overflowing.
            add(f, PathVector {0, f.x + (f.x < INT32_MAX ? 1 : 0), f.y + (f.y < INT32_MAX ? 1 : 0), 0}, slot);
        } else {
            read_object_vectors(*o, v);
            // Written as k + 1 < size because size - 1 would wrap round for an empty chain. Four
            // entries give the segments 1-2 and 2-3.
            for (size_t k = 1; k + 1 < v.size(); ++k)
                add(v[k], v[k + 1], slot);
        }
        // Reuses v, which is fine only because the object's own segments have already been added.
        auto arc = [&](int32_t head, int32_t count) {
            read_points(head, count, v);
            for (size_t j = 0; j + 1 < v.size(); ++j)
                add(v[j], v[j + 1], slot);
        };
        if (r.show_lead_in)
            arc(o->lead_in_chain, o->lead_in_count);
        if (r.show_lead_out)
            arc(o->lead_out_chain, o->lead_out_count);
    }
    segments.segment_count = n;
}

void CanvasView::compute_selection_frame()
{
    const DrawingModel& d = env.drawing;
    int32_t min_x = kExtentStart, min_y = kExtentStart, max_x = -kExtentStart, max_y = -kExtentStart;
    for (int32_t p = 0; p <= d.last_object_index && static_cast<size_t>(p) < d.draw_order.size(); ++p) {
        const int32_t slot = d.slot_at(p);
        const DrawObject* o = object(slot);
        if (!o || !o->selected.is_set())
            continue;
        // Updates the table entry that o points to, so the limits read next are current.
        object_bounds(slot);
        min_x = std::min(min_x, o->min_x);
        max_x = std::max(max_x, o->max_x);
        min_y = std::min(min_y, o->min_y);
        max_y = std::max(max_y, o->max_y);
    }
    double x0 = min_x, x1 = max_x, y0 = min_y, y1 = max_y;
    // A selection that is a single point, such as one drill hole, gets a frame 120000 units wide
    // and high, so that it has an area to work with.
    if (min_x == max_x && min_y == max_y) {
        x0 -= 60000.0;
        x1 += 60000.0;
        y0 -= 60000.0;
        y1 += 60000.0;
    }
    SelectionFrame& f = selection_frame;
    // The corners run round the rectangle from (x0, y0) along x first. The aspect below relies on
    // this order: corner 1 is the neighbour in x, corner 3 the one in y.
    f.x = {x0, x1, x1, x0};
    f.y = {y0, y0, y1, y1};
    f.start_x = f.x;
    f.start_y = f.y;
    f.centre_x = (x1 - x0) / 2.0 + x0;
    f.centre_y = (y1 - y0) / 2.0 + y0;
    // Aspect is height over width; a vertical line has no width to divide by and gets 1e9.
    if (std::fabs(f.x[0] - f.x[1]) > 0.0)
        f.aspect = std::hypot(f.x[3] - f.x[0], f.y[3] - f.y[0]) / std::hypot(f.x[1] - f.x[0], f.y[1] - f.y[0]);
    else
        f.aspect = 1e9;
    env.hooks.linked().show_transform_values(f, env.editor.rotation_angle);
}

// The buttons are tested in rising priority: the cutter width overrides the zoom width, which
// overrides the hairline.
int32_t CanvasView::line_width(const DrawObject& o, bool drill_is_thin)
{
    int32_t w = 1;
    if (view_button("liniehaar"))
        w = 1;
    if (view_button("liniezoom")) {
        // A scale of 5000 gives width 2; one of 25000 gives 0.4, which rounds to 0 and is raised
        // to 1.
        const int32_t z = round_to_int32(10000.0 / view.view_scale);
        w = z == 0 ? 1 : z;
    }
    if (view_button("liniefraeser")) {
        if (drill_is_thin && o.kind == KIND_DRILL) {
            w = 1;
        } else {
            // A tool number outside 1 to 10 falls back to the diameter of tool 1.
            const int t = o.tool >= 1 && o.tool <= 10 ? o.tool : 1;
            const int32_t d = round_to_int32(env.machine.tool_diameters[static_cast<size_t>(t - 1)]);
            // The lower bound is applied before abs, since INT32_MIN has no positive counterpart
            // in int32.
            const int32_t m = std::abs(std::max(view.model_to_screen_length(d), -INT32_MAX));
            w = std::clamp(m, 1, 2000);
        }
    }
    return w;
}

IntPoint CanvasView::tool_point() const
{
    const MachineInputs& m = env.machine;
    auto axis = [&](int a) {
        return round_to_int32(m.tool_position[static_cast<size_t>(a)] / m.axis_scale[static_cast<size_t>(a)] /
                              m.file_unit_factor);
    };
    // The view plane picks which two axes become the point's x and y; any value other than 1 or 2
    // gives the first two axes.
    switch (view.view_plane) {
    case 1:
        return {axis(0), axis(2)};
    case 2:
        return {axis(1), axis(2)};
    default:
        return {axis(0), axis(1)};
    }
}

int32_t CanvasView::screen_to_model_length(int32_t n)
{
    // Measures between two converted points, so an offset common to both cancels out. The length
    // is taken along the vertical, and the subtraction is done in double so that it cannot
    // overflow.
    const IntPoint a = snap_point({0, n});
    const IntPoint b = snap_point({0, 0});
    return round_to_int32(std::fabs(static_cast<double>(a.y) - static_cast<double>(b.y)));
}

} // namespace korvida
