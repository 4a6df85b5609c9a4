// New, Open, Save and Save As, and the save prompt before a changed drawing is
// given up.
#include "document/document_commands.h"

#include <QFile>
#include <QFileInfo>

namespace korvida {

namespace {

// Whether the file exists and can be read now. Checked before anything of
// the open drawing is reset, so a bad choice leaves it as it was.
bool readable(const QString& path)
{
    // Opening is only a test, and the destructor closes the file again. The isFile check rules out
    // directories.
    QFile f(path);
    return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly);
}

} // namespace

int file_type_for(const QString& path, int chosen)
{
    // A known ending wins over the chosen type, in upper or lower case: "TEIL.DXF" is read as DXF
    // even with the drawing filter selected. Only the part after the last dot counts, and an
    // unknown or missing ending keeps the choice.
    const QString ending = QFileInfo(path).suffix().toLower();
    static const struct {
        const char* ending;
        int type;
    } kEndings[] = {
        {"fdt", kFilterDrawing}, {"dxf", kFilterDxf},      {"plt", kFilterHpgl},     {"hp", kFilterHp},
        {"hpgl", kFilterHpgl},   {"drl", kFilterExcellon}, {"exc", kFilterExcellon}, {"iso", kFilterDiniso},
        {"nc", kFilterDiniso},   {"ngc", kFilterDiniso},
    };
    for (const auto& e : kEndings)
        if (ending == QLatin1String(e.ending))
            return e.type;
    return chosen;
}

QString open_dialog_filter()
{
    return QStringLiteral("HPGL (*.plt)| *.plt|HP (*.hp)|*.hp|Excellon (*.exc;*.drl)|*.exc;*.drl|"
                          "AutoCad (*.dxf)|*.dxf|Fräsdaten (*.fdt)|*.fdt|"
                          "DinIso (g-code) (*.iso;*.nc;*.ngc)|*.iso;*.nc;*.ngc");
}

QString save_dialog_filter()
{
    return QStringLiteral("Fräsdaten (*.fdt)| *.fdt;");
}

void DocumentCommands::changed() const
{
    notify(c_.changes, Change::Document);
}

