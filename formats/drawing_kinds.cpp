// The one reading of a foreign drawing file shared by Open and the tool.
#include "formats/drawing_kinds.h"

#include <QFileInfo>

#include "formats/excellon_reader.h"
#include "formats/hpgl_reader.h"

namespace korvida {

// Picks the reader for a foreign file by its type and reduces the outcome to 0 or -1. Two flags in
// the target's state carry the empty case: one is set before the reader runs, the other is looked
// at afterwards. The kind's name serves only to word the refusal.
QString drawing_kind_name(int file_type)
{
    switch (file_type) {
    case kFilterHpgl:
    case kFilterHp:
        return QStringLiteral("HPGL-Datei");
    case kFilterExcellon:
        return QStringLiteral("Bohrdatei (Excellon)");
    case kFilterDxf:
        return QStringLiteral("DXF-Datei");
    default:
        return QStringLiteral("DIN/ISO-Programm");
    }
}

int32_t read_drawing(int file_type, const QString& path, const DrawingReadChoices& choices, ImportTarget& target,
                     UserPort& user)
{
    // The frame keeps the drawing when the reader found nothing, and says so.
    ImportState& state = target.state;
    state.keep_drawing_when_empty = true;
    // Cleared first, since a value left in the target by an earlier import would turn a good read
    // into a refusal.
    state.found_nothing = false;
    // Stays -1 for a type without a case below.
    int32_t result = -1;
    switch (file_type) {
    case kFilterHpgl:
    case kFilterHp: // HP files are HPGL plots
        result = import_hpgl(path, target, user);
        break;
    case kFilterExcellon:
        result = import_excellon(path, target, user);
        break;
    case kFilterDxf:
        result = choices.dxf_prompt ? import_dxf(path, *choices.dxf_prompt, target, user)
                                    : import_dxf(path, choices.dxf_unit, target, user);
        break;
    case kFilterDiniso:
        result = import_din_iso(path, choices.diniso, target, user);
        break;
    default:
        break;
    }
    // The state outlives this call, so the request must not carry over to a later use of the
    // target.
    state.keep_drawing_when_empty = false;
    if (result == 0 && state.found_nothing) {
        // The two-argument arg() fills both places in one pass, so a file named "a%2.plt" is shown
        // as written.
        user.message_box(QStringLiteral("Die Datei \"%1\" enthält nichts, was sich als %2 lesen lässt.\n"
                                        "Die geöffnete Zeichnung bleibt unverändert.")
                             .arg(QFileInfo(path).fileName(), drawing_kind_name(file_type)),
                         QStringLiteral("Datei laden"), QStringLiteral("OK"), QString());
        return -1;
    }
    return result == 0 ? 0 : -1;
}

} // namespace korvida
