// DXF export: the drawing as a release-12 DXF text, one POLYLINE with its
// VERTEX entities per object in the drawing order, on layer 0 with the tool
// as colour, coordinates in millimetres.
#pragma once

#include <QString>
#include <string>

#include "document/document_commands.h"
#include "model/drawing.h"
#include "platform/user_port.h"

namespace korvida {

// The whole file text, lines ended by CR LF.
std::string dxf_export_text(const DrawingModel& drawing, const VectorPool& pool);

// Writes the text to a temporary file beside the path and puts it in the
// path's place only when it is whole: a failure leaves what was there before
// and is reported through the port. True when written.
bool write_dxf_file(const QString& path, const DrawingModel& drawing, const VectorPool& pool, UserPort& port);

// The command "Datei als dxf exportieren": the save dialog, then the file.
// Returns the chosen path (the window shows it as its caption), or the empty
// text when the dialog was cancelled: nothing is written then.
QString export_dxf(FilePort& files, UserPort& port, const DrawingModel& drawing, const VectorPool& pool);

} // namespace korvida
