// The document: whether a drawing is open, its file name, whether it has
// unsaved changes, and whether it came from a DIN/ISO program (such a drawing
// is shown and run, not edited).
#pragma once

#include <QString>

#include "platform/flags.h"

namespace korvida {

struct DocumentState {
    bool document_open = false;     // after New or Open
    QString document_name;          // full path; "Neu" caption while unnamed
    bool document_modified = false; // unsaved changes
    bool diniso_document = false;   // the drawing was read from a DIN/ISO program
    // The last total time of a milling job or estimate of this drawing;
    // New and Open start it over.
    QString job_time_text = no_job_time();

    static QString no_job_time() { return QStringLiteral("--- : ---- : ---"); }

    void reset() { *this = DocumentState {}; }
};

} // namespace korvida
