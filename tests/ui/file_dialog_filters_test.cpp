// The Open dialog's filters list the files of their kind: each keeps the
// name the user knows ("Excellon (*.exc;*.drl)"), and the dialog filters by
// every pattern of its entry, not by the name's bracket read as one pattern.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>

#include "document/document_commands.h"
#include "mainwindow/file_dialog_filters.h"
#include "tests/support/event_wait.h"

using namespace korvida;

namespace {

// The file names the dialog's list shows, sorted.
QStringList listed(const QListView& view)
{
    QStringList names;
    const QAbstractItemModel* m = view.model();
    for (int r = 0; r < m->rowCount(view.rootIndex()); ++r)
        names << m->index(r, 0, view.rootIndex()).data().toString();
    names.sort();
    return names;
}

} // namespace

TEST(FileDialogFilters, EachOpenFilterListsTheFilesOfItsKind)
{
    QTemporaryDir dir;
    for (const char* name : {"a.plt", "b.hp", "c.exc", "d.drl", "e.dxf", "f.fdt", "g.iso", "h.nc", "i.ngc", "j.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog(nullptr, QStringLiteral("Datei laden"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = set_dialog_filters(dialog, open_dialog_filter());
    const auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_TRUE(combo && view);
    dialog.show();

    struct Entry {
        const char* caption;
        QStringList files;
    };
    const Entry entries[] = {
        {"HPGL (*.plt)", {"a.plt"}},
        {"HP (*.hp)", {"b.hp"}},
        {"Excellon (*.exc;*.drl)", {"c.exc", "d.drl"}},
        {"AutoCad (*.dxf)", {"e.dxf"}},
        {"Fräsdaten (*.fdt)", {"f.fdt"}},
        {"DinIso (g-code) (*.iso;*.nc;*.ngc)", {"g.iso", "h.nc", "i.ngc"}},
    };
    ASSERT_EQ(filters.size(), static_cast<qsizetype>(std::size(entries)));
    ASSERT_EQ(combo->count(), filters.size());
    // The folder is read in the background: the first filter's file shows
    // once it is read.
    ASSERT_TRUE(wait_until([&] { return listed(*view) == entries[0].files; }, 20000))
        << listed(*view).join(' ').toStdString();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const Entry& e = entries[i];
        EXPECT_EQ(combo->itemText(static_cast<int>(i)), QString::fromUtf8(e.caption));
        dialog.selectNameFilter(filters[i]);
        EXPECT_EQ(chosen_filter_index(dialog, filters), i + 1); // the next Open starts with it
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(e.caption));
        EXPECT_TRUE(wait_until([&] { return listed(*view) == e.files; }, 5000))
            << e.caption << ": " << listed(*view).join(' ').toStdString();
    }
}
