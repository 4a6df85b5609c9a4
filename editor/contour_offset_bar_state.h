// What the contour-offset bar ("Kontur") keeps between its openings: the
// texts of "Schritte" and "Abstand", the side, island detection and the tool
// list with its chosen entry. The bar's widget shows these; the actions in
// editor/contour_offset_bar.h read and write them.
#pragma once

#include <QString>
#include <QStringList>

#include "edit/contour_offset.h"

namespace korvida {

struct ContourOffsetBarState {
    QString steps = QStringLiteral("1");                // Text48 "Schritte"
    QString distance = QStringLiteral("5");             // Text47 "Abstand", mm
    ContourOffsetMode mode = ContourOffsetMode::Inside; // Option2(0..2) "innen", "aussen", "zur Mitte"
    bool islands = false;                               // Check10 "Inselerkennung"
    QStringList tool_names;                             // Combo6: tools 1 to 10, filled at each opening
    int tool_index = -1;                                // Combo6's chosen entry; tool = entry + 1
};

} // namespace korvida
