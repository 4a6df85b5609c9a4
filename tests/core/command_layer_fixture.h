// A command-layer context over its own tables, with hooks that log what the
// command layer asks of the canvas, the edit operations and the windows.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "editor/command_layer.h"

namespace korvida {

// The construction layer's routines, logged.
struct LoggedConstruct final : ConstructRoutines {
    QStringList& log;
    explicit LoggedConstruct(QStringList& l) : log(l) { }
    void draw_construct_preview(int kind, bool) override { log << QStringLiteral("preview %1").arg(kind); }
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
    ScriptedUserPort user;
    ProgramState program;
    CommandContext c {document, model, pool, layers, editor, toolbars, form, hooks, user, program};
    QStringList log; // "name args" of every hook called
    LoggedConstruct construct {log};
    bool left_held = false;

    void note(const QString& s) { log << s; }
    bool called(const QString& s) const { return log.contains(s); }

    CommandWorld()
    {
        document.document_open = true;
        editor.edit_mode = EditMode::Select;
        for (int t = 1; t <= 10; ++t)
            layers.tool_enabled[static_cast<size_t>(t)] = true;
        hooks.construct = &construct;
        hooks.draw_node_markers = [this](int32_t, bool erase) {
            note(erase ? QStringLiteral("nodes off") : QStringLiteral("nodes on"));
        };
        hooks.draw_marker = [this](int code, IntPoint) { note(QStringLiteral("marker %1").arg(code)); };
        hooks.canvas_mouse_up = [this](int b, int s, double, double) {
            note(QStringLiteral("up %1 %2").arg(b).arg(s));
        };
        hooks.canvas_mouse_down = [this](int b, int, double, double) { note(QStringLiteral("down %1").arg(b)); };
        hooks.focus_canvas = [this] { note(QStringLiteral("focus")); };
        hooks.delete_selection = [this] { note(QStringLiteral("delete")); };
        hooks.close_object = [this](int32_t s) { note(QStringLiteral("close %1").arg(s)); };
        hooks.reverse_direction = [this](int32_t s) { note(QStringLiteral("reverse %1").arg(s)); };
        hooks.record_undo_step = [this](const QString& d) { note(QStringLiteral("undo ") + d); };
        hooks.left_button_down = [this] { return left_held; };
        hooks.open_property_bar = [this] { note(QStringLiteral("property bar")); };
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
    DrawObject& obj(int32_t slot) { return model.object_table[static_cast<size_t>(slot)]; }
    void select(int32_t slot)
    {
        obj(slot).selected = ByteFlag::yes();
        model.current_object = slot;
    }
};

struct CommandFixture : ::testing::Test, CommandWorld { };

} // namespace korvida
