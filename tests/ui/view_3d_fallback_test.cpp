// The 3-D view where no OpenGL context can be had (the offscreen platform has
// none): the window closes at its first tick, the user is told why, and the
// main window goes on working.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include "mainwindow/main_window.h"
#include "platform/user_port.h"
#include "tests/support/default_params.h"
#include "tests/support/event_wait.h"
#include "view3d/view_3d_window.h"

using namespace korvida;

TEST(View3DFallback, NoContextClosesTheViewWithAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test::write_builtin_default_params(dir.filePath(QStringLiteral("fraes_default.par"))));
    Program program;
    ScriptedUserPort user;
    MainWindowSettings s;
    s.options_read_path = s.options_write_path = dir.filePath(QStringLiteral("korvida.ini"));
    s.user = &user;
    s.default_params_path = dir.filePath(QStringLiteral("fraes_default.par"));
    MainWindow w(program, s);
    w.show();
    w.new_drawing();
    append_object(program.drawing, program.pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 400000, 0, 0}}, 1, KIND_LINE,
                  SlotPolicy::DrawingTool);

    QAction* view_3d = nullptr;
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == QStringLiteral("3D-Ansicht"))
            view_3d = a;
    ASSERT_NE(view_3d, nullptr);
    view_3d->trigger();
    EXPECT_FALSE(program.view_3d.view_3d_running);
    ASSERT_TRUE(wait_until([&] { return !user.messages.empty(); }, 10000));
    EXPECT_EQ(user.messages[0].title, QStringLiteral("3D Ansicht"));
    EXPECT_TRUE(user.messages[0].text.contains(QStringLiteral("OpenGL"))) << user.messages[0].text.toStdString();
    EXPECT_TRUE(wait_until(
        [] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (dynamic_cast<View3DWindow*>(t) && t->isVisible())
                    return false;
            return true;
        },
        10000));

    // The main window still works: the view opens again (and closes again),
    // and New still empties the drawing.
    EXPECT_TRUE(w.isEnabled());
    view_3d->trigger();
    ASSERT_TRUE(wait_until([&] { return user.messages.size() == 2; }, 10000));
    w.new_drawing();
    EXPECT_EQ(program.drawing.object_count(), 0);
}
