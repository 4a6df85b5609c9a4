// korvida-tool scene: builds the 3-D view's scene of a drawing without a
// display and prints its strips (type, vertices, depths, colours), the tool
// cube and the drawing extents' z range the build leaves.
#include <cstdio>
#include <set>
#include <string>

#include "canvas/canvas_view.h"
#include "params/default_params.h"
#include "params/param_texts.h"
#include "scene3d/scene_3d.h"
#include "state/tool_layers.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/drawing_file_io.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {
namespace {

// Builds the 3-D scene of one drawing file in memory and prints it as text. scene opens the file,
// applies the --off options to the tool layers and has a CanvasView compute the extents;
// build_3d_scene then works on that same view state, which is why the lowest z is copied before
// the build. For each strip the distinct depths and colours are collected in sets, and joined
// turns a set into an ascending list with commas, or an empty text for an empty set.
std::string joined(const std::set<long long>& values, const char* format)
{
    std::string s;
    char buf[32];
    for (const long long v : values) {
        // The value is passed as long long, so format needs an ll conversion. The longest decimal
        // value has 20 characters and fits the buffer.
        std::snprintf(buf, sizeof buf, format, v);
        s += (s.empty() ? "" : ",") + std::string(buf);
    }
    return s;
}

int scene(const Args& in)
{
    Args args = in;
    std::vector<int> switched_off;
    // Takes one --off per round until none is left, so the option may be repeated. The tools are
    // kept in a list because the layers are filled only when the drawing is opened.
    for (std::string tool; take_option(args, "--off", tool);) {
        const auto t = whole_arg("scene --off", tool, 1, 10);
        if (!t)
            return kUsageExit;
        switched_off.push_back(static_cast<int>(*t));
    }
    if (args.size() != 1)
        return 2;
    DrawingFileContent content;
    MachineState machine;
    ToolLayers layers;
    if (!open_drawing_for_tool(args[0], content, machine, layers))
        return 1;
    // The drawing's tool colours, as opening the drawing leaves them.
    for (size_t i = 0; i < 10; ++i)
        layers.tool_colors[i] = static_cast<WinRgb>(machine.tool_table[i].colour);
    // Indexed by the tool number as typed, without a shift: --off 3 clears entry 3. The colours
    // above are counted from 0.
    for (const int t : switched_off)
        layers.tool_enabled[static_cast<size_t>(t)] = false;
    // A single DIN/ISO object anywhere marks the whole drawing. last_object_index is itself a
    // valid index, hence the "<=".
    bool diniso = false;
    for (int32_t k = 0; k <= content.model.last_object_index; ++k)
        diniso = diniso || content.model.object_at(k).kind == KIND_DINISO;

    // The extents as the canvas computes them for the drawing.
    DocumentState document;
    document.diniso_document = diniso;
    EditorState editor;
    OptionValues options;
    Toolbars toolbars;
    MachineInputs inputs;
    TraceRing trace;
    CanvasHooks hooks;
    CanvasView view(
        CanvasEnv {content.model, content.pool, document, toolbars, layers, inputs, editor, options, trace, hooks});
    view.compute_extents();
    const int32_t min_z_before = view.view.extent_min_z;

    Scene3D s;
    SceneSources src {content.model, content.pool, diniso, layers, machine.tool_table, view.view, inputs};
    build_3d_scene(s, src);

    std::printf("%s: %d strips, %d vertices%s\n", args[0].c_str(), s.scene_strip_count, s.scene_vertex_count,
                diniso ? ", DIN/ISO import" : "");
    // A strip stores only its end, one past its last vertex; its start is the end of the strip
    // before. With ends 4 and 10, strip 1 has the vertices 4 to 9, six in all.
    int32_t start = 0;
    for (int32_t i = 0; i < s.scene_strip_count; ++i) {
        const SceneStrip& strip = s.scene_strips[static_cast<size_t>(i)];
        std::set<long long> zs, colours;
        for (int32_t k = start; k < strip.end; ++k) {
            const SceneVertex& v = s.scene_vertices[static_cast<size_t>(k)];
            // The cast drops any fraction, so depths that differ only behind the point appear
            // once.
            zs.insert(static_cast<long long>(v.z));
            colours.insert(v.colour);
        }
        std::printf("strip %d: %s %d vertices z %s colour %s\n", i,
                    strip.type == StripType::LineStrip ? "line" : "triangle", strip.end - start,
                    joined(zs, "%lld").c_str(), joined(colours, "%06llx").c_str());
        start = strip.end;
    }
    // Corner 0 is compared with corner 1 for x, corner 2 for y and corner 4 for z. The colour
    // shown is that of corner 0.
    const auto& c = s.tool_cube_vertices;
    std::printf("cube: x %.0f .. %.0f, y %.0f .. %.0f, z %.0f .. %.0f, colour %08x\n", c[0].x, c[1].x, c[0].y, c[2].y,
                c[0].z, c[4].z, c[0].colour);
    std::printf("extents z: %d .. %d (the drawing's own lowest z %d)\n", view.view.extent_min_z, view.view.extent_max_z,
                min_z_before);
    return 0;
}

KORVIDA_TOOL_COMMAND(
    "scene", "scene FILE.fdt [--off TOOL]...",
    "print the 3-D view's strips, tool cube and depth range of a drawing (--off: that tool's layer switched off)",
    scene);

} // namespace
} // namespace korvida::tool
