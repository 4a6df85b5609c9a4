// The program-wide document state.
#include "state/document_state.h"

namespace korvida {

DocumentState& the_document()
{
    static DocumentState document;
    return document;
}

} // namespace korvida
