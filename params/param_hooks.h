// What reading a parameter block runs afterwards: the dialog takes the stored
// texts, the conversion rebuilds the machine state, the macros are compiled and
// the workpiece zero follows the stored offset. The parameter dialog installs
// these; until then they do nothing.
#pragma once

#include <functional>

namespace korvida {

struct ParamHooks {
    std::function<void()> update_param;      // stored texts to the dialog's controls
    std::function<void()> process_param;     // controls to the machine state
    std::function<void()> verarbeite_makro;  // compile the macro texts
    std::function<void()> berechne_param_np; // workpiece zero from offset and zero point
};

inline void run_hook(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace korvida
