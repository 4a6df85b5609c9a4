// The DXF unit dialog: it appears at every import, shows the last confirmed
// unit, closing it without "OK" abandons the import, Return takes the unit
// it shows, and its unit box holds only its listed units.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "mainwindow/dxf_scale_dialog.h"

using namespace korvida;

namespace {

// Runs `act` on the dialog once it is up and modal.
void when_shown(std::function<void(DXFScale*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<DXFScale*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

struct Target {
    DrawingModel drawing;
    VectorPool pool;
    ToolLayers layers;
    DocumentState document;
    ImportState state;
    ImportEnvironment environment;
    ScriptedUserPort port;
    UndoRing undo;
    MachineState machine;
    SelectionTree selections;
    ModelHooks hooks;
    int import(const QString& path, DxfUnitPrompt& prompt)
    {
        ImportTarget t {drawing, pool, layers, document, state, environment, undo, machine, selections, hooks};
        return import_dxf(path, prompt, t, port);
    }
    int32_t first_end_x() const { return read_object_chain(pool, drawing.object_at(0))[2].x; }
};

// A DXF file with one line from (0, 0) to (length, 0) in file units.
bool write_line(const QString& path, int length)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
        f.write(QStringLiteral("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n%1\n21\n0\n0\nENDSEC\n0\nEOF\n")
                    .arg(length)
                    .toLatin1()) > 0;
}

} // namespace

TEST(DxfUnitDialog, AppearsAtEachImportAndRemembersTheUnit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("linie.dxf"));
    ASSERT_TRUE(write_line(path, 1));

    DXFScale dialog;
    Target t;
    int shown = 0;
    when_shown([&](DXFScale* d) {
        ++shown;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Maßeinheit in DXF-Datei"));
        EXPECT_EQ(d->unit_choice->currentText(), QStringLiteral("Millimeter"));
        EXPECT_EQ(d->unit_choice->count(), 6);
        d->unit_choice->setCurrentText(QStringLiteral("Zentimeter"));
        d->OKButton->click();
    });
    ASSERT_EQ(t.import(path, dialog), 0);
    EXPECT_EQ(t.first_end_x(), 400000); // 1 cm

    when_shown([&](DXFScale* d) {
        ++shown;
        EXPECT_EQ(d->unit_choice->currentText(), QStringLiteral("Zentimeter"));
        d->unit_choice->setCurrentText(QStringLiteral("Benutzerspezifisch"));
        d->units_per_inch_field->setText(QStringLiteral("12,7")); // units per inch: 1 unit = 2 mm
        d->OKButton->click();
    });
    ASSERT_EQ(t.import(path, dialog), 0);
    EXPECT_EQ(t.first_end_x(), 80000);

    // Closed without "OK": no import, the drawing stays, the choice too.
    when_shown([&](DXFScale* d) {
        ++shown;
        EXPECT_EQ(d->units_per_inch_field->text(), QStringLiteral("12,7"));
        d->reject();
    });
    EXPECT_EQ(t.import(path, dialog), -1);
    EXPECT_EQ(t.drawing.object_count(), 1);
    EXPECT_EQ(t.state.dxf_unit_choice.unit_text, QStringLiteral("Benutzerspezifisch"));
    EXPECT_EQ(shown, 3);
}

// Return, as the keyboard sends it to the control with the focus, takes the
// unit the dialog shows at once: in a fresh dialog, and after Esc closed it.
// The editable unit box must not complete "Millimeter" into the list's first
// entry "Zoll" on the first Return and leave the second to take it; that
// shows only with the focus a real display gives, which the end-to-end run
// dxf_unit_return.py drives.
TEST(DxfUnitDialog, ReturnTakesTheUnitShownAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("linie.dxf"));
    ASSERT_TRUE(write_line(path, 100));

    DXFScale dialog;
    Target t;
    struct Step {
        Qt::Key key;
        int result;
    };
    for (const Step s :
         {Step {Qt::Key_Return, 0}, Step {Qt::Key_Escape, -1}, Step {Qt::Key_Return, 0}, Step {Qt::Key_Enter, 0}}) {
        when_shown([&](DXFScale* d) {
            EXPECT_EQ(d->unit_choice->currentText(), QStringLiteral("Millimeter"));
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : d, s.key);
            // A Return that left the dialog open fails here rather than
            // waiting for ever.
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog is still open; it shows " << d->unit_choice->currentText().toStdString();
                d->reject();
            }
        });
        ASSERT_EQ(t.import(path, dialog), s.result);
        EXPECT_EQ(t.state.dxf_unit_choice.unit_text, QStringLiteral("Millimeter"));
        EXPECT_EQ(t.first_end_x(), 100 * 40000); // 100 mm, not 100 inches
    }
}

// A unit name typed into the box picks the listed unit it begins, and the
// drawing loads in the unit the box then shows. Typing cannot leave a name
// the box does not list, which would load the drawing unconverted in
// whatever unit came before.
TEST(DxfUnitDialog, TypedUnitNamesPickOnlyListedUnits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("linie.dxf"));
    ASSERT_TRUE(write_line(path, 10));
    // The letters typed in one go belong to one search, however slow the
    // machine runs them.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(600000);
    struct Case {
        const char* typed;
        const char* shown;
        int32_t end_x; // of a line of 10 file units, in model units
    };
    for (const Case c :
         {Case {"Meter", "Meter", 400000000}, Case {"Zentimeter", "Zentimeter", 4000000},
          Case {"Zoll", "Zoll", 10160000}, Case {"Fuß", "Fuß", 121916000}, Case {"Millimeter", "Millimeter", 400000},
          Case {"Kilometer", "Millimeter", 400000}, Case {"meter", "Meter", 400000000}}) {
        DXFScale dialog; // each its own search
        Target t;
        when_shown([&](DXFScale* d) {
            EXPECT_FALSE(d->unit_choice->isEditable());
            QTest::keyClicks(d->unit_choice, QString::fromUtf8(c.typed));
            EXPECT_EQ(d->unit_choice->currentText(), QString::fromUtf8(c.shown)) << c.typed;
            EXPECT_EQ(d->unit_choice->count(), 6);
            d->OKButton->click();
        });
        ASSERT_EQ(t.import(path, dialog), 0) << c.typed;
        EXPECT_EQ(t.state.dxf_unit_choice.unit_text, QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(t.first_end_x(), c.end_x) << c.typed;
    }
    QApplication::setKeyboardInputInterval(interval);
}
