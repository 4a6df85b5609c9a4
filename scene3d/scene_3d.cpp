// Building the 3-D view's strip tables and tool cube from the drawing.
#include "scene3d/scene_3d.h"

#include <algorithm>
#include <cmath>

#include "canvas/canvas_inputs.h"
#include "canvas/view_state.h"
#include "controller/machine_path.h"
#include "model/drawing.h"
#include "params/pass_depth.h"
#include "platform/numeric.h"
#include "platform/wincolor.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

// Turns the drawing into the vertex and strip tables of the 3-D view. build_3d_scene first adjusts
// the z extents, then empties the tables and walks the objects in drawing order, writing each pass
// through SceneWriter. A strip is stored as the vertex count at its end, so its vertices must be
// written before the end_strip that closes it. The tool cube comes last; it depends on the machine
// inputs alone and can be refilled without touching the strips.
constexpr size_t kTableStart = 1001;

int tool_of(const DrawObject& o)
{
    // A tool number outside 1 to 10 falls back to 1, so tool_of(o) - 1 is a valid index into the
    // tool table.
    return o.tool >= 1 && o.tool <= 10 ? o.tool : 1;
}

uint32_t object_colour(const DrawObject& o, const ToolLayers& layers)
{
    const int t = tool_of(o);
    // Later tests override earlier ones: a selected object on a switched-off layer ends up grey,
    // not yellow, and a selected rapid ends up yellow.
    WinRgb c = layers.color_of(t);
    // -1 in the feed field marks a rapid traverse of a DIN/ISO import.
    if (o.feed == -1.0)
        c = win_rgb(255, 0, 255);
    if (o.selected.raw == 255)
        c = win_rgb(255, 255, 0);
    if (!layers.layer_on(t))
        c = win_rgb(230, 230, 230);
    return renderer_colour(c);
}

class SceneWriter {
public:
    explicit SceneWriter(Scene3D& s) : s_(s) { }

    void vertex(double x, double y, double z, uint32_t colour)
    {
        s_.scene_vertices.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), colour});
        // Kept equal to the table size after each push, because end_strip stores this count as the
        // strip's exclusive end.
        s_.scene_vertex_count = static_cast<int32_t>(s_.scene_vertices.size());
    }
    void end_strip(StripType type)
    {
        s_.scene_strips.push_back({s_.scene_vertex_count, type});
        s_.scene_strip_count = static_cast<int32_t>(s_.scene_strips.size());
    }

private:
    Scene3D& s_;
};

void drill_hole(SceneWriter& w, const DrawObject& o, double depth, uint32_t colour)
{
    const double px = o.first_vector.x, py = o.first_vector.y, r = kDrillMarkRadius;
    // Read as a triangle strip, the first three points fill the left half and the last three the
    // right half, which is why the first point is repeated at the end.
    const double diamond[5][2] = {{px, py - r}, {px - r, py}, {px, py + r}, {px + r, py}, {px, py - r}};
    for (const auto& p : diamond)
        w.vertex(p[0], p[1], 0.0, colour);
    w.end_strip(StripType::TriangleStrip);
    // Eleven steps of 36 degrees: k = 10 falls on k = 0 again and closes the wall. Each step
    // writes a point at z 0 and one at depth, 22 vertices in all.
    for (int k = 0; k <= 10; ++k) {
        const double a = k * 36.0 * kPi / 180.0;
        const double x = px + r * std::sin(a), y = py - r * std::cos(a);
        w.vertex(x, y, 0.0, colour);
        w.vertex(x, y, depth, colour);
    }
    w.end_strip(StripType::TriangleStrip);
}

} // namespace

uint32_t renderer_colour(uint32_t win_rgb_word)
{
    return win_rgb_to_argb(win_rgb_word) & 0x00FFFFFFu;
}

std::array<double, 3> tool_point_3d(const MachineInputs& m)
{
    std::array<double, 3> p {};
    // The result is in whole drawing units. Both divisors must be nonzero, as nothing here checks
    // them.
    for (size_t a = 0; a < 3; ++a)
        p[a] = round_to_int32(m.tool_position[a] / m.axis_scale[a] / m.file_unit_factor);
    return p;
}

