// The command layer's shared pieces: the window-level values that the command
// modes, menus, toolbars and canvas keys set (which input bars show, the
// canvas cursor, the menus' flags, the flyout state, the reference-point
// choice), the operations of other subsystems they call, and the context
// that bundles the program's tables for them. Widgets bind to the values;
// tests build their own context.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>

#include "canvas/tools/canvas_cursor.h"
#include "construct/construct_routines.h"
#include "editor/program_windows.h"
#include "model/drawing.h"
#include "platform/user_port.h"
#include "state/document_state.h"
#include "state/editor_state.h"
#include "state/menu_state.h"
#include "state/program_state.h"
#include "state/tool_layers.h"
#include "state/toolbar_state.h"

namespace korvida {

// The frame of the reference-point buttons and the input bars of the main
// window, whose visibility the commands switch; in the order the commands
// hide them.
enum class InputBar : uint8_t {
    ReferencePoints,
    Transform,
    GridCopy,
    Circle,
    Line,
    Rectangle,
    CircleCopy,
    Drill,
    ContourCopy,
    Corner,
    ContourOffset,
    Spiral,
    Count,
};
inline constexpr size_t kInputBarCount = static_cast<size_t>(InputBar::Count);

struct InputBarEntry {
    InputBar bar;
    const char* old_id; // the frame's name in the old window layout; the widget's object name
};

// The bars in their order: bar, old id.
inline constexpr InputBarEntry kInputBars[] = {
    {InputBar::ReferencePoints, "Frame1"},
    {InputBar::Transform, "Frame2"},
    {InputBar::GridCopy, "Frame3"}, // "Nutzen XY"
    {InputBar::Circle, "Frame4"},   // circle and arc
    {InputBar::Line, "Frame5"},
    {InputBar::Rectangle, "Frame6"},
    {InputBar::CircleCopy, "Frame7"},     // "Anordnung Kreis"
    {InputBar::Drill, "Frame8"},          // drill hole
    {InputBar::ContourCopy, "Frame9"},    // "auf Kontur"
    {InputBar::Corner, "Frame10"},        // "Radius oder Fase"
    {InputBar::ContourOffset, "Frame12"}, // "Kontur"
    {InputBar::Spiral, "Frame13"},        // "Spirale"
};
static_assert(std::size(kInputBars) == kInputBarCount);

inline constexpr int kReferenceButtons = 7; // the reference-point buttons

struct CommandState {
    MenuState menus;
    std::array<bool, kInputBarCount> frames {}; // shown
    CanvasCursor canvas_cursor = CanvasCursor::Arrow;

    // The flyouts of the CAD toolbar: 0 none armed, 1 draw tools, 2 colours.
    int32_t toolbar_mode = 0;
    float toolbar_press_x = 0.0f; // pixels, relative to the CAD toolbar
    float toolbar_press_y = 0.0f;

    // Which point the next click of the reference-point pick sets: 0 "NP",
    // 1..4 "R1".."R4", 5 "NPx", 6 "NPy".
    int16_t reference_point_choice = 0;
    std::array<bool, kReferenceButtons> reference_button_bold {true, false, false, false, false, true, true};
    std::array<bool, kReferenceButtons> reference_button_enabled {true, true, true, true, true, true, true};
    QString cursor_label; // reflabel1(5)
    bool cursor_label_shown = false;
    bool maus_label_shown = false; // MausLabel of the relative-point pick

    // Controls of the transform and rectangle bars that the modes set: value,
    // old control id. A corner choice is -1 while it shows no entry, else
    // 0 "Mittelpunkt", 1 "oben links", 2 "oben rechts", 3 "unten links",
    // 4 "unten rechts".
    int transform_reference_corner = -1;            // Combo1
    int rect_reference_corner = -1;                 // Combo7
    bool transform_mirror_y = false;                // Check2
    bool transform_mirror_x = false;                // Check3
    QString relative_point_x = QStringLiteral("0"); // Text27
    QString relative_point_y = QStringLiteral("0"); // Text10

    bool ctrl_held = false;  // while Ctrl is held on the canvas
    bool wheel_busy = false; // while a wheel zoom runs
    IntPoint last_mouse;     // Set_m_last: the main window's last mouse position

    bool frame_shown(InputBar bar) const { return frames[static_cast<size_t>(bar)]; }
    void show_frame(InputBar bar, bool shown);
    void set_cursor(CanvasCursor c);

