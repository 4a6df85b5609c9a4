// What counts as a drawing of each foreign kind (HPGL, Excellon, DXF, DIN/ISO),
// in one place: Open and `korvida-tool import` both read such a file through
// read_drawing, so that a file the program refuses is refused by the tool
// with the same words, and a file the tool reads opens in the program.
#pragma once

#include <QString>
#include <cstdint>

#include "document/document_commands.h"
#include "formats/diniso_reader.h"
#include "formats/dxf_reader.h"
#include "formats/import_frame.h"
#include "platform/user_port.h"

namespace korvida {

// What the readers take from a dialog or the options beside the file.
struct DrawingReadChoices {
    // The DXF unit dialog, asked before a DXF file is read; none: dxf_unit.
    DxfUnitPrompt* dxf_prompt = nullptr;
    DxfUnitChoice dxf_unit;
    DinIsoUnits diniso;
};

// What the messages call a file of the type (kFilterHpgl .. kFilterDiniso).
QString drawing_kind_name(int file_type);

// Reads the file with the reader of its type (kFilterHpgl, kFilterHp,
// kFilterExcellon, kFilterDxf or kFilterDiniso) in place of the target's
// drawing. A file is a drawing of its kind when its reader takes it (the
// reader refuses an empty, binary or unreadable file, and one that is plainly
// of another kind, with its own message) and finds at least one object in
// it. Text of another sort, base64, a file of separators only hold none:
// they are refused with "Die Datei "…" enthält nichts, was sich als … lesen
// lässt.", as an empty drawing under the file's name would look like success.
// 0 when the drawing was replaced; -1 when the file was refused or the unit
// dialog cancelled: the target's drawing is untouched and the user was told
// why through `user`.
int32_t read_drawing(int file_type, const QString& path, const DrawingReadChoices& choices, ImportTarget& target,
                     UserPort& user);

} // namespace korvida