void build_3d_scene(Scene3D& scene, SceneSources& src)
{
    const DrawingModel& d = src.drawing;
    const auto entry = [&](const DrawObject& o) -> const ToolEntry& {
        return src.tool_table[static_cast<size_t>(tool_of(o) - 1)];
    };
    // An import keeps the z range it came with, since its vertices carry their own z.
    if (!src.diniso_document) {
        src.extents.extent_max_z = 100;
        for (int32_t i = 0; i <= d.last_object_index; ++i) {
            // Depths are positive in the tool table and negative in the scene: a first depth of
            // 80000 gives -80000. The minimum is lowered from its value on entry, never raised.
            const double e = -entry(d.object_at(i)).first_depth;
            if (e < src.extents.extent_min_z)
                src.extents.extent_min_z = round_to_int32(e);
        }
    }

    scene.scene_vertices.clear();
    // A starting size, not a limit; the vectors grow beyond it when needed.
    scene.scene_vertices.reserve(kTableStart);
    scene.scene_strips.clear();
    scene.scene_strips.reserve(kTableStart);
    scene.scene_vertex_count = 0;
    scene.scene_strip_count = 0;
    SceneWriter w(scene);
    const ObjectSource objects {&src.drawing, &src.pool, false, 4000};
    std::vector<PathVector> vectors;
    for (int32_t i = 0; i <= d.last_object_index; ++i) {
        const int32_t slot = d.slot_at(i);
        const DrawObject& o = d.object_table[static_cast<size_t>(slot)];
        const uint32_t colour = object_colour(o, src.layers);
        const ToolEntry& tool = entry(o);
        // The pass loop includes its upper bound, so a tool with 2 passes gives three strips and
        // an import, with 0, gives one.
        const int32_t passes = src.diniso_document ? 0 : tool.passes;
        // The object's own points, read once for all its passes.
        int32_t n = 0;
        if (o.kind != KIND_DRILL)
            n = load_object_vectors(objects, slot, vectors);
        for (int32_t l = 0; l <= passes; ++l) {
            const double depth = round_half_even(-pass_depth(tool, l));
            if (o.kind == KIND_DRILL) {
                drill_hole(w, o, depth, colour);
                // Goes on to the next pass, not the next object; a hole is drawn from first_vector
                // and needs no loaded vectors.
                continue;
            }
            const PathVector& f = o.first_vector;
            w.vertex(f.x, f.y, src.diniso_document ? f.z : depth, colour);
            // first_vector has already been written, so the loaded points join from index 2: with
            // n = 5 the strip has four vertices.
            for (int32_t k = 2; k < n; ++k) {
                const PathVector& v = vectors[static_cast<size_t>(k)];
                w.vertex(v.x, v.y, src.diniso_document ? v.z : depth, colour);
            }
            w.end_strip(StripType::LineStrip);
        }
    }
    build_tool_cube(scene, src.machine);
}

void build_tool_cube(Scene3D& scene, const MachineInputs& machine)
{
    // Sets the colour too, as corner() writes positions alone. Vertex 24 is not touched below and
    // so stays at the origin.
    for (CubeVertex& v : scene.tool_cube_vertices)
        v = CubeVertex {0, 0, 0, kCubeColour, {}};
    const auto [x, y, z] = tool_point_3d(machine);
    const double h = kCubeHalfWidth;
    auto corner = [&](size_t i, double cx, double cy, double cz) {
        CubeVertex& v = scene.tool_cube_vertices[i];
        v.x = static_cast<float>(cx);
        v.y = static_cast<float>(cy);
        v.z = static_cast<float>(cz);
    };
    // Each face in the order it is drawn as a fan.
    const double sx[4] = {-h, h, h, -h}, sy[4] = {-h, -h, h, h};
    // The pairs go round the square, (-h, -h), (-h, h), (h, h), (h, -h), so that a fan from the
    // first corner covers the face without crossing itself.
    const double a[4] = {-h, -h, h, h}, b[4] = {-h, h, h, -h};
    // Each turn sets corner k of all six faces; k = 1 fills vertices 1, 5, 9, 13, 17 and 21.
    for (size_t k = 0; k < 4; ++k) {
        corner(0 + k, x + sx[k], y + sy[k], z - h);
        corner(4 + k, x + sx[k], y + sy[k], z + h);
        corner(8 + k, x - h, y + a[k], z + b[k]);
        corner(12 + k, x + h, y + a[k], z + b[k]);
        corner(16 + k, x + a[k], y + h, z + b[k]);
        corner(20 + k, x + a[k], y - h, z + b[k]);
    }
}

} // namespace korvida
