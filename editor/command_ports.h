// What the command layer asks of the windows and of the subsystems still to
// come, one small interface per purpose (the canvas' is canvas/canvas_port.h,
// the command layer's own state/command_layer_port.h). The program holds each
// as a pointer set once (the main window sets the canvas, window, document and
// command-layer ones, the program its own edit and CAM operations); every
// operation does nothing by default and a query gives the value a missing
// canvas would, so the command layer runs without windows, in tools and tests.
#pragma once

#include <QString>
#include <cstdint>

#include "canvas/canvas_port.h"
#include "edit/contour_offset.h"
#include "edit/corner_rounding.h"
#include "edit/multiple_copies.h"
#include "edit/object_edits.h"
#include "editor/program_windows.h"
#include "state/command_layer_port.h"

namespace korvida {

enum class InputBar : uint8_t;

// The windows the menus and toolbars open or switch, and the program's end.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;

    virtual void open_window(ProgramWindow /*window*/) { }
    virtual void exit_program() { }
    virtual void toggle_side_panel() { }
};

// The document commands with their file dialogs.
class DocumentActions {
public:
    virtual ~DocumentActions() = default;

    virtual void new_document() { }
    virtual void open_document() { }
    virtual void save_document() { }
    virtual void save_document_as() { }
    virtual void export_dxf() { }
};

// The input bars: fills the tool choice box of a bar with the ten tool names
// and shows tool; a bar was opened by its menu.
class InputBarPort {
public:
    virtual ~InputBarPort() = default;

    virtual void fill_tool_choice(InputBar /*bar*/, int /*tool*/) { }
    virtual void bar_opened(InputBar /*bar*/) { }
};

// The edit operations on the selection and the current object.
class EditOperations {
public:
    virtual ~EditOperations() = default;

    virtual void delete_selection() { }
    virtual void cut_selection() { }
    virtual void copy_selection() { }
    virtual void paste_clipboard() { }
    virtual void set_tool_of_selection(int /*tool*/) { }
    virtual void set_active_of_selection(bool /*active*/) { }
    virtual void remove_lead_arcs() { }
    virtual void split_at_intersections() { }
    virtual void split_at_nodes() { }
    virtual void join_objects() { }
    virtual void close_object(int32_t /*slot*/) { }
    virtual void transform_selection(const TransformParams& /*params*/) { }
    virtual void create_offset_contours(const ContourOffsetRequest& /*request*/) { }
    // Empty: done; otherwise the refusal, already told to the user.
    virtual QString insert_multiple_copies(const MultipleCopies& /*copies*/, IntPoint /*target*/) { return {}; }
    // The corner bar's OK; a refusal is told to the user.
    virtual CornerResult round_or_chamfer_corner(int32_t /*slot*/, int32_t /*node*/, const CornerEdit& /*edit*/)
    {
        return {};
    }
};

// The milling attributes of objects and the order optimisation.
class CamOperations {
public:
    virtual ~CamOperations() = default;

    virtual void reverse_direction(int32_t /*slot*/) { }
    // The canvas picks: vertex `node` of the object becomes its start point
    // (true when it changed); the lead arc of the current object (and, when
    // the user agrees, of the other selected objects) towards the model point
    // `pick`; the zero or reference point `choice` at the model point.
    virtual bool change_start_point(int32_t /*slot*/, int32_t /*node*/) { return false; }
    virtual void set_lead_arcs(IntPoint /*pick*/, bool /*lead_in*/, double /*side_correction*/) { }
    virtual void set_reference_point(int /*choice*/, int /*view_plane*/, IntPoint /*point*/) { }
    virtual void compute_radius_compensation(int32_t /*slot*/) { }
    virtual void optimize_move_right() { }
    virtual void optimize_move_left() { }
    virtual int optimize_order_rows() { return 0; }
    virtual void optimize_enable_apply(bool /*enabled*/) { }
};

// The 3-D view of the drawing's milling paths.
class View3DPort {
public:
    virtual ~View3DPort() = default;

    virtual void build_3d_scene() { }
    virtual void open_3d_view() { }
};

// The interfaces the command layer calls; an unset one does nothing.
struct CommandPorts {
    CanvasPort* canvas = nullptr;
    WindowOpener* windows = nullptr;
    DocumentActions* documents = nullptr;
    InputBarPort* bars = nullptr;
    EditOperations* edits = nullptr;
    CamOperations* cam = nullptr;
    View3DPort* view3d = nullptr;
    // The command layer itself, as the selection edits, the construction
    // layer and the side windows reach it.
    CommandLayerPort* command_layer = nullptr;
};

// `port`, or while it is unset a stand-in that does nothing; the interfaces
// keep no state, so one stand-in serves every caller.
template <typename Port>
Port& or_nothing(Port* port)
{
    static Port nothing;
    return port ? *port : nothing;
}

} // namespace korvida
