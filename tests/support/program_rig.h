// The whole main window in a test: options and default parameter file in a
// temporary folder of the test's own, a scripted user and file dialogs that
// always name the given files (an empty name: the dialog was cancelled).
#pragma once

#include <QTemporaryDir>

#include "mainwindow/form1.h"
#include "platform/user_port.h"

namespace korvida::test {

struct FixedFiles : FilePort {
    QString open_path, save_path;
    QString open_file(const QString&, const QString&, FileDialogState& state) override
    {
        state.file_name = open_path;
        state.filter_index = FILTER_DRAWING;
        return open_path;
    }
    QString save_file(const QString&, const QString&, const QString&, FileDialogState& state) override
    {
        if (!save_path.isEmpty())
            state.file_name = save_path;
        return save_path;
    }
};

inline Form1Settings program_settings(const QTemporaryDir& dir, UserPort& user, FilePort* files)
{
    Form1Settings s;
    s.options_read_path = s.options_write_path = dir.filePath(QStringLiteral("korvida.ini"));
    s.user = &user;
    s.files = files;
    s.default_params_path = dir.filePath(QStringLiteral("fraes_default.par"));
    return s;
}

} // namespace korvida::test
