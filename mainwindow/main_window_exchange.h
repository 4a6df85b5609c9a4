// Main window: the exchange formats beside the drawing file. The readers
// behind Open run in one frame; the file menu's "Datei als dxf exportieren"
// writes the drawing as DXF.
#pragma once

#include <cstdint>

#include "document/document_commands.h"
#include "formats/import_frame.h"

namespace korvida {

class FilePort;
class MainWindow;
class UserPort;

void wire_dxf_export(MainWindow& window, FilePort& files, UserPort& user);

// Runs one reader for Open: a file in which it finds nothing leaves the open
// drawing as it was and gives kReaderFoundNothing, else the reader's result.
template <typename Read>
int32_t read_for_open(ImportTarget& target, const Read& read)
{
    ImportState& state = target.state;
    state.keep_drawing_when_empty = true;
    state.found_nothing = false;
    const int32_t result = read();
    state.keep_drawing_when_empty = false;
    return state.found_nothing ? kReaderFoundNothing : result;
}

} // namespace korvida
