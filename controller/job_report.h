// What a run that milled no object tells the operator: that nothing was
// milled and why, read from the drawing and the layers the run had. The
// run itself stays as it is (the macros, the lift and the end position
// still run); the milling window and korvida-tool show the note, so that a
// total of 00 : 00 : 00 does not stand there unexplained.
#pragma once

#include <QString>

#include "controller/milling_job.h"

namespace korvida {

// Empty when the last run milled an object, ended early or ran a G-code
// import (whose run does not go by the layers). selected_only: the run of
// the selected objects only; estimate: the time estimate, which mills
// nothing itself but tells what the run would do.
QString nothing_milled_note(const MillingJob& job, bool selected_only, bool estimate);

} // namespace korvida
