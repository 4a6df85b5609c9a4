// A canvas of its own with the undo ring, the stand-in bars and a log of
// what a commit tells the windows, the command layer and the canvas: what
// the construction layer's tests build on.
#pragma once

#include <QStringList>

#include "canvas_fixture.h"
#include "construct/construct_commit.h"
#include "construct/construct_path.h"
#include "construct/construct_values.h"
#include "document/undo.h"
#include "params/machine_state.h"

namespace korvida::test {

struct LoggedWindows final : CommandLayerPort, CanvasPort {
    QStringList log;
    ChangeHub hub;
    std::vector<ChangeHub::Subscription> followed;

    LoggedWindows()
    {
        followed.push_back(hub.subscribe(Change::ObjectList, [this] { log << QStringLiteral("objects -1"); }));
        followed.push_back(hub.subscribe(Change::ToolsInUse, [this] { log << QStringLiteral("tool buttons"); }));
    }
    void update_edit_commands() override { log << QStringLiteral("edit commands"); }
    void update_cam_commands() override { log << QStringLiteral("cam commands"); }
    void draw_object_normal(int32_t slot) override { log << QStringLiteral("draw %1").arg(slot); }
};

struct ConstructFixture : CanvasFixture {
    UndoRing ring;
    MachineState machine_state;
    ModelHooks model_hooks;
    ConstructBarTexts bars;
    LoggedWindows windows;

    ConstructFixture()
    {
        ring.reset_new();
        options.arc_segment_length = 4000.0;
        model_hooks.changes = &windows.hub;
    }
    ConstructEnv env()
    {
        return ConstructEnv {editor,  UndoContext {drawing, pool, ring, machine_state, document, &layers, model_hooks},
                             layers,  options,
                             cv,      bars,
                             windows, windows};
    }
    bool commit(ShapeKind kind, bool no_draw = true)
    {
        ConstructEnv e = env();
        return commit_construct(e, kind, no_draw);
    }
    // A new object of `kind` from the construct as it stands; its slot.
    int32_t append(ShapeKind kind)
    {
        editor.edited_shape.reset();
        EXPECT_TRUE(commit(kind));
        return drawing.slot_at(drawing.last_object_index);
    }
    void set_circle(IntPoint centre, int32_t a, int32_t b, double start, double end, bool clockwise = false)
    {
        CircleShape& c = editor.construct_ellipse;
        c.centre = centre;
        c.radius_a = a;
        c.radius_b = b;
        c.start_angle = start;
        c.end_angle = end;
        c.clockwise = Flag16::from(clockwise);
        c.tool = 2;
    }
    void set_line(IntPoint a, IntPoint b)
    {
        editor.edit_points = {a, b};
        editor.edit_points_last = 1;
        editor.construct_line_tool = 3;
    }
    // The object's path (header at 0).
    std::vector<PathVector> chain(int32_t slot) { return read_object_chain(pool, obj(slot)); }
};

} // namespace korvida::test
