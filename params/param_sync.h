// The parameter dialog's controls to and from the stored parameter texts: the
// last accepted state, which "Abbrechen" goes back to and the parameter
// files carry.
#pragma once

#include "params/param_model.h"
#include "params/param_texts.h"

namespace korvida {

// Controls into `param_texts`; the I/O members from `io_page_texts`.
void update_save_param(const ParamDialogModel& m, const IoPageTexts& io, ParamTexts& p);

// `param_texts` into the controls (each field running its change check),
// the chosen port shown, and `io_page_texts` rebuilt for all four ports.
void update_param(const ParamTexts& p, ParamDialogModel& m, IoPageTexts& io);

} // namespace korvida
