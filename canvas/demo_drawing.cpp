// The built-in demo drawing.
#include "canvas/demo_drawing.h"

#include <cmath>

#include "platform/numeric.h"

namespace korvida {

namespace {

// Fills an empty drawing with a fixed set of figures. Points are given in millimetres times kMm,
// turned into coded vectors by add_path_object and appended as objects; the slot that comes back
// is then used to set what the vectors do not carry, such as selection, feed or a lead-in. Lead-in
// and contour chains are written straight to the pool and hung on their object afterwards. Model
// and pool are reset before the first object, and the tool buttons are updated after the last.
constexpr int32_t kMm = kModelUnitsPerMm;

// Both ends of the turn are included, so steps + 1 points come back and the last falls on the
// first again. With 90 steps the points lie 4 degrees apart.
std::vector<IntPoint> circle_points(IntPoint c, int32_t r, int steps)
{
    std::vector<IntPoint> p;
    for (int i = 0; i <= steps; ++i) {
        const double a = kTwoPi * i / steps;
        p.push_back({c.x + round_to_int32(r * std::cos(a)), c.y + round_to_int32(r * std::sin(a))});
    }
    return p;
}

// Every cell gets CODE_FOLLOWING, the first one too, unlike the chain of an object. The caller
// must store the count beside the returned head, as such chains are read by both.
int32_t points_chain(VectorPool& pool, const std::vector<IntPoint>& points)
{
    std::vector<PathVector> v;
    for (const IntPoint& p : points)
        v.push_back({CODE_FOLLOWING, p.x, p.y, 0});
    const int32_t head = pool.alloc_vector_chain(static_cast<int32_t>(v.size()));
    pool.write_vector_chain(static_cast<int32_t>(v.size()), head, v);
    return head;
}

} // namespace

int32_t add_path_object(CanvasEnv& env, const std::vector<IntPoint>& points, uint8_t tool, uint8_t kind)
{
    std::vector<PathVector> v;
    for (size_t i = 0; i < points.size(); ++i) {
        // The drill test has to come first: the points p, p of a hole become CODE_FIRST and
        // CODE_DRILL_SECOND, while index 1 of another kind is CODE_FOLLOWING.
        const int32_t code = kind == KIND_DRILL && i == 1 ? CODE_DRILL_SECOND : (i == 0 ? CODE_FIRST : CODE_FOLLOWING);
        v.push_back({code, points[i].x, points[i].y, 0});
    }
    return append_object(env.drawing, env.pool, v, tool, kind, SlotPolicy::DrawingTool);
}

void build_demo_drawing(CanvasEnv& env)
{
    env.drawing.reset_new();
    env.pool.init_vector_pool(1);
    env.document.document_open = true;
    MachineInputs& m = env.machine;
    // The factor of the first axis scales all three ranges; z runs from -100 up to 0.
    const double steps = m.steps_per_unit[0] * kMm;
    m.machine_area = {{{0.0, 300 * steps}, {0.0, 200 * steps}, {-100 * steps, 0.0}}};

    // A closed rectangle (tool 1) with a lead-in arc and a compensated contour.
    const int32_t rect = add_path_object(env,
                                         {{20 * kMm, 20 * kMm},
                                          {120 * kMm, 20 * kMm},
                                          {120 * kMm, 90 * kMm},
                                          {20 * kMm, 90 * kMm},
                                          {20 * kMm, 20 * kMm}},
                                         1, KIND_RECT);
    {
        // The reference stays inside this block because the later appends may grow the table.
        DrawObject& o = env.drawing.object_table[static_cast<size_t>(rect)];
        // A quarter circle about (12, 20) mm from above it down to the start point.
        std::vector<IntPoint> arc;
        for (int i = 0; i <= 8; ++i) {
            // i = 0 gives 90 degrees, the point (12, 28) mm; i = 8 gives 0 degrees, (20, 20) mm,
            // where the rectangle starts.
            const double a = kPi / 2.0 * (8 - i) / 8.0;
            arc.push_back(
                {12 * kMm + round_to_int32(8 * kMm * std::cos(a)), 20 * kMm + round_to_int32(8 * kMm * std::sin(a))});
        }
        // The old chain goes back to the pool before its head is overwritten, else its cells would
        // be lost.
        env.pool.free_vector_chain(o.lead_in_chain);
        o.lead_in_chain = points_chain(env.pool, arc);
        o.lead_in_count = static_cast<int32_t>(arc.size());
        o.lead_in_on = ByteFlag::yes();
        const std::vector<IntPoint> inner = {{23 * kMm, 23 * kMm},
                                             {117 * kMm, 23 * kMm},
                                             {117 * kMm, 87 * kMm},
                                             {23 * kMm, 87 * kMm},
                                             {23 * kMm, 23 * kMm}};
        const int32_t contour = points_chain(env.pool, inner);
        // offset_chain does not hold contour points but one cell per contour with that contour's
        // head and count.
        const std::vector<PathVector> dir = {
            CompensatedContourEntry {contour, static_cast<int32_t>(inner.size())}.to_cell()};
        env.pool.free_vector_chain(o.offset_chain);
        o.offset_chain = env.pool.alloc_vector_chain(1);
        env.pool.write_vector_chain(1, o.offset_chain, dir);
        o.offset_count = 1;
        o.offsets_valid = ByteFlag::yes();
        o.radius_comp = COMP_INSIDE;
    }
    // A circle (tool 2), an open zigzag (tool 4), a selected polyline (tool 7).
    add_path_object(env, circle_points({200 * kMm, 60 * kMm}, 35 * kMm, 90), 2, KIND_CIRCLE);
    add_path_object(env,
                    {{20 * kMm, 120 * kMm},
                     {50 * kMm, 170 * kMm},
                     {80 * kMm, 120 * kMm},
                     {110 * kMm, 170 * kMm},
                     {140 * kMm, 120 * kMm}},
                    4, KIND_POLYLINE);
    const int32_t sel = add_path_object(env, {{160 * kMm, 120 * kMm}, {280 * kMm, 120 * kMm}, {280 * kMm, 170 * kMm}},
                                        7, KIND_POLYLINE);
    env.drawing.object_table[static_cast<size_t>(sel)].selected = ByteFlag::yes();
    // Drill holes (tool 3).
    for (int i = 0; i < 4; ++i) {
        const IntPoint p {(170 + 30 * i) * kMm, 185 * kMm};
        // The holes stand at x = 170, 200, 230 and 260 mm.
        add_path_object(env, {p, p}, 3, KIND_DRILL);
    }
    // A rapid move as a DIN/ISO program has it, and an inactive object.
    const int32_t rapid = add_path_object(env, {{140 * kMm, 10 * kMm}, {290 * kMm, 10 * kMm}}, 5, KIND_DINISO);
    env.drawing.object_table[static_cast<size_t>(rapid)].feed = -1.0;
    const int32_t off = add_path_object(env, {{150 * kMm, 100 * kMm}, {290 * kMm, 100 * kMm}}, 6, KIND_LINE);
    env.drawing.object_table[static_cast<size_t>(off)].active = ByteFlag::no();

    env.layers.update_tool_buttons(env.drawing, true);
}

} // namespace korvida
