// The program-wide editor values.
#include "state/editor_state.h"

namespace korvida {

EditorState& the_editor()
{
    static EditorState editor;
    return editor;
}

} // namespace korvida
