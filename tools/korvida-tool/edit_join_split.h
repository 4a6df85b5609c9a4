// korvida-tool edit: joining the selected objects and splitting the current
// one, as `edit` runs them on a drawing file.
#pragma once

#include <QString>

#include "document/drawing_samples.h"
#include "edit/selection_edits.h"
#include "tools/korvida-tool/command.h"

namespace korvida::tool {

// The join's refusal, or empty.
QString edit_join(SelectionEditContext& ctx);

// "split" cuts the current object at its crossings with the drawing's other
// objects; "split --nodes N,M" at those nodes (0 the first point). Prints how
// many pieces replaced it; returns the exit code (2 for bad arguments).
int edit_split(SelectionEditContext& ctx, samples::OwnedDrawing& d, const Args& args);

} // namespace korvida::tool
