// The document commands New, Open, Save and Save As with the save prompt. New
// and Open are the constructors of the document; Open picks the reader by the
// file type chosen in the shared file dialog. Windows supply the file dialogs
// through `FilePort` and the questions through `UserPort`; the readers, the
// writer and the steps of the windows around them come through `DocumentPort`.
#pragma once

#include <QString>

#include "model/drawing.h"
#include "platform/change_hub.h"
#include "platform/user_port.h"
#include "state/document_state.h"
#include "state/editor_state.h"
#include "state/tool_layers.h"
#include "state/toolbar_state.h"

namespace korvida {

// The main window's one file dialog `CommonDialog1`: Open, the save dialog and
// the export share it, and its file name and file type stay between uses.
struct FileDialogState {
    QString file_name;
    int filter_index = 0; // 1-based index of the file type; 0 before the first use
};

// Filters are in the dialog's "Name|patterns|Name|patterns" form.
class FilePort {
public:
    virtual ~FilePort() = default;
    // The chosen path, or the empty text when the user cancelled. A choice
    // stores the path and the chosen file type in state.
    virtual QString open_file(const QString& title, const QString& filter, FileDialogState& state) = 0;
    virtual QString save_file(const QString& title, const QString& filter, const QString& proposed,
                              FileDialogState& state) = 0;
};

// The readers and the writer of files and the steps of the windows around
// New and Open; the main window implements it. A file type without a reader
// cannot be read yet; every step does nothing by default.
class DocumentPort {
public:
    virtual ~DocumentPort() = default;

    // Whether the reader of a file type (kFilterHpgl .. kFilterDiniso; "HP"
    // files are read as HPGL) is there.
    virtual bool reads(int /*file_type*/) const { return false; }
    // Reads the file with the reader of its type: 0 when it built the
    // drawing, -1 when it gave up or the file holds nothing it can read (and
    // it told the user why); then the open drawing is still there, untouched.
    virtual int32_t read(int /*file_type*/, const QString& /*path*/) { return -1; }
    // Writes the drawing file: true when written; a failure was reported to
    // the user by the writer, and the previous file is still whole.
    virtual bool write_drawing(const QString& /*path*/) { return false; }

    // The 3-D view stops and closes.
    virtual void close_3d_view() { }
    // New, after the tables are reset: parameters applied, extents and
    // reference points on the machine area, zero point, undo ring, fit, lists.
    virtual void new_document() { }
    // Open, before the reader: parameters applied.
    virtual void open_prepare() { }
    // Open, after the reader: drawing offset, extents, the "aktiv" boxes.
    virtual void open_finish() { }
};

// The tables the commands reset; tests give their own.
struct DocumentContext {
    DocumentState& document;
    DrawingModel& model;
    VectorPool& pool;
    ToolLayers& layers;
    EditorState& editor;
    Toolbars& toolbars;
    // Where the commands tell that the document's state changed (menus,
    // toolbars, tool-layer buttons, caption, lists); none: nobody listens.
    ChangeHub* changes = nullptr;
};

inline constexpr int kFilterHpgl = 1;
inline constexpr int kFilterHp = 2;
inline constexpr int kFilterExcellon = 3;
inline constexpr int kFilterDxf = 4;
inline constexpr int kFilterDrawing = 5;
inline constexpr int kFilterDiniso = 6;

QString open_dialog_filter();
QString save_dialog_filter();

// The file type whose reader reads the file: the one its ending names
// (".fdt", ".dxf", ".plt", ".hp", ".hpgl", ".drl", ".exc", ".iso", ".nc",
// ".ngc"), else the one chosen in the dialog. The dialog keeps its file type
// from the last use, so it may well be a type the file is not.
int file_type_for(const QString& path, int chosen);

enum class SaveResult { Saved, Cancelled, Failed };

class DocumentCommands {
public:
    DocumentCommands(DocumentContext context, UserPort& user, FilePort& files, DocumentPort& port)
        : c_(context), user_(user), files_(files), port_(port)
    { }

    // Each returns false when it stopped before doing its work (cancelled,
    // a failed save, a file that cannot be read).
    bool new_document();
    bool open_document();
    // Open with the file already chosen (the program started on it): as if
    // the dialog had chosen it, which keeps the file and its type.
    bool open_document_file(const QString& path);
    bool save_document();    // under document_name; asks for one when unnamed
    bool save_document_as(); // always asks

    // Asked before the drawing is given up: true to go on. A changed drawing
    // asks "Speichern", "Verwerfen" or "Abbrechen"; cancelling, or a save
    // that was cancelled or failed, stops the command that asked.
    bool save_prompt();

    // Writes the drawing; an empty name asks for one first.
    SaveResult save_drawing(const QString& name);

    // The window's caption: "Neu", the opened file or the saved file.
    const QString& caption() const { return caption_; }
    FileDialogState& dialog() { return dialog_; }

private:
    bool open_chosen_file(const QString& path);
    void reset_common_view_buttons();
    void enable_editing();
    void changed() const;

    DocumentContext c_;
    UserPort& user_;
    FilePort& files_;
    DocumentPort& port_;
    FileDialogState dialog_;
    QString caption_ = QStringLiteral("Neu");
};

} // namespace korvida
