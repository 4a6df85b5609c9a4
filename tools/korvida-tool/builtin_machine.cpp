// The built-in parameter values converted into a machine state.
#include "tools/korvida-tool/builtin_machine.h"

#include "params/param_conversion.h"
#include "params/param_model.h"
#include "params/param_texts.h"

namespace korvida::tool {

MachineState builtin_machine()
{
    MachineState current, next;
    init_maschine_param(current);
    const ParamDialogModel dialog;
    const IoPageTexts io;
    if (!convert_params(dialog, io, current, DrawingExtents {}, next).applied())
        return current;
    return next;
}

} // namespace korvida::tool
