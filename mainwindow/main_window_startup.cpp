// Main window: start-up (the window's creation) and shut-down (its closing).
#include "mainwindow/main_window.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>

#include "mainwindow/about_window.h"
#include "mainwindow/object_list_window.h"
#include "mainwindow/saved_selections_window.h"
#include "mainwindow/undo_list_window.h"
#include "mainwindow/option_dialog.h"
#include "mainwindow/tool_layer_buttons.h"
#include "platform/program_files.h"
#include "platform/widgets/fit_texts.h"
#include "platform/widgets/input_state.h"
#include "platform/widgets/msgbox2.h"
#include "state/editor_state.h"
#include "state/program_state.h"

namespace korvida {

namespace {

// The menu entries that need a drawing with objects; off until there is one.
const MenuItem OBJECT_ENTRIES[] = {
    MenuItem::EditSelectAll,    MenuItem::EditPaste,          MenuItem::EditCut,
    MenuItem::EditCopy,         MenuItem::EditLeadOut,        MenuItem::EditLeadIn,
    MenuItem::EditDelete,       MenuItem::EditDirection,      MenuItem::EditStartPoint,
    MenuItem::EditTransform,    MenuItem::EditPropertiesMenu, MenuItem::EditRemoveLeadArcs,
    MenuItem::EditJoin,         MenuItem::EditSplit,          MenuItem::EditClose,
    MenuItem::EditSplitAtNodes, MenuItem::EditMultiCopyMenu,  MenuItem::EditRadiusOrChamfer,
    MenuItem::EditContour,      MenuItem::EditSpiral,
};

} // namespace

void MainWindow::load_window(const MainWindowSettings& settings)
{
    InputState::install();
    fit_windows_to_titles();
    // A fresh command state; the widgets made below bind to it.
    program_.toolbars = Toolbars {};
    program_.command_state.reset();
    program_.command_hooks = CommandHooks {};
    ProgramState& program = program_.program;
    program.app_path = program_folder();
    program.last_file_path = QDir(program.app_path).filePath(QStringLiteral("*.plt"));

    create_parts();
    create_menus();
    create_status_bar();
    resize(1016 - kNonclientWidth,
           710 - kNonclientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    client->setMinimumSize(kMinOuterWidth - kNonclientWidth, kMinOuterHeight - kNonclientHeight);
    move(84, 111); // 1260, 1665 twips

    program.exit_flag = false;
    program_.drawing.reset_startup();
    program_.pool.init_vector_pool(1);
    program_.tool_layers.reset_startup();
    update_tool_buttons_view();
    program_.editor.reset();
    program_.document.reset();
    canvas_area->setCursor(Qt::ArrowCursor);

    register_blocked_window(this);
    show();

    wire_documents(settings);
    wire_side_windows();
    wire_subsystems(settings);
    const QString ini = options_file_name();
    options_window = new OptionDialog(
        this, *user_, program_.options,
        settings.options_read_path.isEmpty() ? program_file(ini, FileUse::Read) : settings.options_read_path,
        settings.options_write_path.isEmpty() ? program_file(ini, FileUse::Write) : settings.options_write_path);
    connect(options_window, &OptionDialog::manager_position_read, this, [this](int x) { MoveManagerwindos(x); });
    connect(options_window, &OptionDialog::window_hidden, this, [this] { activateWindow(); });
    wire_commands();
    setWindowTitle(documents_->caption());
    for (MenuItem item : OBJECT_ENTRIES)
        program_.command_state.menus.set_enabled(item, false);

    // The side window of the first tab, "Objekte", is the one that shows.
    for (SideWindow* w : std::initializer_list<SideWindow*> {undo_list_window, object_list_window, saved_selections_window})
        register_blocked_window(w);
    undo_list_window->hide();
    saved_selections_window->hide();
    object_list_window->show();
    resize_controls();

    options_window->LoadOptions();
    program.help_file = QDir(program.app_path).filePath(QStringLiteral("DokuHilfe_korvida.chm"));
    canvas_area->setFocus();
    // No control of the window is reached with Tab.
    for (QWidget* w : client->findChildren<QWidget*>())
        if (w != canvas_area && (w->focusPolicy() & Qt::TabFocus))
            w->setFocusPolicy(Qt::ClickFocus);
}

void MainWindow::quit_program()
{
    // Exit closes the window as its close box does, so the save prompt comes
    // first and can still keep the program running.
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    // Not by the window system in the middle of a command (a reader keeping
    // the window painted): the user closes again once it has ended. "Beenden"
    // itself closes from within its command.
    if (command_running_ && event->spontaneous()) {
        event->ignore();
        return;
    }
    if (!documents_->save_prompt()) {
        event->ignore();
        return;
    }
    unload_window();
    event->accept();
}

bool MainWindow::run_command(const std::function<void()>& command)
{
    if (command_running_)
        return false;
    command_running_ = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done {command_running_};
    const CanvasTool* tool_before = canvas_events_ ? canvas_events_->active_tool() : nullptr;
    const EditMode mode_before = program_.editor.edit_mode;
    command();
    take_off_ended_tool(tool_before, mode_before);
    return true;
}

void MainWindow::take_off_ended_tool(const CanvasTool* tool, EditMode mode_before)
{
    // What a canvas tool draws (a measurement, a rubber band) lies on the
    // canvas in NOT-XOR until the tool takes it off; a command that ends
    // the tool or starts it afresh leaves it to no one. The canvas is then
    // drawn as a redraw draws it. A tool that waits under a zoom window or
    // pan keeps what it shows.
    const EditorState& e = program_.editor;
    if (!tool || !program_.document.document_open || e.edit_mode == mode_before)
        return;
    const bool ended = !tool->owns(e.edit_mode) || e.edit_mode == tool->first_stage();
    const bool waits = std::ranges::any_of(e.suspended_modes, [tool](EditMode m) { return tool->owns(m); });
    if (ended && !waits)
        redraw_canvas();
}

void MainWindow::unload_window()
{
    unloaded_ = true;
    program_.program.exit_flag = true;
    if (options_window)
        options_window->hide();
    for (SideWindow* w : std::initializer_list<SideWindow*> {saved_selections_window, undo_list_window, object_list_window})
        unregister_blocked_window(w);
    if (about_window)
        about_window->close();
    unload_subsystems();
}

} // namespace korvida