bool DocumentCommands::save_prompt()
{
    // True means the caller may give up the open drawing, which an unmodified one allows without a
    // question.
    if (!c_.document.document_modified)
        return true;
    const int answer = user_.message_box3(QStringLiteral("Soll die geänderte Datei gespeichert werden?"),
                                          QStringLiteral("Datei noch nicht gespeichert"), QStringLiteral("Speichern"),
                                          QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen"));
    // Choosing to save lets the caller go on only if the file was really written. A cancelled file
    // dialog or a failed write counts as a refusal, so the changes are not lost.
    if (answer == 1)
        return save_drawing(c_.document.document_name) == SaveResult::Saved;
    // Only the second button, discard, allows going on without saving; any other answer stops the
    // caller.
    return answer == 2;
}

SaveResult DocumentCommands::save_drawing(const QString& name)
{
    port_.close_3d_view();
    QString path = name;
    // Without a name the dialog asks for one and suggests "Neu". An empty answer ends the save
    // before anything is written.
    if (path.isEmpty()) {
        path =
            files_.save_file(QStringLiteral("Datei speichern"), save_dialog_filter(), QStringLiteral("Neu"), dialog_);
        if (path.isEmpty())
            return SaveResult::Cancelled;
    }
    // A failed write keeps the drawing's name and its unsaved mark.
    if (!port_.write_drawing(path))
        return SaveResult::Failed;
    c_.document.document_name = path;
    if (name.isEmpty())
        caption_ = path;
    c_.document.document_modified = false;
    changed();
    return SaveResult::Saved;
}

void DocumentCommands::reset_common_view_buttons()
{
    ToolbarState& t4 = c_.toolbars.view;
    t4.set_pressed(QStringLiteral("raster"), true);
    t4.set_pressed(QStringLiteral("xy"), true);
    t4.set_pressed(QStringLiteral("liniehaar"), true);
    t4.set_pressed(QStringLiteral("lupe"), false);
}

void DocumentCommands::enable_editing()
{
    c_.editor.edit_mode = EditMode::Idle;
}

bool DocumentCommands::new_document()
{
    // The question comes before any reset, so cancelling it leaves the drawing, the clipboard and
    // the view untouched.
    if (!save_prompt())
        return false;
    c_.editor.firstdraw = false;
    port_.close_3d_view();
    c_.document.diniso_document = false;
    c_.document.job_time_text = DocumentState::no_job_time();
    c_.document.document_name.clear();
    caption_ = QStringLiteral("Neu");
    // The clipboard does not outlive the drawing: it is emptied before the vector pool is set up
    // anew.
    c_.editor.clipboard_count = 0;
    c_.editor.clipboard_objects.clear();
    c_.editor.mousedrawfirst = false;
    reset_common_view_buttons();
    enable_editing();

    c_.pool.init_vector_pool(1);
    c_.model.reset_new();
    c_.layers.reset_new();
    c_.document.document_open = true;
    c_.editor.node_edit_active = false;
    c_.editor.property_bar_open = false;
    c_.editor.noselect = false;
    port_.new_document();
    // Cleared after the port has set up the empty drawing, so a mark set on the way does not make
    // a new document count as changed.
    c_.document.document_modified = false;
    changed();
    return true;
}

bool DocumentCommands::open_document()
{
    if (!save_prompt())
        return false;
    // As long as no file was chosen, the dialog starts with the drawing type. Later calls keep the
    // type used last.
    if (dialog_.file_name.isEmpty())
        dialog_.filter_index = kFilterDrawing;
    const QString path = files_.open_file(QStringLiteral("Datei laden"), open_dialog_filter(), dialog_);
    // A cancelled dialog returns an empty path and leaves the open drawing in place.
    return !path.isEmpty() && open_chosen_file(path);
}

bool DocumentCommands::open_document_file(const QString& path)
{
    if (!save_prompt())
        return false;
    dialog_.file_name = path;
    // The ending decides the type, so "teil.nc" gets kFilterDiniso. For other endings the last
    // filter is kept, and an index below 1, which means none was set, falls back to the drawing
    // type.
    dialog_.filter_index = file_type_for(path, dialog_.filter_index >= 1 ? dialog_.filter_index : kFilterDrawing);
    return open_chosen_file(path);
}

bool DocumentCommands::open_chosen_file(const QString& path)
{
    const int type = file_type_for(path, dialog_.filter_index);
    const int reader = type == kFilterHp ? kFilterHpgl : type; // HP files are HPGL plots
    const auto refuse = [&](const QString& text) {
        user_.message_box(text, QStringLiteral("Datei laden"), QStringLiteral("OK"), QString());
        return false;
    };
    // This check and the next one run before any state is touched, so a refusal here needs nothing
    // restored.
    if (!port_.reads(reader))
        return refuse(QStringLiteral("Dateien dieses Typs können nicht gelesen werden:\n%1").arg(path));
    if (!readable(path))
        return refuse(QStringLiteral("Die Datei \"%1\" ist nicht vorhanden oder kann nicht gelesen werden.").arg(path));

    // From here on the chosen file replaces the drawing.
    const DocumentState before = c_.document;
    const int32_t circles_before = c_.model.circle_shape_last;
    const int32_t rects_before = c_.model.rect_shape_last;
    const bool raster_before = c_.toolbars.view.pressed(QStringLiteral("raster"));
    c_.editor.firstdraw = false;
    c_.document.document_name.clear();
    port_.close_3d_view();
    c_.model.circle_shape_last = 0;
    c_.model.rect_shape_last = 0;
    c_.document.document_open = false;
    c_.toolbars.view.set_pressed(QStringLiteral("raster"), true);
    port_.open_prepare();
    c_.document.diniso_document = false;
    c_.document.job_time_text = DocumentState::no_job_time();

    // Only a file in the program's own drawing format lends its name to the document. An imported
    // plot or DXF file leaves the name empty, so a later save asks for a name instead of writing
    // over the source file.
    if (type == kFilterDrawing)
        c_.document.document_name = path;
    // Only -1 means that the reader gave up; any other result counts as success.
    const int32_t result = port_.read(reader, path);
    const auto keep_state = [&] {
        c_.document = before;
        c_.model.circle_shape_last = circles_before;
        c_.model.rect_shape_last = rects_before;
        c_.toolbars.view.set_pressed(QStringLiteral("raster"), raster_before);
        changed();
    };
    // Every reader can give up, also on a file in which it finds nothing (an
    // empty drawing under the file's name would look like success); what
    // went wrong it has reported itself. It checks the file before it
    // replaces anything: a refused one leaves the open drawing as it was, and
    // so its state.
    if (result == -1) {
        keep_state();
        return false;
    }
    // From here on the read has succeeded, so the clipboard and view buttons of the former drawing
    // can go. A refused file returns above and keeps the clipboard.
    port_.open_finish();
    caption_ = path;
    c_.editor.clipboard_count = 0;
    c_.editor.clipboard_objects.clear();
    c_.editor.firstdraw = false;
    c_.editor.noselect = false;
    reset_common_view_buttons();
    // The flag was cleared before the read, so if it is set now, it was set while this file was
    // being opened. Such a document does not get its edit mode switched to idle here.
    if (!c_.document.diniso_document)
        enable_editing();
    // Reading and finishing may touch the document, so the unsaved mark is cleared only after
    // both, and listeners are told last, when the state is complete.
    c_.document.document_modified = false;
    changed();
    return true;
}

bool DocumentCommands::save_document()
{
    if (!c_.document.document_open)
        return false;
    // A drawing without a name, such as a new or imported one, gets the file dialog through the
    // empty name.
    return save_drawing(c_.document.document_name) == SaveResult::Saved;
}

bool DocumentCommands::save_document_as()
{
    if (!c_.document.document_open)
        return false;
    // The empty name forces the dialog even for a drawing that already has one. If it is
    // cancelled, the old name stays.
    return save_drawing(QString()) == SaveResult::Saved;
}

} // namespace korvida
