// The program object: every table and state the running program shares,
// owned in one place without widgets. `main`, `korvida-tool` and each test
// build their own; code takes the parts it needs as references, and the
// context structs of the subsystems are views built from it here.
#pragma once

#include "canvas/canvas_view.h"
#include "construct/construct_commit.h"
#include "construct/text_placement.h"
#include "controller/controller_link.h"
#include "controller/link_setup_queue.h"
#include "controller/milling_state.h"
#include "controller/motion_planner.h"
#include "controller/reference_run.h"
#include "document/document_commands.h"
#include "document/drawing_file.h"
#include "document/model_hooks.h"
#include "document/undo.h"
#include "edit/milling_order.h"
#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "editor/command_layer.h"
#include "formats/import_frame.h"
#include "model/drawing.h"
#include "model/selection_records.h"
#include "model/vector_pool.h"
#include "params/machine_state.h"
#include "params/param_hooks.h"
#include "params/param_texts.h"
#include "platform/tarvo/tarvo.h"
#include "program/program_construct.h"
#include "program/program_operations.h"
#include "scene3d/view_3d_camera.h"
#include "simulation/simulation_path.h"
#include "state/document_state.h"
#include "state/editor_state.h"
#include "state/options.h"
#include "state/program_state.h"
#include "state/tool_layers.h"
#include "state/toolbar_state.h"

namespace korvida {

class UserPort;

// Members are declared in the order they depend on one another: the link
// reads the machine and job state, the planner queues onto the link, the
// canvas view reads the tables above it.
struct Program {
    Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The drawing and its history.
    DrawingModel drawing;
    VectorPool pool;
    UndoRing undo;
    SelectionTree selections;
    DocumentState document;

    // Editor, options and the command layer's state.
    EditorState editor;
    OptionValues options;
    ToolLayers tool_layers;
    Toolbars toolbars;
    CommandState command_state;
    ProgramState program;

    // Parameters and the machine.
    ParamStore params;
    MachineState machine;

    // Link and job.
    MillingState fraes;
    ControllerLink link;
    LinkSetupQueue link_setup;
    MotionPlanner planner;
    ToolSensorState tool_sensor;

    // Canvas view and its inputs (the live trace is the planner's ring).
    MachineInputs machine_inputs;
    CanvasHooks canvas_hooks;
    CanvasView view;

    // The milling-order window's lists and flags.
    MillingOrderState milling_order;

    // The 3-D view: its run flag, camera and scene.
    View3DState view_3d;

    // Readers and computations.
    ImportState import_state;
    SimulationState simulation;
    ImportEnvironment import_environment;
    OffsetLibrary offset_library;
    CompensationSources compensation;

    // What changed, for the windows that subscribed; and what the
    // subsystems ask of the windows.
    ChangeHub changes;
    ModelHooks model_hooks;
    // The parameter dialog's steps after a parameter block was read; none
    // before the dialog is made (then a block is only stored).
    ParamFollowUp* param_follow_up = nullptr;
    CommandHooks command_hooks;
    // What the command layer, the selection edits and the side windows ask
    // of the canvas, the windows and other subsystems; the main window sets
    // the canvas, window, document and command-layer ones, the program its
    // own edit and CAM operations. Each unset one does nothing.
    CommandPorts ports;
    ProgramEditOperations edit_operations {*this};
    ProgramCamOperations cam_operations {*this};
    // What the canvas asks of the machine state, the link and the command
    // layer; the main window links its canvas to it.
    ProgramCanvasLinks canvas_links {*this};
    // What follows a drawing file read into the program.
    ProgramLoadedDrawing loaded_drawing {*this};
    // The view an import fits.
    ProgramImportView import_view {*this};
    // What the parameter conversion reads of the view and recomputes.
    ProgramConversionLinks conversion_links {*this};

    // The construction layer: its bars, its routines, and the canvas that
    // draws its preview (set by the main window; none: nothing is drawn).
    CommandStateBars construct_bars {command_state};
    ProgramConstruct construct {*this};
    ConstructPainter* construct_painter = nullptr;
    // The text tool's place, text, font and size.
    TextPlacement text_placement;

    // Views onto the program's tables for the subsystems.
    UndoContext undo_context();
    CommandContext command_context(UserPort& user);
    DrawingTargets drawing_targets();
    ImportTarget import_target();
    SelectionEditContext selection_edit_context();
    RadiusCompensation radius_compensation();
    DocumentContext document_context();
    ConstructEnv construct_env();
};

} // namespace korvida
