// The program object's parts and the views the subsystems take of it.
#include "program/program.h"

namespace korvida {

// Wires the program's parts together once, then hands out views of them on request. The
// constructor links sibling members by pointer and reference, which stay valid because a Program
// can be neither copied nor moved. Messages the planner queues pass through a callback to the
// link, and the link, the command state and the model hooks share one change hub. The functions
// after it build a fresh context struct per call, so a port set later reaches only contexts built
// after that.
Program::Program()
    : link(fraes, machine, &params.message_list), link_setup(link), planner(machine, fraes),
      view(CanvasEnv {drawing, pool, document, toolbars, tool_layers, machine_inputs, editor, options, planner.trace,
                      canvas_hooks})
{
    planner.queue_message = [this](uint8_t code, const std::string& payload) {
        link.queue_message(LinkMessage {code, payload});
    };
    link.set_document_flag(&document.document_open);
    link.changes = &changes;
    planner.notices = &link.notices; // a refused move says why, in the milling window
    command_state.changes = &changes;
    model_hooks.changes = &changes;
    model_hooks.undo_commands = UndoCommandSwitches {&command_state.menus, &toolbars.file};
    // A redo that leaves nothing selected has no object to edit the nodes of.
    model_hooks.editor = &editor;
    model_hooks.loaded = &loaded_drawing;
    import_environment.options = &options;
    import_environment.view = &import_view;
    command_hooks.construct = &construct;
    compensation.options = &options;
    ports.edits = &edit_operations;
    ports.cam = &cam_operations;
}

UndoContext Program::undo_context()
{
    return UndoContext {drawing, pool, undo, machine, document, &tool_layers, model_hooks};
}

CommandContext Program::command_context(UserPort& user)
{
    // The last entry is the ProgramState member called program, not this object; `user` alone
    // comes from the caller.
    CommandContext c {document,      drawing,       pool,  tool_layers, editor, toolbars,
                      command_state, command_hooks, ports, user,        program};
    // These parts are handed over as pointers into this object, so the context must not outlive
    // it.
    c.undo = &undo;
    c.machine = &machine;
    c.model_hooks = &model_hooks;
    c.selections = &selections;
    c.view = &view;
    return c;
}

DrawingTargets Program::drawing_targets()
{
    return DrawingTargets {drawing, pool, undo, selections, params, machine, tool_layers, document};
}

ImportTarget Program::import_target()
{
    return ImportTarget {drawing, pool,    tool_layers, document,   import_state, import_environment,
                         undo,    machine, selections,  model_hooks};
}

SelectionEditContext Program::selection_edit_context()
{
    // Both ports are read at this moment. The main window may set them after the program was
    // built, so a context kept from before would still lack them.
    return SelectionEditContext {
        undo_context(), tool_layers, selections, editor, or_nothing(ports.command_layer), or_nothing(ports.canvas)};
}

RadiusCompensation Program::radius_compensation()
{
    return {drawing, pool, offset_library, compensation};
}

ConstructEnv Program::construct_env()
{
    return ConstructEnv {editor,
                         undo_context(),
                         tool_layers,
                         options,
                         view,
                         construct_bars,
                         or_nothing(ports.command_layer),
                         or_nothing(ports.canvas)};
}

DocumentContext Program::document_context()
{
    return {document, drawing, pool, tool_layers, editor, toolbars, &changes};
}

} // namespace korvida