    // Called after a frame's visibility, the cursor or a label changed; the
    // window refreshes those parts from it.
    std::function<void()> changed;
};

// Operations of other subsystems and of the canvas that the command layer
// calls. Each empty hook does nothing (a query gives the value in brackets).
struct CommandHooks {
    // Canvas view and rendering.
    std::function<void(bool skip_preview)> redraw_canvas;
    std::function<void()> repaint_canvas; // refresh what was drawn
    std::function<void()> zoom_to_fit;
    std::function<void(int32_t slot)> draw_object_normal; // make_draw_options + draw_object
    std::function<void(int32_t slot)> draw_object_pass;   // the same with the pass flag set
    std::function<void(int32_t slot)> draw_start_marker;
    std::function<void(int32_t slot, bool erase)> draw_node_markers;
    std::function<void(int code, IntPoint pixel)> draw_marker;
    // The white ring at the transform bar's relative point (its X and Y fields).
    std::function<void()> draw_relative_point_marker;
    std::function<void()> build_segment_list;
    std::function<IntPoint(IntPoint pixel)> snap_point;            // (the pixel itself)
    std::function<int32_t(int32_t pixels)> screen_to_model_length; // (pixels)
    std::function<int()> view_plane;                               // (0)
    std::function<void(int plane)> set_view_plane;
    std::function<void()> focus_canvas;

    // Canvas interaction and drawing tools. The construction layer's
    // routines (preview, bar values, snap points, commit): none, nothing
    // happens (CommandContext::construct).
    ConstructRoutines* construct = nullptr;
    std::function<void()> draw_mode_preview;
    std::function<void()> open_property_bar;
    std::function<void(int button, int shift, double x, double y)> canvas_mouse_down;
    std::function<void(int button, int shift, double x, double y)> canvas_mouse_up;
    std::function<IntPoint()> cursor_on_canvas; // the cursor in canvas pixels ({0, 0})
    std::function<bool()> left_button_down;     // (false)
    std::function<bool()> right_button_down;    // (false)

    // Input bars: fills the tool choice box of a bar with the ten tool names
    // and shows tool; a bar was opened by its menu.
    std::function<void(InputBar bar, int tool)> fill_tool_choice;
    std::function<void(InputBar bar)> bar_opened;

    // Edit operations.
    std::function<void()> delete_selection;
    std::function<void()> cut_selection;
    std::function<void()> copy_selection;
    std::function<void()> paste_clipboard;
    std::function<void(int tool)> set_tool_of_selection;
    std::function<void(bool active)> set_active_of_selection;
    std::function<void()> remove_lead_arcs;
    std::function<void()> split_at_intersections;
    std::function<void()> split_at_nodes;
    std::function<void()> join_objects;
    std::function<void(int32_t slot)> close_object;

    // CAM attributes.
    std::function<void(int32_t slot)> reverse_direction;
    std::function<void(int32_t slot)> compute_radius_compensation;
    std::function<void()> optimize_move_right; // frmOptimize.Command1_Click
    std::function<void()> optimize_move_left;  // frmOptimize.Command2_Click
    std::function<int()> optimize_order_rows;  // (0)
    std::function<void(bool enabled)> optimize_enable_apply;

    // Side windows, undo and the document.
    std::function<void(int flag)> refresh_object_manager;
    std::function<void()> save_selection;
    std::function<void()> perform_undo;
    std::function<void()> perform_redo;
    std::function<void(const QString& description)> record_undo_step; // vectors changed, icon 11
    std::function<void()> export_dxf;

    // Windows opened from the menus and toolbars.
    std::function<void(ProgramWindow window)> open_window;
    std::function<void()> build_3d_scene;
    std::function<void()> open_3d_view;
    std::function<void()> new_document;
    std::function<void()> open_document;
    std::function<void()> save_document;
    std::function<void()> save_document_as;
    std::function<void()> exit_program;
    std::function<void()> toggle_side_panel;
};

// Everything the command layer reads and changes.
struct CommandContext {
    DocumentState& document;
    DrawingModel& model;
    VectorPool& pool;
    ToolLayers& layers;
    EditorState& editor;
    Toolbars& toolbars;
    CommandState& form;
    CommandHooks& hooks;
    UserPort& user;
    ProgramState& program;

    // The selection count over the drawing order.
    int32_t selected_count() const;
    // The current object's record, or nullptr when there is none.
    DrawObject* current() const;
    int view_plane() const { return hooks.view_plane ? hooks.view_plane() : 0; }
    // The construction layer, or routines that do nothing while none is set.
    ConstructRoutines& construct() const;
};

template <typename F, typename... Args>
void run_hook(const F& hook, Args... args)
{
    if (hook)
        hook(args...);
}

} // namespace korvida
