// The 3-D view's scene and camera without a display: strips per depth pass,
// drill-hole marks, colours, a DIN/ISO import at its own heights, the tool
// cube where the canvas' marker stands, the opening view against the
// world-to-window formula, and `korvida-tool scene` on a saved drawing.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "canvas/canvas_inputs.h"
#include "canvas/view_state.h"
#include "document/drawing_samples.h"
#include "model/drawing.h"
#include "params/machine_state.h"
#include "platform/user_port.h"
#include "scene3d/view_3d_camera.h"
#include "state/tool_layers.h"

using namespace korvida;

namespace {

struct SceneWorld {
    DrawingModel drawing;
    VectorPool pool;
    ToolLayers layers;
    std::array<ToolEntry, 11> tools {};
    ViewState extents;
    MachineInputs machine;
    bool diniso = false;
    Scene3D scene;

    SceneWorld()
    {
        for (int t = 1; t <= 10; ++t)
            layers.tool_enabled[static_cast<size_t>(t)] = true;
    }
    int32_t add(std::vector<PathVector> points, uint8_t tool, uint8_t kind)
    {
        return append_object(drawing, pool, points, tool, kind, SlotPolicy::DrawingTool);
    }
    DrawObject& object(int32_t slot) { return drawing.object_table[static_cast<size_t>(slot)]; }
    void build()
    {
        SceneSources src {drawing, pool, diniso, layers, tools, extents, machine};
        build_3d_scene(scene, src);
    }
    // The strips as (type, vertex count, set of z values).
    struct Strip {
        StripType type;
        int32_t count;
        std::vector<float> z;
        uint32_t colour;
    };
    std::vector<Strip> strips() const
    {
        std::vector<Strip> out;
        int32_t start = 0;
        for (int32_t i = 0; i < scene.scene_strip_count; ++i) {
            const SceneStrip& s = scene.scene_strips[static_cast<size_t>(i)];
            Strip r {s.type, s.end - start, {}, scene.scene_vertices[static_cast<size_t>(start)].colour};
            for (int32_t k = start; k < s.end; ++k) {
                const float z = scene.scene_vertices[static_cast<size_t>(k)].z;
                if (std::find(r.z.begin(), r.z.end(), z) == r.z.end())
                    r.z.push_back(z);
            }
            out.push_back(r);
            start = s.end;
        }
        return out;
    }
};

std::vector<PathVector> rectangle(int32_t w, int32_t h)
{
    return {{CODE_FIRST, 0, 0, 0},
            {CODE_FOLLOWING, w, 0, 0},
            {CODE_FOLLOWING, w, h, 0},
            {CODE_FOLLOWING, 0, h, 0},
            {CODE_FOLLOWING, 0, 0, 0}};
}

} // namespace

