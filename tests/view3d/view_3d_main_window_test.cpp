// The 3-D view from the main window's view menu: New, Save and Open each
// close it within a tick, its GL objects released.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>

#include "mainwindow/main_window.h"
#include "platform/user_port.h"
#include "tests/support/default_params.h"
#include "tests/support/event_wait.h"
#include "view3d/view_3d_window.h"

using namespace korvida;

namespace {

// Stands in for the file dialogs: each call answers at once with a path the test has set, both in
// the dialog state and as the return value, so Save and Open run without a user.
struct ScriptedFiles : FilePort {
    QString next_open, next_save;
    QString open_file(const QString&, const QString&, FileDialogState& state) override
    {
        state.file_name = next_open;
        state.filter_index = kFilterDrawing;
        return next_open;
    }
    QString save_file(const QString&, const QString&, const QString&, FileDialogState& state) override
    {
        state.file_name = next_save;
        return next_save;
    }
};

// Finds the view among the application's top-level windows, since the main window is not asked for
// it. A view that is hidden but not yet destroyed counts as absent.
View3DWindow* view_window()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = dynamic_cast<View3DWindow*>(w); v && v->isVisible())
            return v;
    return nullptr;
}

} // namespace

TEST(View3DMainWindow, NewSaveAndOpenCloseTheView)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test::write_builtin_default_params(dir.filePath(QStringLiteral("fraes_default.par"))));
    Program program;
    ScriptedUserPort user;
    ScriptedFiles files;
    MainWindowSettings s;
    s.options_read_path = s.options_write_path = dir.filePath(QStringLiteral("korvida.ini"));
    s.user = &user;
    s.files = &files;
    s.default_params_path = dir.filePath(QStringLiteral("fraes_default.par"));
    MainWindow w(program, s);
    w.show();
    w.new_drawing();
    // With 40000 units to the millimetre this is a line from the origin to 10 mm, 5 mm.
    append_object(program.drawing, program.pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 400000, 200000, 0}}, 1,
                  KIND_LINE, SlotPolicy::DrawingTool);
    const QString drawing = dir.filePath(QStringLiteral("teil.fdt"));
    files.next_save = files.next_open = drawing;

    QAction* view_3d = nullptr;
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == QStringLiteral("3D-Ansicht"))
            view_3d = a;
    ASSERT_NE(view_3d, nullptr);

    // The order matters: Save writes teil.fdt first, and Open then reads that same path. New comes
    // last because it empties the drawing.
    const std::function<void()> closers[] = {[&] { w.save_drawing_as(); }, [&] { w.open_drawing(); },
                                             [&] { w.new_drawing(); }};
    for (const auto& close_by : closers) {
        view_3d->trigger();
        ASSERT_TRUE(wait_until([] { return view_window() != nullptr; }, 10000));
        // A QPointer turns null when the window is destroyed, so the checks below can tell hidden
        // from gone and never touch a deleted window.
        QPointer<View3DWindow> v = view_window();
        ASSERT_TRUE(v->has_device());
        ASSERT_TRUE(program.view_3d.view_3d_running);
        close_by();
        // The running flag must drop inside the call itself, before any further event is handled;
        // the window follows later.
        EXPECT_FALSE(program.view_3d.view_3d_running);
        // The next tick releases the GL objects and closes the window.
        ASSERT_TRUE(wait_until([&] { return !v || !v->isVisible(); }, 10000));
        // The wait may end because the window is already destroyed, and then there is nothing left
        // to ask.
        if (v) {
            EXPECT_FALSE(v->holds_gl_objects());
        }
        // Hidden is not enough: the old window must be destroyed before the next round opens
        // another.
        EXPECT_TRUE(wait_until([&] { return !v; }, 10000));
    }
    EXPECT_TRUE(user.messages.empty());
}
