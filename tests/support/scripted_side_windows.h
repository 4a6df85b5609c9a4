// A side-window port for tests: each operation a test cares about runs the
// function the test gives it; the rest do nothing, as without a main window.
#pragma once

#include <functional>

#include "sidelists/side_window_port.h"

namespace korvida {

struct ScriptedSideWindows final : SideWindowPort {
    std::function<ObjectListSource()> on_object_list_source;
    std::function<void(int16_t)> on_refresh_object_manager;
    std::function<void()> on_selections_changed;
    std::function<void()> on_enter_select_mode;
    std::function<void()> on_press_select_tool;
    std::function<void(int, int, const QString&)> on_edit_tool_value;
    std::function<void()> on_document_changed;

    ObjectListSource object_list_source() override
    {
        return on_object_list_source ? on_object_list_source() : ObjectListSource {};
    }
    void refresh_object_manager(int16_t mode) override
    {
        if (on_refresh_object_manager)
            on_refresh_object_manager(mode);
    }
    void selections_changed() override
    {
        if (on_selections_changed)
            on_selections_changed();
    }
    void enter_select_mode() override
    {
        if (on_enter_select_mode)
            on_enter_select_mode();
    }
    void press_select_tool() override
    {
        if (on_press_select_tool)
            on_press_select_tool();
    }
    void edit_tool_value(int column, int entry, const QString& text) override
    {
        if (on_edit_tool_value)
            on_edit_tool_value(column, entry, text);
    }
    void document_changed() override
    {
        if (on_document_changed)
            on_document_changed();
    }
};

} // namespace korvida
