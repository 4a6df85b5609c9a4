// The program-wide document state.
#include "state/document_state.h"

namespace korvida { } // namespace korvida
