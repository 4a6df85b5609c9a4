// New, Open, Save and Save As: the save prompt with its three answers, the
// checks before Open gives up the drawing, naming and captions.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "document/document_commands.h"

using namespace korvida;

namespace {

// File dialogs that answer from a script and remember how they were asked.
struct ScriptedFiles : FilePort {
    QString next_open, next_save;
    int open_filter = 0; // file type the user leaves chosen; 0 keeps the dialog's
    int opens = 0, saves = 0;
    int filter_shown = 0;
    QString open_file(const QString&, const QString&, FileDialogState& state) override
    {
        ++opens;
        filter_shown = state.filter_index;
        if (next_open.isEmpty())
            return {};
        state.file_name = next_open;
        if (open_filter)
            state.filter_index = open_filter;
        return next_open;
    }
    QString save_file(const QString&, const QString&, const QString&, FileDialogState& state) override
    {
        ++saves;
        if (!next_save.isEmpty())
            state.file_name = next_save;
        return next_save;
    }
};

// The drawing file, DXF, Excellon, HPGL and DIN/ISO readers and the writer,
// logging what they were given; the drawing file reader gives load_result,
// the others give up (the plot reader is missing while plots_unread).
struct RecordingDocumentPort final : DocumentPort {
    DocumentState& document;
    QStringList written, read_paths;
    bool write_fails = false;
    int32_t load_result = 0;
    bool plots_unread = false;

    explicit RecordingDocumentPort(DocumentState& d) : document(d) { }

    bool reads(int type) const override { return type != kFilterHpgl || !plots_unread; }
    int32_t read(int type, const QString& path) override
    {
        read_paths << path;
        if (type != kFilterDrawing)
            return -1;
        if (load_result == 0)
            document.document_open = true;
        return load_result;
    }
    bool write_drawing(const QString& path) override
    {
        written << path;
        return !write_fails;
    }
};

struct DocumentCommandsTest : ::testing::Test {
    DocumentState document;
    DrawingModel model;
    VectorPool pool;
    ToolLayers layers;
    EditorState editor;
    Toolbars toolbars;
    ScriptedUserPort user;
    ScriptedFiles files;
    RecordingDocumentPort port {document};
    QTemporaryDir dir;
    QStringList& written = port.written;
    QStringList& read = port.read_paths;
    bool& write_fails = port.write_fails;
    int32_t& load_result = port.load_result;
    DocumentCommands commands {{document, model, pool, layers, editor, toolbars}, user, files, port};

    QString existing_file(const char* name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return path;
    }

    // A new drawing with one object and unsaved changes.
    void changed_drawing()
    {
        ASSERT_TRUE(commands.new_document());
        append_object(model, pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 40000, 0, 0}}, 2, KIND_LINE,
                      SlotPolicy::DrawingTool);
        document.document_modified = true;
    }
};

} // namespace

TEST_F(DocumentCommandsTest, NewStartsAnUnchangedUnnamedDrawing)
{
    EXPECT_TRUE(commands.new_document());
    EXPECT_TRUE(user.messages.empty()); // nothing to save, nothing asked
    EXPECT_TRUE(document.document_open);
    EXPECT_FALSE(document.document_modified);
    EXPECT_EQ(commands.caption(), QStringLiteral("Neu"));
    EXPECT_EQ(editor.edit_mode, EditMode::Idle);
    EXPECT_TRUE(toolbars.view.pressed(QStringLiteral("raster")));
    EXPECT_TRUE(toolbars.view.pressed(QStringLiteral("xy")));
}

TEST_F(DocumentCommandsTest, NewEmptiesTheClipboard)
{
    editor.clipboard_objects.resize(2);
    editor.clipboard_count = 2;
    EXPECT_TRUE(commands.new_document());
    EXPECT_EQ(editor.clipboard_count, 0);
    EXPECT_TRUE(editor.clipboard_objects.empty());
}

TEST_F(DocumentCommandsTest, SavePromptAnswers)
{
    // Abbrechen, or closing the box: the drawing stays as it is.
    changed_drawing();
    user.message_answers = {3};
    EXPECT_FALSE(commands.new_document());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, QStringLiteral("Datei noch nicht gespeichert"));
    EXPECT_EQ(user.messages[0].caption3, QStringLiteral("Abbrechen"));
    EXPECT_EQ(model.object_count(), 1);
    EXPECT_TRUE(document.document_modified);

    // Speichern, then the save dialog cancelled: stops too.
    user.message_answers = {1};
    EXPECT_FALSE(commands.new_document());
    EXPECT_EQ(files.saves, 1);
    EXPECT_EQ(model.object_count(), 1);

    // Speichern with a failed write (the writer reports it): stops, still unsaved.
    files.next_save = dir.filePath(QStringLiteral("a.fdt"));
    write_fails = true;
    user.message_answers = {1};
    EXPECT_FALSE(commands.new_document());
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(model.object_count(), 1);
    EXPECT_TRUE(document.document_modified);
    EXPECT_TRUE(document.document_name.isEmpty());

    // Speichern that writes: goes on.
    write_fails = false;
    user.message_answers = {1};
    EXPECT_TRUE(commands.new_document());
    EXPECT_EQ(written.back(), files.next_save);
    EXPECT_EQ(model.object_count(), 0);

    // Verwerfen: goes on without writing.
    changed_drawing();
    const auto writes = written.size();
    user.message_answers = {2};
    EXPECT_TRUE(commands.new_document());
    EXPECT_EQ(written.size(), writes);
}