// Pass l lies at −first − l·step; a drill hole repeats its diamond and wall
// in every pass; the extents get the deepest first pass and a top of 100.
TEST(Scene3D, OneStripPerPassAndDrillMarks)
{
    SceneWorld w;
    w.tools[0] = ToolEntry {.name = {}, .first_depth = 40000, .step_down = 20000, .passes = 2};
    w.tools[1] = ToolEntry {.name = {}, .first_depth = 80000.4, .step_down = 10000, .passes = 1};
    w.add(rectangle(4000000, 2000000), 1, KIND_RECT);
    w.add({{CODE_FIRST, 100, 200, 0}}, 2, KIND_DRILL);
    w.add({{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 10, 10, 0}}, 1, KIND_LINE);
    w.extents.extent_min_z = -1000;
    w.extents.extent_max_z = 7;
    w.build();

    const auto s = w.strips();
    ASSERT_EQ(s.size(), 3u + 4u + 3u);
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(s[static_cast<size_t>(l)].type, StripType::LineStrip);
        EXPECT_EQ(s[static_cast<size_t>(l)].count, 5);
        EXPECT_EQ(s[static_cast<size_t>(l)].z, std::vector<float>({-40000.0f - 20000.0f * static_cast<float>(l)}));
    }
    for (int l = 0; l < 2; ++l) {
        const auto& diamond = s[static_cast<size_t>(3 + 2 * l)];
        const auto& wall = s[static_cast<size_t>(4 + 2 * l)];
        EXPECT_EQ(diamond.type, StripType::TriangleStrip);
        EXPECT_EQ(diamond.count, 5);
        EXPECT_EQ(diamond.z, std::vector<float>({0.0f}));
        EXPECT_EQ(wall.type, StripType::TriangleStrip);
        EXPECT_EQ(wall.count, 22);
        EXPECT_EQ(wall.z, std::vector<float>({0.0f, -80000.0f - 10000.0f * static_cast<float>(l)}));
    }
    // The wall starts below the hole's centre, 1.25 mm away.
    const SceneVertex& first_wall = w.scene.scene_vertices[3 * 5 + 5];
    EXPECT_FLOAT_EQ(first_wall.x, 100.0f);
    EXPECT_FLOAT_EQ(first_wall.y, 200.0f - 50000.0f);
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ(s[static_cast<size_t>(7 + l)].count, 2); // a two-point line
    EXPECT_EQ(w.extents.extent_max_z, 100);
    EXPECT_EQ(w.extents.extent_min_z, -80000);

    // An empty drawing: empty tables, only the cube.
    SceneWorld empty;
    empty.build();
    EXPECT_EQ(empty.scene.scene_strip_count, 0);
    EXPECT_EQ(empty.scene.scene_vertex_count, 0);
    EXPECT_EQ(empty.scene.tool_cube_vertices[0].colour, kCubeColour);
}

// Each later rule overrides the earlier: rapid, then selected, then a layer
// switched off.
TEST(Scene3D, ColoursOfRapidSelectedAndSwitchedOffObjects)
{
    const struct {
        double feed;
        bool selected;
        bool layer_on;
        uint32_t colour; // 0x00RRGGBB
    } cases[] = {
        {0.0, false, true, 0x000080u},   // tool 1's colour, RGB(0, 0, 128)
        {-1.0, false, true, 0xFF00FFu},  // rapid traverse
        {-1.0, true, true, 0xFFFF00u},   // selected rapid: yellow
        {0.0, true, false, 0xE6E6E6u},   // selected on a switched-off layer: light grey
        {-1.0, false, false, 0xE6E6E6u}, // rapid on a switched-off layer
    };
    for (const auto& c : cases) {
        SceneWorld w;
        w.layers.tool_colors[0] = win_rgb(0, 0, 128);
        const int32_t slot = w.add({{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 10, 0, 0}}, 1, KIND_LINE);
        w.object(slot).feed = c.feed;
        w.object(slot).selected = ByteFlag::from(c.selected);
        w.layers.tool_enabled[1] = c.layer_on;
        w.build();
        ASSERT_EQ(w.scene.scene_vertex_count, 2);
        EXPECT_EQ(w.scene.scene_vertices[0].colour, c.colour) << c.feed << c.selected << c.layer_on;
    }
}

// A DIN/ISO import: one strip per object at the points' own heights, drill
// holes at the tool's depth, the extents left alone.
TEST(Scene3D, DinIsoImportKeepsItsOwnHeights)
{
    SceneWorld w;
    w.diniso = true;
    w.tools[0] = ToolEntry {.name = {}, .first_depth = 40000, .step_down = 20000, .passes = 3};
    w.add({{CODE_FIRST, 0, 0, 5}, {CODE_FOLLOWING, 10, 0, -7}, {CODE_FOLLOWING, 10, 10, -9}}, 1, KIND_DINISO);
    w.add({{CODE_FIRST, 50, 50, 0}}, 1, KIND_DRILL);
    w.extents.extent_min_z = -3;
    w.extents.extent_max_z = 4;
    w.build();
    const auto s = w.strips();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].z, std::vector<float>({5.0f, -7.0f, -9.0f}));
    EXPECT_EQ(s[2].z, std::vector<float>({0.0f, -40000.0f}));
    EXPECT_EQ(w.extents.extent_min_z, -3);
    EXPECT_EQ(w.extents.extent_max_z, 4);
}

