// The side windows' surroundings for tests: a hub of their own and the
// command layer's calls. Each notification and call a test cares about runs
// the function the test gives it; the rest do nothing, as without a main
// window. Point the drawing's hooks at `hub` so the selection edits' changes
// arrive here.
#pragma once

#include <functional>
#include <vector>

#include "canvas/canvas_port.h"
#include "editor/command_ports.h"
#include "platform/change_hub.h"
#include "sidelists/tool_value_edit.h"
#include "state/command_layer_port.h"

namespace korvida {

struct ScriptedSideWindows final : CommandLayerPort, ToolValueEditor {
    ChangeHub hub;
    CanvasPort canvas; // draws nothing
    CommandPorts ports;

    // The object list refilled (-1) or its marks updated (0).
    std::function<void(int16_t)> on_refresh_object_manager;
    std::function<void()> on_selections_changed;
    std::function<void()> on_document_changed;
    std::function<void()> on_enter_select_mode;
    std::function<void()> on_press_select_tool;
    std::function<void(int, int, const QString&)> on_edit_tool_value;

    ScriptedSideWindows()
    {
        ports.canvas = &canvas;
        ports.command_layer = this;
        follow(Change::ObjectList, [this] { run(on_refresh_object_manager, int16_t {-1}); });
        follow(Change::ObjectMarks, [this] { run(on_refresh_object_manager, int16_t {0}); });
        follow(Change::SavedSelections, [this] { run(on_selections_changed); });
        follow(Change::Modified, [this] { run(on_document_changed); });
    }
    ScriptedSideWindows(const ScriptedSideWindows&) = delete;
    ScriptedSideWindows& operator=(const ScriptedSideWindows&) = delete;

    void enter_select_mode() override { run(on_enter_select_mode); }
    void press_select_tool() override { run(on_press_select_tool); }
    void edit_tool_value(int column, int entry, const QString& text) override
    {
        run(on_edit_tool_value, column, entry, text);
    }

private:
    template <typename F, typename... Args>
    static void run(const F& f, Args... args)
    {
        if (f)
            f(args...);
    }
    void follow(Change what, ChangeHub::Listener listener)
    {
        subscriptions_.push_back(hub.subscribe(what, std::move(listener)));
    }
    std::vector<ChangeHub::Subscription> subscriptions_;
};

} // namespace korvida
