// The whole main window in a test: options and default parameter file in a
// temporary folder of the test's own, a scripted user and file dialogs that
// always name the given files (an empty name: the dialog was cancelled).
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controller/controller_link.h"
#include "mainwindow/main_window.h"
#include "platform/user_port.h"
#include "program/program.h"
#include "state/document_state.h"

namespace korvida::test {

struct FixedFiles : FilePort {
    QString open_path, save_path;
    QString open_file(const QString&, const QString&, FileDialogState& state) override
    {
        state.file_name = open_path;
        state.filter_index = kFilterDrawing;
        return open_path;
    }
    QString save_file(const QString&, const QString&, const QString&, FileDialogState& state) override
    {
        if (!save_path.isEmpty())
            state.file_name = save_path;
        return save_path;
    }
};

inline MainWindowSettings program_settings(const QTemporaryDir& dir, UserPort& user, FilePort* files)
{
    MainWindowSettings s;
    s.options_read_path = s.options_write_path = dir.filePath(QStringLiteral("korvida.ini"));
    s.user = &user;
    s.files = files;
    s.default_params_path = dir.filePath(QStringLiteral("fraes_default.par"));
    return s;
}

// A test of the whole main window over a program state of its own.
struct ProgramTest : ::testing::Test {
    Program program;
    QTemporaryDir dir;
    ScriptedUserPort user;
    FixedFiles files;
    MainWindowSettings settings() { return program_settings(dir, user, &files); }
};

// The left mouse button on a widget, at a pixel of it.
inline void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = {})
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QCoreApplication::sendEvent(w, &e);
}

inline void click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = {})
{
    mouse(w, QEvent::MouseButtonPress, at, mods);
    mouse(w, QEvent::MouseButtonRelease, at, mods);
}

inline void double_click(QWidget* w, QPoint at)
{
    click(w, at);
    mouse(w, QEvent::MouseButtonDblClick, at);
    mouse(w, QEvent::MouseButtonRelease, at);
}

} // namespace korvida::test
