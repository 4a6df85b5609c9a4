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

    void reset() { *this = DocumentState {}; }
};

} // namespace korvida
