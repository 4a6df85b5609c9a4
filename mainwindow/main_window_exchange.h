// Main window: the exchange formats beside the drawing file. The readers
// behind Open run in one frame; the file menu's "Datei als dxf exportieren"
// writes the drawing as DXF.
#pragma once

#include <cstdint>
#include <functional>

namespace korvida {

class FilePort;
class MainWindow;
class UserPort;
struct ImportTarget;

void wire_dxf_export(MainWindow& window, FilePort& files, UserPort& user);

// Runs one reader for Open: a file in which it finds nothing leaves the open
// drawing as it was and gives kReaderFoundNothing, else the reader's result.
int32_t read_for_open(ImportTarget& target, const std::function<int32_t()>& read);

} // namespace korvida
