// DXF import: the geometry of a DXF text file's ENTITIES section (LINE,
// LWPOLYLINE, POLYLINE, CIRCLE, ARC, ELLIPSE) becomes a new drawing; entities
// that continue each other with the same tool become one object.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

#include "formats/import_frame.h"
#include "platform/byte_string.h"
#include "platform/user_port.h"

namespace korvida {

// The unit dialog as the core sees it. Shows the choice, lets the user
// change it; true on "OK", false when the dialog was closed otherwise.
class DxfUnitPrompt {
public:
    virtual ~DxfUnitPrompt() = default;
    virtual bool ask_dxf_unit(DxfUnitChoice& choice) = 0;
};

// Unit factor of a choice, by the exact unit text; `previous` where the text
// names no unit or the user value is not above 0 (40, millimetres, while
// there is no previous factor).
double dxf_unit_factor_for(const DxfUnitChoice& choice, double previous);

// Imports a DXF file with the given unit. Returns 0 when the file was read
// (also when it held no supported entity: the drawing is then empty and
// closed), -1 when it could not be read or "Benutzerspezifisch" has a user
// value that is no number: the reason is shown through the port and the
// open drawing is left exactly as it was. Entities that the unit shrinks to
// one point are skipped and counted in the message of skipped entities.
int import_dxf(const QString& path, const DxfUnitChoice& unit, ImportTarget& target, UserPort& port);

// The entry of the Open command: asks for the unit first (the dialog appears
// at every import and remembers its choice), then imports. Closing the
// dialog without "OK" abandons the import (-1, drawing untouched).
int import_dxf(const QString& path, DxfUnitPrompt& prompt, ImportTarget& target, UserPort& port);

// The import of text already in memory, with a unit factor (1/40 mm per
// drawing unit); the reading itself, shared by the entries above, the fuzz
// target and the benchmarks.
int import_dxf_text(std::string_view text, const QString& name, double unit_factor, ImportTarget& target,
                    UserPort& port);

} // namespace korvida
