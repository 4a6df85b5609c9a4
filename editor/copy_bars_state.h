// What the three copy bars ("Nutzen XY", "Anordnung Kreis", "auf Kontur")
// keep between openings: the texts of their fields, their boxes and the
// guide list. The bar widgets show these; editor/copy_bars.h acts on them.
#pragma once

#include <QString>
#include <QStringList>

namespace korvida {

struct CopyBarsState {
    // "Nutzen XY" (Frame3)
    QString columns = QStringLiteral("1");            // Text9 "Anzahl X"
    QString rows = QStringLiteral("1");               // Text7 "Anzahl Y"
    QString pitch_x = QStringLiteral("0");            // Text33 "Abstand X", mm
    QString pitch_y = QStringLiteral("0");            // Text32 "Abstand Y", mm
    QString grid_centre_x = QStringLiteral("0");      // Text42 "MPx", mm from the zero point
    QString grid_centre_y = QStringLiteral("0");      // Text41 "MPy"
    QString grid_total = QStringLiteral("gesamt: 1"); // Label54
    // The counts in force: what a refused count gives way to.
    QString columns_taken = QStringLiteral("1");
    QString rows_taken = QStringLiteral("1");

    // "Anordnung Kreis" (Frame7)
    QString circle_count = QStringLiteral("1");    // Text35 "Anzahl "
    bool divide_angle = false;                     // Check6 "aufteilen"; disables Text31
    QString angle_step = QStringLiteral("0");      // Text31 "Abstand", degrees
    QString circle_centre_x = QStringLiteral("0"); // Text37 "MPx", mm from the zero point
    QString circle_centre_y = QStringLiteral("0"); // Text36 "MPy"
    QString radius = QStringLiteral("0");          // Text40 "Radius", mm
    QString start_angle = QStringLiteral("0");     // Text34 "Startwinkel"
    QString end_angle = QStringLiteral("360");     // Text30 "Endwinkel"
    bool clockwise = true;                         // Check8 "UZS"
    QString circle_count_taken = QStringLiteral("1");

    // "auf Kontur" (Frame9)
    QString guide_count = QStringLiteral("1");   // Text39 "Anzahl "
    bool divide_guide = false;                   // Check7 "aufteilen"; disables Text38
    QString guide_spacing = QStringLiteral("0"); // Text38 "Abstand", mm
    QStringList guide_entries;                   // Combo2, "Objekt " and the slot per position
    int guide_entry = -1;                        // the chosen entry: a drawing position
    QString guide_count_taken = QStringLiteral("1");
};

} // namespace korvida
