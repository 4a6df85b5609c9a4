// The note of a run that milled nothing.
#include "controller/job_report.h"

#include <QStringList>
#include <array>

#include "model/drawing.h"

namespace korvida {

// Finds the reason by elimination, in the order in which mill_object can pass over an object: an
// empty drawing, then tools switched off, then the selection, and what remains is deactivation. It
// only reads the job, its settings and the drawing, so the order of the checks decides which
// reason is told.
QString nothing_milled_note(const MillingJob& job, bool selected_only, bool estimate)
{
    if (job.objects_milled() > 0 || job.abort_reason() != JobAbort::None || job.diniso_document || !job.source.drawing)
        return {};
    const QString head =
        estimate ? QStringLiteral("Es würde nichts gefräst: ") : QStringLiteral("Es wurde nichts gefräst: ");
    const DrawingModel& m = *job.source.drawing;
    if (m.last_object_index < 0)
        return head + QStringLiteral("die Zeichnung enthält keine Objekte.");
    // Indexed by the tool number itself, so slot 0 stays unused.
    std::array<bool, 11> used {};
    bool on_a_layer = false, selected_on_a_layer = false;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const DrawObject& o = m.object_at(p);
        if (o.tool < 1 || o.tool > 10)
            continue;
        const auto t = static_cast<size_t>(o.tool);
        // Marked before the enabled check, so that switched-off tools can be named below.
        used[t] = true;
        if (!job.settings.tool_enabled[t])
            continue;
        on_a_layer = true;
        selected_on_a_layer = selected_on_a_layer || o.selected.is_set();
    }
    // No used tool is enabled here, so the list holds only switched-off ones: objects on tools 7,
    // 3 and 3 give "3, 7" and the plural text.
    if (!on_a_layer) {
        QStringList tools;
        for (size_t t = 1; t <= 10; ++t)
            if (used[t])
                tools << QString::number(t);
        if (tools.isEmpty())
            return head + QStringLiteral("kein Objekt hat ein Werkzeug von 1 bis 10.");
        return head +
            (tools.size() == 1 ? QStringLiteral("das Werkzeug %1 der Zeichnung ist ausgeschaltet. Sein Knopf neben "
                                                "der Dateileiste schaltet es ein.")
                               : QStringLiteral("die Werkzeuge %1 der Zeichnung sind ausgeschaltet. Ihre Knöpfe "
                                                "neben der Dateileiste schalten sie ein."))
                .arg(tools.join(QStringLiteral(", ")));
    }
    if (selected_only && !selected_on_a_layer)
        return head + QStringLiteral("kein ausgewähltes Objekt liegt auf einem eingeschalteten Werkzeug.");
    // The active flag is not read; this follows from the earlier returns.
    return head + QStringLiteral("die Objekte der eingeschalteten Werkzeuge sind deaktiviert.");
}

} // namespace korvida