// The cube stands where the canvas' tool marker stands: the machine position
// divided by the axis scale and the file unit factor.
TEST(Scene3D, ToolCubeAtTheCanvasToolPosition)
{
    SceneWorld w;
    w.machine.tool_position = {800000.0, 400000.0, -40000.0};
    w.machine.axis_scale = {4.0, 2.0, 1.0};
    w.machine.file_unit_factor = 0.5;
    w.build();
    const auto& c = w.scene.tool_cube_vertices;
    const float x = 400000, y = 400000, z = -80000, h = 40000;
    EXPECT_FLOAT_EQ(c[0].x, x - h);
    EXPECT_FLOAT_EQ(c[0].y, y - h);
    EXPECT_FLOAT_EQ(c[0].z, z - h);
    EXPECT_FLOAT_EQ(c[6].x, x + h);
    EXPECT_FLOAT_EQ(c[6].y, y + h);
    EXPECT_FLOAT_EQ(c[6].z, z + h);
    EXPECT_FLOAT_EQ(c[13].x, x + h); // face x = X + h
    EXPECT_FLOAT_EQ(c[13].z, z + h);
    EXPECT_FLOAT_EQ(c[21].y, y - h); // face y = Y − h
    EXPECT_EQ(c[24].x, 0.0f);
    for (const CubeVertex& v : c)
        EXPECT_EQ(v.colour, kCubeColour);
}

