// Main window: the subsystems that live beside it, wired into start-up, the
// document commands, undo and redo, and shut-down: the canvas with its scroll
// bars, the parameter window with its macro page, the ramp editor, radius
// compensation, the readers' finish and the contour-offset library.
//
// The canvas keeps its own view of the machine values (MachineInputs); it is
// filled from the machine state before every redraw and every computation of
// the extents, so the machine state stays the one place they live.
#include "mainwindow/form1.h"

#include <QVBoxLayout>

#include "canvas/widget/canvas_widget.h"
#include "controller/fraes_state.h"
#include "controller/link_setup_queue.h"
#include "document/model_hooks.h"
#include "edit/radius_compensation.h"
#include "editor/program_links.h"
#include "formats/import_frame.h"
#include "params/param_block.h"
#include "params/param_dialog.h"
#include "params/param_hooks.h"
#include "params/windows/frm_makro.h"
#include "params/windows/frm_param.h"
#include "params/windows/frm_rampe.h"
#include "params/zero_point.h"
#include "platform/program_files.h"
#include "platform/tarvo/tarvo.h"
#include "platform/widgets/msgbox2.h"
#include "sidelists/side_window_hooks.h"
#include "sidelists/tool_value_edit.h"
#include "state/program_state.h"

namespace korvida {

namespace {

// Puts steps around a hook that another part of the window installed: before
// it, then the hook itself, then after it. Either may be empty.
void wrap(std::function<void()>& hook, std::function<void()> before, std::function<void()> after)
{
    hook = [inner = std::move(hook), before = std::move(before), after = std::move(after)] {
        if (before)
            before();
        if (inner)
            inner();
        if (after)
            after();
    };
}

} // namespace

void Form1::wire_subsystems(const Form1Settings& settings)
{
    wire_canvas();
    wire_parameters(settings);
    wire_imports();
    wire_side_window_links();
}

// --- canvas

void Form1::wire_canvas()
{
    install_program_links(the_canvas_hooks(), compensation_hooks());
    window_port_->on_redraw = [this] { redraw_canvas(); };

    // New and Open fit the view once they are done (the command layer's
    // after_document_start); undo and redo draw the drawing they restored.
    ModelHooks& model = the_model_hooks();
    wrap(model.after_restore, {}, [this] { canvas_->renderer().cv.compute_extents(); });
    wrap(model.refresh_after_undo, {}, [this] { redraw_canvas(); });
    // Whatever changed the document's state, the canvas shows it: the drawing,
    // or the white of no document.
    wrap(hooks_.state_changed, {}, [this] { redraw_canvas(); });
    redraw_canvas();
}

void Form1::redraw_canvas()
{
    CanvasRenderer& r = canvas_->renderer();
    if (the_document().document_open.is_set()) {
        r.redraw_canvas(Flag16::no());
    } else {
        r.surface.set_background(canvas_colors::WHITE);
        r.surface.clear();
    }
    canvas_->sync_scroll_bars();
    canvas_->refresh();
}

void Form1::zoom_to_fit()
{
    canvas_->renderer().zoom_to_fit();
    canvas_->sync_scroll_bars();
    canvas_->refresh();
}

// --- parameters, macros and ramps

void Form1::wire_parameters(const Form1Settings& settings)
{
    ConversionEnv env;
    env.layers = &the_tool_layers();
    env.drawing = &the_drawing();
    env.queue = &the_link_setup_queue();
    env.job_running = [] { return the_fraes().job_running.is_set(); };
    env.user = user_;
    env.extents = [this] { return drawing_extents_of(canvas_->renderer().cv.view); };
    env.compute_radius_compensation = [](int32_t slot) { compute_radius_compensation(slot); };
    env.redraw = [this] { redraw_canvas(); };
    param_dialog_ = std::make_unique<ParamDialog>(the_param_store(), the_machine_state(), the_tool_layers(),
                                                  the_document(), std::move(env));
    ParamDialog& dialog = *param_dialog_;
    dialog.refresh_tool_layer_buttons = [this] { update_tool_buttons_view(); };

    const QString name = QString::fromLatin1(DEFAULT_PARAM_FILE);
    const QString read_from =
        settings.default_params_path.isEmpty() ? program_file(name, FileUse::Read) : settings.default_params_path;
    const QString write_to =
        settings.default_params_path.isEmpty() ? program_file(name, FileUse::Write) : settings.default_params_path;
    frmParam = new FrmParam(dialog, write_to, this);
    frmParam->hide();
    frmParam->on_left = [this] {
        activateWindow();
        canvas_area->setFocus();
    };
    ParamStore& store = the_param_store();
    frmMakro =
        new FrmMakro(*user_, store.macro_table, store.message_list, the_program().app_path, frmParam->macro_page);
    auto* macro_page = new QVBoxLayout(frmParam->macro_page);
    macro_page->setContentsMargins(0, 0, 0, 0);
    macro_page->addWidget(frmMakro);
    dialog.select_first_macro_entries = [this] {
        frmMakro->set_pin_names(macro_pin_names(the_machine_state()));
        frmMakro->bring_to_front();
    };

    // The menus "Parameter" and "Rampe" open them through the command layer.
    window_openers[ProgramWindow::Parameters] = [this] { mnuParam_Click(); };
    window_openers[ProgramWindow::Ramp] = [this] { mnuRampe_Click(); };

    ParamHooks& hooks = the_param_hooks();
    dialog.install_hooks(hooks);

    // Start values, the tool table from the tool page, then the default file.
    init_maschine_param(the_machine_state());
    dialog.init_werkzeug_param();
    dialog.load_default_params(read_from);
    frmParam->refresh();
    update_tool_buttons_view();

    // New: the parameters apply and place the empty drawing on the machine
    // area; the zero point is cleared by the hook this wraps, the view is
    // fitted by the command layer afterwards.
    wrap(
        hooks_.new_document,
        [this] {
            ParamDialogModel& m = param_dialog_->model;
            m.file_unit.enabled = true;
            param_dialog_->process_param();
            versatz_auf_param_np(the_machine_state());
            for (CheckControl& c : m.tool_active)
                m.set_check(c, 0);
            // The tool layers are off in a new drawing, whatever the
            // conversion took from the boxes just cleared.
            the_tool_layers().tool_enabled.fill(Flag16::no());
        },
        [this] {
            ParamDialogModel& m = param_dialog_->model;
            place_new_drawing_on_machine_area(canvas_->renderer().cv, the_machine_state());
            m.set_list_text(m.file_zero_point, QStringLiteral("User defined"));
            frmParam->refresh();
        });
    // Open: the parameters apply before the reader, the drawing's offset and
    // the "aktiv" boxes follow what it read.
    wrap(hooks_.open_prepare,
         [this] {
             param_dialog_->model.file_unit.enabled = true;
             param_dialog_->process_param();
         },
         {});
    wrap(hooks_.open_finish,
         [this] {
             versatz_auf_param_np(the_machine_state());
             canvas_->renderer().cv.compute_extents();
             ParamDialogModel& m = param_dialog_->model;
             for (size_t i = 0; i < m.tool_active.size(); ++i)
                 m.set_check(m.tool_active[i], the_tool_layers().tool_used[i + 1].is_set() ? 1 : 0);
             frmParam->refresh();
         },
         {});
}

// What the readers of exchange formats take from the parameter window and
// the canvas once they have built a drawing.
void Form1::wire_imports()
{
    ImportEnvironment& import = the_import_environment();
    import.zero_point_choice = [this] { return param_dialog_->model.file_zero_point.text();
};
// The DXF and DIN/ISO readers convert to 1/40 mm themselves; the unit
// stays locked until the next New or Open.
import.lock_file_unit = [this] { ParamDialogModel& m = param_dialog_->model;
the_machine_state().file_unit_factor = 1.0;
m.set_list_text(m.file_unit, QStringLiteral("1/40mm"));
m.file_unit.enabled = false;
frmParam->refresh();
}; // namespace korvida
import.zoom_to_fit = [this] { zoom_to_fit();
}
;
import.refresh_windows = [this] { update_tool_buttons_view();
if (refresh_object_manager)
    refresh_object_manager(-1);
}
;
}

// What the side windows ask of the parameter window (the command layer
// connects them to the canvas).
void Form1::wire_side_window_links()
{
    SideWindowHooks& h = the_side_window_hooks();
    h.edit_tool_value = [this](int column, int entry, const QString& text) {
        edit_tool_value(*param_dialog_, column, entry, text);
        frmParam->refresh();
    };
}

void Form1::mnuParam_Click()
{
    frmParam->show();
    frmParam->raise();
    frmParam->activateWindow();
}

void Form1::mnuRampe_Click()
{
    // The editor keeps nothing when it is closed: each opening starts anew
    // from the default ramp file.
    if (!frmRampe) {
        frmRampe = new FrmRampe(*user_, the_program().app_path, this);
        frmRampe->setAttribute(Qt::WA_DeleteOnClose);
    }
    frmRampe->show();
    frmRampe->raise();
    frmRampe->activateWindow();
}

// --- shut-down

void Form1::unload_subsystems()
{
    if (frmParam)
        frmParam->hide();
    if (frmRampe)
        frmRampe->close();
    tarvo_release();
}

void Form1::unwire_subsystems()
{
    // The hooks point into this window and its parameter dialog; the dialog's
    // window goes before the dialog it shows.
    the_param_hooks() = ParamHooks {};
    the_canvas_hooks() = CanvasHooks {};
    compensation_hooks() = CompensationHooks {};
    the_import_environment() = ImportEnvironment {};
    delete frmRampe;
    delete frmParam;
    frmParam = nullptr;
    frmMakro = nullptr;
}

} // namespace korvida
