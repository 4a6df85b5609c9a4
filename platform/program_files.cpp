// Files next to the program, with the configuration folder as the place to
// write when the program's own folder is read-only.
#include "platform/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvida {

// Picks a path from the state of the two folders at each call and remembers nothing, so a Read
// after a Write finds the same file only while the program folder's writability stays the same.
QString program_file_in(const QString& program_dir, const QString& config_dir, const QString& name, FileUse use)
{
    const QString beside = QDir(program_dir).filePath(name);
    const QFileInfo dir(program_dir);
    // A writable program folder settles both uses: a copy in config_dir is then ignored, even if
    // it is newer.
    if (dir.isDir() && dir.isWritable())
        return beside;
    const QString configured = QDir(config_dir).filePath(name);
    if (use == FileUse::Write) {
        QDir().mkpath(config_dir);
        return configured;
    }
    // The fallback is not checked for existence, so callers must cope with a missing file.
    return QFileInfo::exists(configured) ? configured : beside;
}

QString program_folder()
{
    // Qt knows the executable's folder only once the application object exists; before that the
    // working directory stands in.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString program_file(const QString& name, FileUse use)
{
    return program_file_in(program_folder(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), name,
                           use);
}

QString options_file_name()
{
    // Only the last suffix is dropped: "tool.v2.exe" gives "tool.v2.ini".
    QString base = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                                : QString();
    if (base.isEmpty())
        base = QStringLiteral("korvida");
    return base + QStringLiteral(".ini");
}

} // namespace korvida
