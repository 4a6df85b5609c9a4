// Files that live next to the program: the options file, the default parameter
// file and the help file. They are found beside the executable; where that
// folder cannot be written (an installed program), the user's configuration
// folder takes the files the program writes, and is read first from then on.
#pragma once

#include <QString>

namespace korvida {

enum class FileUse { Read, Write };

// Where a file of the given name is read or written, for a program in
// program_dir and a configuration folder config_dir. Write: the program
// folder when it is writable, else config_dir (created when missing).
// Read: the copy in config_dir when the program folder is not writable and
// that copy exists, else the program folder's.
QString program_file_in(const QString& program_dir, const QString& config_dir, const QString& name, FileUse use);

// The same for the running program: the executable's folder and the user's
// configuration folder of the application.
QString program_folder();
QString program_file(const QString& name, FileUse use);

// The options file's name: the program file's name with ".ini".
QString options_file_name();

} // namespace korvida