TEST_F(DocumentCommandsTest, OpenChecksTheFileBeforeGivingUpTheDrawing)
{
    changed_drawing();
    document.document_name = QStringLiteral("alt.fdt");
    user.message_answers = {2}; // discard when asked

    // Cancelled dialog: nothing changes, the name stays.
    EXPECT_FALSE(commands.open_document());
    EXPECT_EQ(files.filter_shown, kFilterDrawing); // the drawing file type first
    EXPECT_EQ(document.document_name, QStringLiteral("alt.fdt"));
    EXPECT_TRUE(document.document_open);

    // A file that is not there: reported, the drawing stays open and whole.
    files.next_open = dir.filePath(QStringLiteral("fehlt.fdt"));
    user.message_answers = {2, 1};
    EXPECT_FALSE(commands.open_document());
    EXPECT_TRUE(user.messages.back().text.contains(QStringLiteral("fehlt.fdt")));
    EXPECT_TRUE(document.document_open);
    EXPECT_EQ(model.object_count(), 1);
    EXPECT_TRUE(read.isEmpty());

    // A drawing file that the reader refuses: the drawing and its state stay.
    files.next_open = existing_file("kaputt.fdt");
    load_result = -1;
    user.message_answers = {2};
    EXPECT_FALSE(commands.open_document());
    EXPECT_EQ(read.size(), 1);
    EXPECT_TRUE(document.document_open);
    EXPECT_EQ(document.document_name, QStringLiteral("alt.fdt"));
    EXPECT_TRUE(document.document_modified);

    // A file type without a reader yet: reported the same way.
    files.next_open = existing_file("a.plt");
    files.open_filter = kFilterHpgl;
    port.plots_unread = true;
    user.message_answers = {2, 1};
    EXPECT_FALSE(commands.open_document());
    EXPECT_EQ(model.object_count(), 1);
}

TEST_F(DocumentCommandsTest, OpenNamesDrawingFilesOnly)
{
    files.next_open = existing_file("teil.fdt");
    EXPECT_TRUE(commands.open_document());
    EXPECT_EQ(document.document_name, files.next_open);
    EXPECT_EQ(commands.caption(), files.next_open);
    EXPECT_FALSE(document.document_modified);
    // Save writes back under that name without asking.
    EXPECT_TRUE(commands.save_document());
    EXPECT_EQ(files.saves, 0);
    EXPECT_EQ(written.back(), files.next_open);

    // A foreign file that can't be read ends Open; the reader changed
    // nothing, so the open drawing stays with its name and caption.
    const QString fdt = files.next_open;
    for (const auto& [name, filter] : {std::pair {"teil.dxf", kFilterDxf}, std::pair {"teil.drl", kFilterExcellon},
                                       std::pair {"teil.plt", kFilterHpgl}, std::pair {"teil.iso", kFilterDiniso}}) {
        SCOPED_TRACE(name);
        files.next_open = existing_file(name);
        files.open_filter = filter;
        EXPECT_FALSE(commands.open_document());
        EXPECT_TRUE(document.document_open);
        EXPECT_EQ(document.document_name, fdt);
        EXPECT_EQ(commands.caption(), fdt);
    }
}

TEST_F(DocumentCommandsTest, SaveNeedsADrawingAndSaveAsAlwaysAsks)
{
    EXPECT_FALSE(commands.save_document());
    EXPECT_FALSE(commands.save_document_as());
    EXPECT_EQ(files.saves, 0);
    EXPECT_TRUE(written.isEmpty());

    commands.new_document();
    files.next_save = dir.filePath(QStringLiteral("neu.fdt"));
    EXPECT_TRUE(commands.save_document_as());
    EXPECT_EQ(document.document_name, files.next_save);
    EXPECT_EQ(commands.caption(), files.next_save);
    EXPECT_TRUE(commands.save_document_as());
    EXPECT_EQ(files.saves, 2);
}
