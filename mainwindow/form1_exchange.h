// Main window: the exchange formats beside the drawing file. The readers
// behind Open show their progress on the status bar; the file menu's
// "Datei als dxf exportieren" writes the drawing as DXF.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QProgressBar;

namespace korvida {

class FilePort;
class Form1;
class UserPort;
struct ImportTarget;

void wire_dxf_export(Form1& window, FilePort& files, UserPort& user);

// The user port with the readers' progress shown on bar.
std::unique_ptr<UserPort> make_progress_port(UserPort& user, QProgressBar* bar);

// Runs one reader for Open: a file in which it finds nothing leaves the open
// drawing as it was and gives kReaderFoundNothing, else the reader's result.
int32_t read_for_open(ImportTarget& target, const std::function<int32_t()>& read);

} // namespace korvida
