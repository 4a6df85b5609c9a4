// Main window: the subsystems that live beside it, wired into start-up, the
// document commands, undo and redo, and shut-down: the canvas with its scroll
// bars, the parameter window with its macro page, the ramp editor, radius
// compensation, the readers' finish and the contour-offset library.
//
// The canvas keeps its own view of the machine values (MachineInputs); it is
// filled from the machine state before every redraw and every computation of
// the extents, so the machine state stays the one place they live.
#include "mainwindow/main_window.h"

#include <QVBoxLayout>

#include "canvas/widget/canvas_widget.h"
#include "controller/link_setup_queue.h"
#include "controller/milling_state.h"
#include "document/model_hooks.h"
#include "editor/program_links.h"
#include "formats/import_frame.h"
#include "params/param_block.h"
#include "params/param_dialog.h"
#include "params/param_hooks.h"
#include "params/windows/macro_window.h"
#include "params/windows/param_window.h"
#include "params/windows/ramp_window.h"
#include "params/zero_point.h"
#include "platform/program_files.h"
#include "platform/tarvo/tarvo.h"
#include "platform/widgets/msgbox2.h"
#include "platform/widgets/window_place.h"
#include "sidelists/tool_value_edit.h"
#include "state/program_state.h"

namespace korvida {

void MainWindow::wire_subsystems(const MainWindowSettings& settings)
{
    wire_canvas();
    wire_parameters(settings);
    wire_imports();
}

// --- canvas

void MainWindow::wire_canvas()
{
    // The canvas reads the machine state and computes compensated paths;
    // compensation reads the tool table.
    program_.canvas_hooks.links = &program_.canvas_links;
    program_.compensation.machine = &program_.machine;

    // New and Open fit the view once they are done (the command layer's
    // after_document_start); undo and redo draw the drawing they restored.
    // Restored objects change the extents and what a click picks; a change of
    // the selection alone does not, so a click costs no pass over the drawing.
    on_change(Change::Objects, [this] { canvas_->renderer().cv.compute_extents(); });
    on_change(Change::View, [this] { redraw_canvas(); });
    // Whatever changed the document's state, the canvas shows it: the drawing,
    // or the white of no document.
    on_change(Change::Document, [this] { redraw_canvas(); });
    // Applied parameters show in the tool colours.
    on_change(Change::Parameters, [this] { redraw_canvas(); });
    redraw_canvas();
}

void MainWindow::redraw_canvas()
{
    CanvasRenderer& r = canvas_->renderer();
    if (program_.document.document_open) {
        r.redraw_canvas(false);
    } else {
        r.surface.set_background(canvas_colors::kWhite);
        r.surface.clear();
    }
    canvas_->sync_scroll_bars();
    canvas_->refresh();
}

// --- parameters, macros and ramps

void MainWindow::wire_parameters(const MainWindowSettings& settings)
{
    ConversionEnv env;
    env.layers = &program_.tool_layers;
    env.drawing = &program_.drawing;
    env.queue = &program_.link_setup;
    env.job_runs = [&fraes = program_.fraes] { return fraes.session.job_running(); };
    env.user = user_;
    env.links = &program_.conversion_links;
    env.changes = &program_.changes;
    param_dialog_ = std::make_unique<ParamDialog>(program_.params, program_.machine, program_.tool_layers,
                                                  program_.document, std::move(env));
    ParamDialog& dialog = *param_dialog_;

    const QString name = QString::fromLatin1(kDefaultParamFile);
    const QString read_from =
        settings.default_params_path.isEmpty() ? program_file(name, FileUse::Read) : settings.default_params_path;
    const QString write_to =
        settings.default_params_path.isEmpty() ? program_file(name, FileUse::Write) : settings.default_params_path;
    param_window = new ParamWindow(dialog, write_to, this);
    param_window->hide();
    connect(param_window, &ParamWindow::left, this, [this] {
        activateWindow();
        canvas_area->setFocus();
    });
    ParamStore& store = program_.params;
    macro_window = new MacroWindow(*user_, store.macro_table, store.message_list, program_.program.app_path,
                                   param_window->macro_page);
    auto* macro_page = new QVBoxLayout(param_window->macro_page);
    macro_page->setContentsMargins(0, 0, 0, 0);
    macro_page->addWidget(macro_window);
    param_window->macro_window = macro_window;

    program_.param_follow_up = &dialog.follow_up();

    // Start values, the tool table from the tool page, then the default file.
    init_maschine_param(program_.machine);
    dialog.init_werkzeug_param();
    dialog.load_default_params(read_from);
    param_window->refresh();
    update_tool_buttons_view();
}

// New: the parameters apply, the undo ring, the saved selections and the
// zero point start empty, and the empty drawing is placed on the machine
// area; the view is fitted by the command layer afterwards.
void MainWindow::DocumentLink::new_document()
{
    if (!form || !form->param_dialog_)
        return;
    Program& program = form->program_;
    ParamDialog& dialog = *form->param_dialog_;
    ParamDialogModel& m = dialog.model;
    m.file_unit.enabled = true;
    dialog.process_param();
    versatz_auf_param_np(program.machine);
    for (CheckControl& c : m.tool_active)
        m.set_check(c, 0);
    // The tool layers are off in a new drawing, whatever the conversion took
    // from the boxes just cleared.
    program.tool_layers.tool_enabled.fill(false);
    program.undo.reset_new();
    program.selections.init();
    program.machine.zero_point = {};
    place_new_drawing_on_machine_area(form->canvas_->renderer().cv, program.machine);
    m.set_list_text(m.file_zero_point, QStringLiteral("User defined"));
    form->param_window->refresh();
}

// Open: the parameters apply before the reader, the drawing's offset and the
// "aktiv" boxes follow what it read.
void MainWindow::DocumentLink::open_prepare()
{
    if (!form || !form->param_dialog_)
        return;
    form->param_dialog_->model.file_unit.enabled = true;
    form->param_dialog_->process_param();
}

void MainWindow::DocumentLink::open_finish()
{
    if (!form || !form->param_dialog_)
        return;
    Program& program = form->program_;
    versatz_auf_param_np(program.machine);
    form->canvas_->renderer().cv.compute_extents();
    // A reader may have switched on the tools it marked after the tables'
    // recomputation: the boxes show the switches as they end up.
    program.tool_layers.mirror_switches();
    form->param_window->refresh();
}

// The readers of exchange formats read the zero-point choice from the
// parameter dialog and lock its file unit there; the parameter window shows
// that once the import tells the document changed.
void MainWindow::wire_imports()
{
    program_.import_environment.parameters = &param_dialog_->model;
    on_change(Change::Document, [this] { param_window->refresh(); });
}

void MainWindow::show_parameters()
{
    param_window->show();
    param_window->raise();
    param_window->activateWindow();
}

void MainWindow::show_ramp_editor()
{
    // The editor keeps nothing when it is closed: each opening starts anew
    // from the default ramp file.
    if (!ramp_window) {
        ramp_window = new RampWindow(*user_, program_.program.app_path, this);
        ramp_window->setAttribute(Qt::WA_DeleteOnClose);
        // The window is large: left to the window system it may run off a
        // small screen.
        place_over_owner(ramp_window, this);
    }
    ramp_window->show();
    ramp_window->raise();
    ramp_window->activateWindow();
}

// --- shut-down

void MainWindow::unload_subsystems()
{
    if (param_window)
        param_window->hide();
    if (ramp_window)
        ramp_window->close();
    tarvo_release(program_.offset_library);
}

void MainWindow::unwire_subsystems()
{
    // The hooks point into this window and its parameter dialog; the dialog's
    // window goes before the dialog it shows.
    program_.param_follow_up = nullptr;
    program_.canvas_hooks = CanvasHooks {};
    program_.compensation.machine = nullptr;
    program_.import_environment.parameters = nullptr;
    delete ramp_window;
    delete param_window;
    param_window = nullptr;
    macro_window = nullptr;
}

} // namespace korvida