// The opening view shows x to the right and y upwards: every point lands
// where eye coordinates (X − cx, Y − cy, E + Z) put it with the view's
// field of view and aspect, and the depth is 1 − 0.01 / ez.
TEST(View3DCamera, OpeningViewFollowsTheWorldToWindowFormula)
{
    ViewState e;
    e.extent_min_x = 0;
    e.extent_max_x = 4000000;
    e.extent_min_y = 0;
    e.extent_max_y = 2000000;
    View3DCamera c;
    setup_3d_camera(c, e);
    const double eye = 4000000 / 2 / std::atan(0.001) * 2;
    EXPECT_NEAR(c.view_3d_eye_distance, eye, 1e-3);
    const double s = 1 / std::tan(0.0005);
    const struct {
        double x, y, z;
    } points[] = {{0, 0, 0}, {4000000, 2000000, 0}, {1000000, 1500000, -80000}, {2000000, 1000000, 40000}};
    for (const auto& p : points) {
        const Vector4 v =
            view_3d_project(c, make_vector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
        const double ex = p.x - 2000000, ey = p.y - 1000000, ez = eye + p.z;
        EXPECT_NEAR(v.x, ex * s / 0.6793 / ez, 1e-4) << p.x << " " << p.y;
        EXPECT_NEAR(v.y, ey * s / ez, 1e-4) << p.x << " " << p.y;
        EXPECT_NEAR(v.z, 1 - 0.01 / ez, 1e-6);
    }
    // The drawing's x edges lie outside the view, its y edges inside.
    EXPECT_GT(std::abs(view_3d_project(c, make_vector3(0, 1000000, 0)).x), 1.0f);
    EXPECT_NEAR(view_3d_project(c, make_vector3(2000000, 2000000, 0)).y, 0.5, 1e-3);
}

// A drawing without width in x (a vertical line) is still seen whole: the
// eye distance comes from the larger width, and a dot from 1 mm.
TEST(View3DCamera, DrawingWithoutWidthInXStillShows)
{
    const struct {
        int32_t width_x, width_y;
        double seen_width;
    } cases[] = {{0, 2000000, 2000000}, {0, 0, 40000}, {4000000, 400000, 4000000}};
    for (const auto& k : cases) {
        ViewState e;
        e.extent_max_x = k.width_x;
        e.extent_max_y = k.width_y;
        View3DCamera c;
        setup_3d_camera(c, e);
        EXPECT_NEAR(c.view_3d_eye_distance, k.seen_width / 2 / std::atan(0.001) * 2, 1e-2);
        const Vector4 top = view_3d_project(c, make_vector3(0, static_cast<float>(k.width_y), 0));
        EXPECT_TRUE(std::isfinite(top.y));
        EXPECT_LE(std::abs(top.y), 1.0f + 1e-4f);
    }
}

// korvida-tool scene prints the strips of a saved drawing: three passes of a
// rectangle, a drill hole's strips, the colours and the depth range; and of
// a DIN/ISO import the rapids in magenta at their own heights.
TEST(Scene3DTool, PrintsTheStripsOfADrawingAndOfAnImport)
{
    QTemporaryDir dir;
    samples::OwnedDrawing d;
    ParamTexts& p = d.params->param_texts;
    p.tool_texts[0][4] = QStringLiteral("1,00"); // 1.Tiefe
    p.tool_texts[0][5] = QStringLiteral("0,50"); // Zustellung
    p.tool_texts[0][6] = QStringLiteral("2");    // Anzahl
    p.tool_texts[1][4] = QStringLiteral("2,00");
    p.tool_texts[1][6] = QStringLiteral("0");
    p.tool_box_colors[0] = p.tool_box_colors[1] = static_cast<int32_t>(win_rgb(0, 0, 128));
    const int32_t rect = append_object(d.model, d.pool, rectangle(4000000, 2000000), 1, KIND_RECT, SlotPolicy::Reader);
    append_object(d.model, d.pool, {{CODE_FIRST, 100, 200, 0}}, 2, KIND_DRILL, SlotPolicy::Reader);
    samples::object(d, rect).selected = ByteFlag::yes();
    const QString file = dir.filePath(QStringLiteral("teil.fdt"));
    ScriptedUserPort user;
    ASSERT_TRUE(save_drawing_file(file, d.targets(), user));

    auto run = [](const QStringList& args) {
        QProcess tool;
        tool.start(QStringLiteral(KORVIDA_TOOL), args);
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput());
    };
    const QString out = run({QStringLiteral("scene"), file});
    for (const char* line :
         {"strip 0: line 5 vertices z -40000 colour ffff00", "strip 1: line 5 vertices z -60000 colour ffff00",
          "strip 2: line 5 vertices z -80000 colour ffff00", "strip 3: triangle 5 vertices z 0 colour 000080",
          "strip 4: triangle 22 vertices z -80000,0 colour 000080", "extents z: -80000 .. 100"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(line))) << line << "\n" << out.toStdString();
    // The drill hole's layer switched off: light grey.
    const QString off = run({QStringLiteral("scene"), file, QStringLiteral("--off"), QStringLiteral("2")});
    EXPECT_TRUE(off.contains(QStringLiteral("strip 3: triangle 5 vertices z 0 colour e6e6e6"))) << off.toStdString();

    const QString imported = dir.filePath(QStringLiteral("plus.fdt"));
    run({QStringLiteral("import"), QStringLiteral(KORVIDA_FIXTURES "/diniso/plus_signs.nc"), QStringLiteral("-o"),
         imported});
    const QString din = run({QStringLiteral("scene"), imported});
    EXPECT_TRUE(din.contains(QStringLiteral("DIN/ISO import"))) << din.toStdString();
    EXPECT_TRUE(din.contains(QStringLiteral("z 0,200000 colour ff00ff"))) << din.toStdString(); // G0 Z+5
    EXPECT_FALSE(din.contains(QStringLiteral("extents z: -"))) << din.toStdString();
}
