// Main window: the exchange formats beside the drawing file: the file menu's
// "Datei als dxf exportieren" writes the drawing as DXF.
#pragma once

namespace korvida {

class FilePort;
class MainWindow;
class UserPort;

void wire_dxf_export(MainWindow& window, FilePort& files, UserPort& user);

} // namespace korvida
