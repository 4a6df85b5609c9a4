// korvida-tool edit offset: the contour-offset bar's OK on the selection of
// a drawing, from the bar's side, "Schritte" and "Abstand" given as words.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "edit/selection_edits.h"

namespace korvida::tool {

// args: outside|inside|centre STEPS MM [islands] [--tool N]. Returns false
// (nothing done) when they do not read; a refusal of the bar's OK (too many
// steps, rings beyond the drawing's range) comes back in `refused`.
bool edit_offset(SelectionEditContext& ctx, const std::vector<std::string>& args, QString& refused);

} // namespace korvida::tool
