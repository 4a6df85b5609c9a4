// Main window: New, Open, Save and Save As through the document commands, the
// shared file dialog, and what the window shows of the document.
#include "mainwindow/main_window.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFrame>

#include "canvas/widget/canvas_widget.h"
#include "document/drawing_file.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "formats/drawing_kinds.h"
#include "mainwindow/dxf_scale_dialog.h"
#include "mainwindow/file_dialog_filters.h"
#include "mainwindow/main_window_exchange.h"
#include "mainwindow/status_progress.h"
#include "mainwindow/tool_layer_buttons.h"
#include "platform/widgets/msgbox2.h"
#include "state/editor_state.h"
#include "state/options.h"

namespace korvida {

namespace {

// The extension of the first pattern of a filter's entry ("*.dxf;" gives
// "dxf"), for a typed name without one.
QString default_suffix(const QString& filter, int index)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    qsizetype at = 2 * static_cast<qsizetype>(std::max(index, 1)) - 1;
    if (at >= parts.size())
        at = 1; // the dialog shows the first entry then
    if (at >= parts.size())
        return {};
    const QString pattern = parts[at].trimmed().section(QLatin1Char(';'), 0, 0);
    return pattern.section(QLatin1Char('.'), -1);
}

// The file dialog `CommonDialog1` of the platform.
class DialogFilePort : public FilePort {
public:
    explicit DialogFilePort(QWidget* owner) : owner_(owner) { }

    QString open_file(const QString& title, const QString& filter, FileDialogState& state) override
    {
        return run(QFileDialog::AcceptOpen, title, filter, QString(), state);
    }
    QString save_file(const QString& title, const QString& filter, const QString& proposed,
                      FileDialogState& state) override
    {
        return run(QFileDialog::AcceptSave, title, filter, proposed, state);
    }

private:
    QString run(QFileDialog::AcceptMode mode, const QString& title, const QString& filter, const QString& proposed,
                FileDialogState& state)
    {
        QFileDialog dialog(owner_, title, QDir::currentPath());
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        const QStringList names = set_dialog_filters(dialog, filter);
        if (state.filter_index >= 1 && state.filter_index <= names.size())
            dialog.selectNameFilter(names[state.filter_index - 1]);
        if (mode == QFileDialog::AcceptSave) {
            dialog.setDefaultSuffix(default_suffix(filter, state.filter_index));
            dialog.selectFile(proposed);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        state.file_name = dialog.selectedFiles().constFirst();
        state.filter_index = chosen_filter_index(dialog, names);
        return state.file_name;
    }

    QWidget* owner_;
};

} // namespace

void MainWindow::wire_documents(const MainWindowSettings& settings)
{
    window_port_ = std::make_unique<WindowUserPort>(this);
    user_ = settings.user ? settings.user : window_port_.get();
    // Long work shows its progress on the status bar.
    progress_port_ = std::make_unique<StatusProgressPort>(*user_, progress_bar);
    window_files_ = std::make_unique<DialogFilePort>(this);
    files_ = settings.files ? settings.files : window_files_.get();
    on_change(Change::Document, [this] { document_state_changed(); });
    // DXF: the unit dialog at every import, then the reader. It is made
    // once and only hidden after use, so it shows the last unit again.
    dxf_scale_ = new DXFScale(this);
    document_link_.form = this;

    wire_dxf_export(*this, *files_, *user_);
    documents_ = std::make_unique<DocumentCommands>(program_.document_context(), *user_, *files_, document_link_);
}

bool MainWindow::DocumentLink::reads(int file_type) const
{
    switch (file_type) {
    case kFilterHpgl:
    case kFilterExcellon:
    case kFilterDxf:
    case kFilterDrawing:
    case kFilterDiniso:
        return form != nullptr;
    default:
        return false;
    }
}

int32_t MainWindow::DocumentLink::read(int file_type, const QString& path)
{
    if (!form)
        return -1;
    Program& program = form->program_;
    // The drawing file and the readers show their progress on the status bar.
    UserPort& user = *form->progress_port_;
    if (file_type == kFilterDrawing)
        return load_drawing_file(path, program.drawing_targets(), user, program.model_hooks, program.param_follow_up)
            ? int32_t {0}
            : int32_t {-1};
    ImportTarget target = program.import_target();
    // The DXF unit dialog at every import; the DIN/ISO units of the options
    // page "DIN-ISO".
    DrawingReadChoices choices;
    choices.dxf_prompt = form->dxf_scale_;
    choices.diniso = DinIsoUnits::from_options(program.options);
    return read_drawing(file_type, path, choices, target, user);
}

bool MainWindow::DocumentLink::write_drawing(const QString& path)
{
    return form && save_drawing_file(path, form->program_.drawing_targets(), *form->progress_port_);
}

void MainWindow::document_state_changed()
{
    const DocumentState& doc = program_.document;
    setWindowTitle(documents_->caption());
    update_tool_buttons_view();
    QPalette pal = canvas_area->palette();
    pal.setColor(QPalette::Window, doc.document_open ? QColor(187, 187, 187) : QColor(255, 255, 255));
    canvas_area->setPalette(pal);
    if (doc.document_open && !doc.diniso_document)
        program_.command_state.menus.set_enabled(MenuItem::EditSelectAll, true);
    canvas_area->update();
}

void MainWindow::new_drawing()
{
    with_one_redraw([this] {
        if (!documents_->new_document())
            return;
        // A new drawing has no undo steps.
        program_.model_hooks.undo_commands.enable_undo(false);
        program_.model_hooks.undo_commands.enable_redo(false);
        after_document_start();
    });
}

void MainWindow::open_drawing()
{
    with_one_redraw([this] {
        if (documents_->open_document())
            after_document_start();
    });
}

void MainWindow::open_drawing_file(const QString& path)
{
    with_one_redraw([this, &path] {
        if (documents_->open_document_file(path))
            after_document_start();
    });
}

void MainWindow::with_one_redraw(const std::function<void()>& command)
{
    // The reader fits the view, the document's notifications redraw and the
    // start of the drawing fits once more: each a pass over every object,
    // four of them for one drawing to show.
    CanvasRenderer& r = canvas_->renderer();
    r.hold_redraws();
    struct Release {
        MainWindow* form;
        ~Release()
        {
            if (form->canvas_->renderer().release_redraws())
                form->redraw_canvas();
        }
    } release {this};
    command();
}

void MainWindow::save_drawing()
{
    documents_->save_document();
}

void MainWindow::save_drawing_as()
{
    documents_->save_document_as();
}

} // namespace korvida
