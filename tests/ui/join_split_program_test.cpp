// Join and split from the running program's edit menu: the split's search
// shows its window-modal progress, and Esc there ends it with the drawing
// and the undo steps as they were; without Esc the line is cut in two and a
// join puts it together again.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include "document/drawing_samples.h"
#include "editor/menu_commands.h"
#include "mainwindow/main_window.h"
#include "platform/widgets/cancel_progress.h"
#include "platform/widgets/msgbox2.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;

// Questions are scripted; the split's progress goes to the window's own box.
struct BoxedProgressPort : ScriptedUserPort {
    UserPort* boxes = nullptr;
    bool cancellable_progress(int value, int maximum) override
    {
        return boxes ? boxes->cancellable_progress(value, maximum)
                     : ScriptedUserPort::cancellable_progress(value, maximum);
    }
};

struct JoinSplitProgram : test::ProgramTest {
    BoxedProgressPort boxed;
    MainWindowSettings boxed_settings() { return test::program_settings(dir, boxed, &files); }

    void write_cross(const QString& path)
    {
        samples::OwnedDrawing d;
        samples::draw_polyline(d, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 20 * kMm, 0, 0}}, 1, KIND_LINE);
        samples::draw_polyline(d, {{CODE_FIRST, 10 * kMm, -5 * kMm, 0}, {CODE_FOLLOWING, 10 * kMm, 5 * kMm, 0}}, 1,
                               KIND_LINE);
        ASSERT_TRUE(save_drawing_file(path, d.targets(), user));
    }
    void make_current(int32_t slot)
    {
        for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
            program.drawing.object_at(p).selected = ByteFlag::no();
        program.drawing.object_table[static_cast<size_t>(slot)].selected = ByteFlag::yes();
        program.drawing.current_object = slot;
        program.ports.command_layer->update_edit_commands();
    }
};

} // namespace

TEST_F(JoinSplitProgram, EscEndsTheSplitsSearchAndTheMenusSplitAndJoin)
{
    files.open_path = dir.filePath(QStringLiteral("kreuz.fdt"));
    write_cross(files.open_path);
    MainWindow w(program, boxed_settings());
    WindowUserPort window_port(&w);
    window_port.progress_show_after = 0; // the box from the search's first step
    boxed.boxes = &window_port;
    w.resize(1100, 800);
    w.show();
    QCoreApplication::processEvents();
    w.open_drawing();
    ASSERT_EQ(program.drawing.last_object_index, 1);

    make_current(0);
    ASSERT_TRUE(w.menu(MenuItem::EditSplit)->isEnabled());
    const int16_t steps = program.undo.undo_count;
    // The key reaches the box at the search's first look at the events.
    bool pressed = false;
    QTimer::singleShot(0, &w, [&] {
        auto* box = w.findChild<CancellableProgressBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &esc);
        pressed = true;
    });
    w.menu(MenuItem::EditSplit)->trigger();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(program.drawing.last_object_index, 1);
    EXPECT_EQ(program.drawing.current_object, 0);
    EXPECT_EQ(program.undo.undo_count, steps);
    EXPECT_EQ(w.findChild<CancellableProgressBox*>(), nullptr);

    // Without Esc the line is cut where the other crosses it; so short a
    // search shows no box.
    window_port.progress_show_after = CancellableProgressBox::kShowAfter;
    struct ShowsOfTheBox : QObject {
        int shown = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            shown += e->type() == QEvent::Show && qobject_cast<CancellableProgressBox*>(o);
            return false;
        }
    } shows;
    qApp->installEventFilter(&shows);
    w.menu(MenuItem::EditSplit)->trigger();
    qApp->removeEventFilter(&shows);
    EXPECT_EQ(shows.shown, 0);
    ASSERT_EQ(program.drawing.last_object_index, 2);
    EXPECT_EQ(program.undo.undo_count, steps + 2);
    const int32_t a = program.drawing.slot_at(1), b = program.drawing.slot_at(2);
    EXPECT_EQ(program.drawing.object_table[static_cast<size_t>(a)].last_vector.x, 10 * kMm);
    EXPECT_EQ(program.drawing.object_table[static_cast<size_t>(b)].first_vector.x, 10 * kMm);

    program.drawing.object_table[static_cast<size_t>(a)].selected = ByteFlag::yes();
    program.drawing.object_table[static_cast<size_t>(b)].selected = ByteFlag::yes();
    program.drawing.current_object = b;
    program.ports.command_layer->update_edit_commands();
    ASSERT_TRUE(w.menu(MenuItem::EditJoin)->isEnabled());
    w.menu(MenuItem::EditJoin)->trigger();
    ASSERT_EQ(program.drawing.last_object_index, 1);
    const DrawObject& joined = program.drawing.object_at(1);
    EXPECT_EQ(joined.vector_count, 4);
    EXPECT_EQ(joined.first_vector.x, 0);
    EXPECT_EQ(joined.last_vector.x, 20 * kMm);
}
