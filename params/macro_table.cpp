// Compilation of the macro line texts into command codes and values.
#include "params/macro_table.h"

#include <cmath>
#include <optional>

#include "platform/number_text.h"

namespace korvida {

// Holds the event and command names and compiles macro line texts into codes and values.
// verarbeite_makro takes one column at a time, runs compile_macro_line and macro_value_fits on its
// cells, and stores results only when the whole column has passed. macro_errors_text then joins
// the collected errors into one text for the user. A command's code is its position in the name
// list, so that list and the MacroCode values depend on each other.
const QStringList& macro_event_names()
{
    static const QStringList names = {
        QStringLiteral("Programmstart"),
        QStringLiteral("Programmende"),
        QStringLiteral("Jobstart"),
        QStringLiteral("Jobende"),
        QStringLiteral("vor Referenzfahrt"),
        QStringLiteral("nach Referenzfahrt"),
        QStringLiteral("vor PENDOWN"),
        QStringLiteral("nach PENDOWN"),
        QStringLiteral("vor PENUP"),
        QStringLiteral("nach PENUP"),
        QStringLiteral("vor Werkzeugwechsel"),
        QStringLiteral("nach Werkzeugwechsel"),
        QStringLiteral("Werkzeug 1"),
        QStringLiteral("Werkzeug 2"),
        QStringLiteral("Werkzeug 3"),
        QStringLiteral("Werkzeug 4"),
        QStringLiteral("Werkzeug 5"),
        QStringLiteral("Werkzeug 6"),
        QStringLiteral("Werkzeug 7"),
        QStringLiteral("Werkzeug 8"),
        QStringLiteral("Werkzeug 9"),
        QStringLiteral("Werkzeug 10"),
        QStringLiteral("vor Eilfahrt X"),
        QStringLiteral("vor Eilfahrt Y"),
        QStringLiteral("vor Eilfahrt Z"),
        QStringLiteral("nach Eilfahrt X"),
        QStringLiteral("nach Eilfahrt Y"),
        QStringLiteral("nach Eilfahrt Z"),
    };
    return names;
}

// The order is binding: "FahreX" stands at index 5, which is MACRO_MOVE_FIRST. Moving or inserting
// a name would change the codes that texts compile to and the ranges by which the editor picks its
// field layout.
const QStringList& macro_command_names()
{
    static const QStringList names = {
        QStringLiteral("Warten"),
        QStringLiteral("WartenEingangEin"),
        QStringLiteral("WartenEingangAus"),
        QStringLiteral("SchalteAusgangEin"),
        QStringLiteral("SchalteAusgangAus"),
        QStringLiteral("FahreX"),
        QStringLiteral("FahreY"),
        QStringLiteral("FahreZ"),
        QStringLiteral("FahreXY"),
        QStringLiteral("FahreXZ"),
        QStringLiteral("FahreYZ"),
        QStringLiteral("FahreXYZ"),
        QStringLiteral("FahreAbsX"),
        QStringLiteral("FahreAbsY"),
        QStringLiteral("FahreAbsZ"),
        QStringLiteral("ReferenzX"),
        QStringLiteral("ReferenzY"),
        QStringLiteral("ReferenzZ"),
        QStringLiteral("EinblendenMeldung"),
        QStringLiteral("AusblendenMeldung"),
        QStringLiteral("SetzePort"),
        QStringLiteral("WartePort>Wert"),
        QStringLiteral("WartePort<Wert"),
    };
    return names;
}

bool compile_macro_line(const QString& text, int16_t& code, double& value)
{
    // An empty cell is a success, not an error; its code -1 stands for no command.
    if (text.isEmpty()) {
        code = -1;
        value = 0.0;
        return true;
    }
    // The blank is required even without a value: "ReferenzX " compiles with value 0, "ReferenzX"
    // alone fails.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    const qsizetype found = macro_command_names().indexOf(text.left(blank));
    if (found < 0)
        return false;
    double v = 0.0;
    if (blank + 1 < text.size()) {
        qsizetype start = blank + 1;
        while (start < text.size() && text[start] == QLatin1Char(' '))
            ++start;
        const auto parsed = parse_number(text.mid(start));
        if (!parsed)
            return false;
        v = *parsed;
    }
    // The outputs are written only after every check, so a failed call leaves both as they were.
    // "Warten 500" arrives here with found 0 and v 500.
    code = static_cast<int16_t>(found);
    value = v;
    return true;
}

namespace {

QString event_name(int event)
{
    // Column 28 has no list name and would appear as "Ereignis 28".
    return event < macro_event_names().size() ? macro_event_names()[event] : QStringLiteral("Ereignis %1").arg(event);
}

} // namespace

bool macro_value_fits(double value)
{
    // Flooring comes first, so 65535.9 still fits while -0.5 becomes -1 and does not. NaN fails
    // both comparisons and is refused.
    const double v = std::floor(value);
    return v >= 0 && v <= 65535;
}

std::vector<MacroCompileError> verarbeite_makro(MacroTable& table)
{
    std::vector<MacroCompileError> errors;
    for (int e = 0; e < kMacroEvents; ++e) {
        // Results wait here until the column is known to be good, so the table never holds a mix
        // of new and old codes.
        std::vector<std::pair<int16_t, double>> compiled(kMacroLines);
        std::optional<MacroCompileError> failed;
        // Stops at the first bad line, so a column reports one error even if several lines are
        // wrong.
        for (int r = 0; r < kMacroLines && !failed; ++r) {
            const QString& text = table.at(r, e).text;
            if (!compile_macro_line(text, compiled[r].first, compiled[r].second))
                failed =
                    MacroCompileError {e, r,
                                       QStringLiteral("Makro \"%1\", Zeile %2: \"%3\" ist kein gültiger Makrobefehl.")
                                           .arg(event_name(e))
                                           .arg(r + 1)
                                           .arg(text)};
            else if (compiled[r].first >= 0 && !macro_value_fits(compiled[r].second))
                // The step record carries the value as 0..65535; anything else
                // would reach the controller as another step.
                failed = MacroCompileError {
                    e, r,
                    QStringLiteral("Makro \"%1\", Zeile %2: der Wert in \"%3\" liegt nicht zwischen 0 und 65535.")
                        .arg(event_name(e))
                        .arg(r + 1)
                        .arg(text)};
        }
        // The loop above also compiles this last cell, so a valid command there gets this far and
        // must be refused separately. An earlier error in the column takes precedence.
        if (!failed && !table.at(kMacroMaxLines, e).text.isEmpty())
            failed = MacroCompileError {e, kMacroMaxLines,
                                        QStringLiteral("Makro \"%1\" hat mehr als 100 Zeilen.").arg(event_name(e))};
        if (failed) {
            // Clears the whole column, including lines before the bad one and codes left from an
            // earlier run.
            for (int r = 0; r < kMacroLines; ++r) {
                table.at(r, e).code = -1;
                table.at(r, e).value = 0.0;
            }
            errors.push_back(*failed);
            // A failed column does not stop the run; the next ones are still compiled and stored.
            continue;
        }
        // Empty cells are stored too, as -1 and 0, which wipes the codes of lines that have since
        // been removed.
        for (int r = 0; r < kMacroLines; ++r) {
            table.at(r, e).code = compiled[r].first;
            table.at(r, e).value = compiled[r].second;
        }
    }
    return errors;
}

QString macro_errors_text(const std::vector<MacroCompileError>& errors)
{
    QStringList lines;
    for (const auto& e : errors)
        lines << e.message;
    // The closing sentence is added only after an error, so an empty list gives an empty text.
    if (!lines.isEmpty())
        lines << QStringLiteral("Diese Makros werden nicht ausgeführt.");
    return lines.join(QLatin1Char('\n'));
}

} // namespace korvida
