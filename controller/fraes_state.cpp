// The program-wide milling window state.
#include "controller/fraes_state.h"

namespace korvida {

FraesState& the_fraes()
{
    static FraesState state;
    return state;
}

} // namespace korvida
