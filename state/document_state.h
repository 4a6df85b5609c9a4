// The document: whether a drawing is open, its file name, whether it has
// unsaved changes, and whether it came from a DIN/ISO program (such a drawing
// is shown and run, not edited).
#pragma once

#include <QString>

#include "platform/flags.h"

namespace korvida {

struct DocumentState {
    Flag16 document_open;     // -1 after New or Open
    QString document_name;    // full path; "Neu" caption while unnamed
    Flag16 document_modified; // -1 = unsaved changes
    Flag16 diniso_document;   // -1 = the drawing was read from a DIN/ISO program

    void reset() { *this = DocumentState {}; }
};

} // namespace korvida
