// The scene of the 3-D view: every object of the drawing as one strip per
// depth pass (drill holes as a diamond with a cylinder wall), in the
// renderer's own vertex layout so that a frame hands the tables over
// unchanged, and a small cube at the machine's tool position. Built without a
// display; the view, `korvida-tool scene` and the tests read the same tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/records.h"

namespace korvida {

struct DrawingModel;
class VectorPool;
struct ToolLayers;
struct ToolEntry;
struct ViewState;
struct MachineInputs;

// Position and diffuse colour, 16 bytes: the layout the renderer reads.
struct SceneVertex {
    float x = 0, y = 0, z = 0; // model units; pass depths lie below 0
    uint32_t colour = 0;       // 0x00RRGGBB, alpha 0
};
static_assert(sizeof(SceneVertex) == 16);

enum class StripType : int32_t { LineStrip = 3, TriangleStrip = 5 };

// A strip runs from the previous strip's end (the first from 0) to `end`.
struct SceneStrip {
    int32_t end = 0;
    StripType type = StripType::LineStrip;
};
static_assert(sizeof(SceneStrip) == 8);

// A cube corner, 28 bytes: position and colour read, the rest unused.
struct CubeVertex {
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0;
    std::array<uint32_t, 3> unused {};
};
static_assert(sizeof(CubeVertex) == 28);

inline constexpr int kCubeFaces = 6;
inline constexpr int kCubeVertexCount = 25; // six faces of four corners, 24 at the origin
// Red 150 in the renderer's order: the cube brightens what lies behind it.
inline constexpr uint32_t kCubeColour = 0x00960000u;
inline constexpr double kCubeHalfWidth = 40000;   // 1 mm
inline constexpr double kDrillMarkRadius = 50000; // 1.25 mm, whatever the tool

struct Scene3D {
    std::vector<SceneVertex> scene_vertices;
    int32_t scene_vertex_count = 0;
    std::vector<SceneStrip> scene_strips;
    int32_t scene_strip_count = 0;
    std::array<CubeVertex, kCubeVertexCount> tool_cube_vertices {};
};

// What the scene is built from. The extents' z range is written: a drawing
// that is no DIN/ISO import gets the depth of its deepest first pass.
struct SceneSources {
    const DrawingModel& drawing;
    const VectorPool& pool;
    bool diniso_document = false;
    const ToolLayers& layers;
    const std::array<ToolEntry, 11>& tool_table; // tool t at t - 1
    ViewState& extents;
    const MachineInputs& machine; // tool position and the factors the canvas divides it by
};

// Rebuilds both tables from the drawing and then the cube.
void build_3d_scene(Scene3D& scene, SceneSources& src);
// Refills the cube around the tool position.
void build_tool_cube(Scene3D& scene, const MachineInputs& machine);

// The tool position in drawing units, converted as the canvas' tool marker is.
std::array<double, 3> tool_point_3d(const MachineInputs& machine);

// A Windows colour word 0x00BBGGRR in the renderer's order 0x00RRGGBB.
uint32_t renderer_colour(uint32_t win_rgb_word);

} // namespace korvida
