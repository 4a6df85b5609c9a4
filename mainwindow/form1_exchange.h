// Main window: the exchange formats beside the drawing file. Open reads HPGL
// and Excellon files through the document hooks; the file menu's
// "Datei als dxf exportieren" writes the drawing as DXF.
#pragma once

namespace korvida {

class FilePort;
class Form1;
class UserPort;

void wire_exchange_formats(Form1& window, FilePort& files, UserPort& user);

} // namespace korvida
