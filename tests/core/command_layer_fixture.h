// A command-layer context over its own tables and undo ring, with a canvas
// and edit and CAM operations that log what the command layer asks of them.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <set>

#include "document/model_hooks.h"
#include "document/undo.h"
#include "editor/command_layer.h"
#include "params/machine_state.h"

namespace korvida {

// Logs the calls a test looks for into log; the view plane, the pixel scale
// of snapping and lengths, the rows of the milling order and the objects
// whose compensation falls back to the centre path are the test's to set.
struct RecordingPorts final : CanvasPort, EditOperations, CamOperations {
    QStringList& log;
    DrawingModel& model;
    int plane = 0;
    int32_t pixel_scale = 1;
    int order_rows = 0;
    bool apply_enabled = true;
    bool left_held = false;
    std::set<int32_t> uncompensable;

    RecordingPorts(QStringList& log, DrawingModel& model) : log(log), model(model) { }

    void draw_node_markers(int32_t, bool erase) override
    {
        log << (erase ? QStringLiteral("nodes off") : QStringLiteral("nodes on"));
    }
    void draw_marker(int code, IntPoint) override { log << QStringLiteral("marker %1").arg(code); }
    IntPoint snap_point(IntPoint px) override { return {px.x * pixel_scale, px.y * pixel_scale}; }
    IntPoint model_to_screen(IntPoint p) override { return {p.x / pixel_scale, p.y / pixel_scale}; }
    int32_t screen_to_model_length(int32_t n) override { return n * pixel_scale; }
    int view_plane() override { return plane; }
    void set_view_plane(int p) override { plane = p; }
    void focus_canvas() override { log << QStringLiteral("focus"); }
    void mouse_down(int b, int, double, double) override { log << QStringLiteral("down %1").arg(b); }
    void mouse_up(int b, int s, double, double) override { log << QStringLiteral("up %1 %2").arg(b).arg(s); }
    void open_property_bar() override { log << QStringLiteral("property bar"); }
    bool left_button_down() override { return left_held; }

    void delete_selection() override { log << QStringLiteral("delete"); }
    void close_object(int32_t s) override { log << QStringLiteral("close %1").arg(s); }

    void reverse_direction(int32_t s) override { log << QStringLiteral("reverse %1").arg(s); }
    void compute_radius_compensation(int32_t slot) override
    {
        if (uncompensable.contains(slot))
            model.object_table[static_cast<size_t>(slot)].radius_comp = COMP_NONE;
    }
    void optimize_move_left() override
    {
        log << QStringLiteral("<--");
        --order_rows;
    }
    void optimize_move_right() override
    {
        log << QStringLiteral("-->");
        ++order_rows;
    }
    int optimize_order_rows() override { return order_rows; }
    void optimize_enable_apply(bool enabled) override { apply_enabled = enabled; }
};

// The construction layer's routines, logged.
struct LoggedConstruct final : ConstructRoutines {
    QStringList& log;
    explicit LoggedConstruct(QStringList& l) : log(l) { }
    void draw_construct_preview(ShapeKind kind, bool) override
    {
        log << QStringLiteral("preview %1").arg(object_kind_of(kind));
    }
};

// The tables and hooks; a test may make several.
struct CommandWorld {
    DocumentState document;
    DrawingModel model;
    VectorPool pool;
    ToolLayers layers;
    EditorState editor;
    Toolbars toolbars;
    CommandState form;
    CommandHooks hooks;
    QStringList log; // "name args" of every hook and port called
    RecordingPorts recorder {log, model};
    CommandPorts ports {.canvas = &recorder, .edits = &recorder, .cam = &recorder};
    ScriptedUserPort user;
    ProgramState program;
    UndoRing undo;
    MachineState machine;
    ModelHooks model_hooks;
    CommandContext c {document, model, pool, layers, editor, toolbars, form, hooks, ports, user, program};
    LoggedConstruct construct {log};
    bool& left_held = recorder.left_held;

    void note(const QString& s) { log << s; }
    bool called(const QString& s) const { return log.contains(s); }

    CommandWorld()
    {
        c.undo = &undo;
        c.machine = &machine;
        c.model_hooks = &model_hooks;
        document.document_open = true;
        editor.edit_mode = EditMode::Select;
        for (int t = 1; t <= 10; ++t)
            layers.tool_enabled[static_cast<size_t>(t)] = true;
        hooks.construct = &construct;
    }

    // An object from its points (entries 1..); returns its slot.
    int32_t add(std::vector<PathVector> points, uint8_t kind, uint8_t tool = 1)
    {
        return append_object(model, pool, points, tool, kind, SlotPolicy::DrawingTool);
    }
    int32_t add_line(int32_t x = 0)
    {
        return add({{CODE_FIRST, x, 0, 0}, {CODE_FOLLOWING, x + 40000, 0, 0}}, KIND_LINE);
    }
    int32_t add_closed(uint8_t tool = 1)
    {
        return add({{CODE_FIRST, 0, 0, 0},
                    {CODE_FOLLOWING, 40000, 0, 0},
                    {CODE_FOLLOWING, 40000, 40000, 0},
                    {CODE_FOLLOWING, 0, 0, 0}},
                   KIND_CONTOUR, tool);
    }
    // How many recorded undo steps carry this description.
    int recorded_steps(const QString& description) const
    {
        int n = 0;
        for (const UndoStep& s : undo.undo_ring)
            n += s.info.description == description ? 1 : 0;
        return n;
    }
    // The step images of the recorded undo steps with this description.
    std::vector<int32_t> recorded_icons(const QString& description) const
    {
        std::vector<int32_t> icons;
        for (const UndoStep& s : undo.undo_ring)
            if (s.info.description == description)
                icons.push_back(s.info.icon);
        return icons;
    }
    DrawObject& obj(int32_t slot) { return model.object_table[static_cast<size_t>(slot)]; }
    void select(int32_t slot)
    {
        obj(slot).selected = ByteFlag::yes();
        model.current_object = slot;
    }
};

struct CommandFixture : ::testing::Test, CommandWorld { };

} // namespace korvida
