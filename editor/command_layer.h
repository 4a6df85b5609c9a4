// The command layer's shared pieces: the window-level values that the command
// modes, menus, toolbars and canvas keys set (which input bars show, the
// canvas cursor, the menus' flags, the flyout state, the reference-point
// choice), the canvas interaction they call, and the context that bundles
// the program's tables and the interfaces of other subsystems for them.
// Widgets bind to the values; tests build their own context.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "canvas/tools/canvas_cursor.h"
#include "construct/construct_routines.h"
#include "editor/bar_values.h"
#include "editor/command_ports.h"
#include "editor/input_bars.h"
#include "editor/program_windows.h"
#include "model/drawing.h"
#include "platform/change_hub.h"
#include "platform/user_port.h"
#include "state/document_state.h"
#include "state/editor_state.h"
#include "state/menu_state.h"
#include "state/program_state.h"
#include "state/tool_layers.h"
#include "state/toolbar_state.h"

namespace korvida {

struct UndoRing;
struct MachineState;
struct ModelHooks;
struct SelectionTree;
class CanvasView;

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
    QString cursor_label; // shown as the canvas' reference_labels[5]
    bool cursor_label_shown = false;
    QString maus_label; // MausLabel of the relative-point pick
    bool maus_label_shown = false;

    // Controls of the transform and rectangle bars that the modes set: value,
    // old control id. A corner choice is -1 while it shows no entry, else
    // 0 "Mittelpunkt", 1 "oben links", 2 "oben rechts", 3 "unten links",
    // 4 "unten rechts".
    int transform_reference_corner = -1;            // Combo1
    int rect_reference_corner = -1;                 // Combo7
    bool transform_keep_aspect = true;              // Check1
    bool transform_mirror_y = false;                // Check2
    bool transform_mirror_x = false;                // Check3
    QString relative_point_x = QStringLiteral("0"); // Text27
    QString relative_point_y = QStringLiteral("0"); // Text10
    // The rest of the bars' values, each bar's own struct
    // (`bar<CornerBarValues>()`).
    BarValues bar_values;
    template <typename T>
    T& bar()
    {
        return bar_values.of<T>();
    }
    template <typename T>
    const T& bar() const
    {
        return bar_values.of<T>();
    }

    bool ctrl_held = false;  // while Ctrl is held on the canvas
    bool wheel_busy = false; // while a wheel zoom runs
    IntPoint last_mouse;     // Set_m_last: the main window's last mouse position

    bool frame_shown(InputBar bar) const { return frames[static_cast<size_t>(bar)]; }
    void show_frame(InputBar bar, bool shown);
    void set_cursor(CanvasCursor c);

    // Where a frame's visibility or the cursor tells Change::Commands; the
    // window shows those parts again. None: nobody listens.
    const ChangeHub* changes = nullptr;

    // The start state, telling the same hub.
    void reset();
};

// The construction layer the drawing tools call; the canvas interaction goes
// through CanvasPort.
struct CommandHooks {
    // The construction layer's routines (preview, bar values, snap points,
    // commit): none, nothing happens (CommandContext::construct).
    ConstructRoutines* construct = nullptr;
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
    CommandPorts& ports;
    UserPort& user;
    ProgramState& program;
    // The core subsystems the commands call directly: the undo ring with
    // what recording and restoring read, the saved selections and the
    // canvas' view. None (the command layer on its own): the call does
    // nothing.
    UndoRing* undo = nullptr;
    MachineState* machine = nullptr;
    const ModelHooks* model_hooks = nullptr;
    SelectionTree* selections = nullptr;
    CanvasView* view = nullptr;

    // The selection count over the drawing order.
    int32_t selected_count() const;
    // The current object's record, or nullptr when there is none.
    DrawObject* current() const;
    int view_plane() const { return canvas().view_plane(); }

    // The interfaces of ports, or ones that do nothing while unset.
    CanvasPort& canvas() const;
    WindowOpener& windows() const;
    DocumentActions& documents() const;
    InputBarPort& bars() const;
    EditOperations& edits() const;
    CamOperations& cam() const;
    View3DPort& view3d() const;

    // A step of changed vectors with this description and step image (0
    // none); with copy_leads the lead arcs' chains are kept as well.
    void record_undo_step(const QString& description, bool copy_leads, int32_t icon) const;
    void perform_undo() const;
    void perform_redo() const;
    // The selection is saved under a new entry of the saved selections.
    void save_selection() const;
    // The segments the canvas picks and snaps on are built anew.
    void build_segment_list() const;
    // The construction layer, or routines that do nothing while none is set.
    ConstructRoutines& construct() const;
};

} // namespace korvida
