// The corner bar's controls ("Radius oder Fase") as plain values, held by
// the command state; they persist while the bar is hidden.
#pragma once

#include <QString>

namespace korvida {

struct CornerBarValues {
    bool rounding = true;                  // Option1(0) "Radius", else Option1(1) "Fase"
    QString radius = QStringLiteral("25"); // Text44 "Radius", mm
    QString length = QStringLiteral("25"); // Text43 "Länge", mm
    QString angle = QStringLiteral("0");   // Text45 "Winkel", degrees
    bool symmetric = false;                // Check9 "symmetrische Fase"
};

// Which of the bar's controls are enabled. "Radius" stays editable in both
// modes (only its captions grey out with "Fase").
struct CornerBarEnables {
    bool radius_captions = true; // "Radius", "mm"
    bool length = false;         // Text43 with "Länge", "mm"
    bool symmetric = false;      // Check9
    bool angle = false;          // Text45 with "Winkel", "Grad"
};

inline CornerBarEnables corner_bar_enables(const CornerBarValues& v)
{
    return {v.rounding, !v.rounding, !v.rounding, !v.rounding && !v.symmetric};
}

} // namespace korvida
