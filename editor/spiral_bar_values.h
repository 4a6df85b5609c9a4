// The spiral bar's controls as plain values, held by the command state.
#pragma once

#include <QString>

namespace korvida {

// What the bar's controls hold; texts and direction persist from one
// opening to the next.
struct SpiralBarValues {
    QString distance = QStringLiteral("5");    // "Abstand", mm (Text25)
    QString allowance = QStringLiteral("0,5"); // "Aufmaß", mm (Text24)
    bool clockwise = true;                     // "im UZS", else "gegen UZS" (Option3)
    int tool_index = 0;                        // "Werkzeug:" entry, tool index + 1 (Combo8)
};

} // namespace korvida
