// korvida-tool edit radius / chamfer: the corner bar's OK on the corner of
// the current object nearest to a model point.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "edit/selection_edits.h"

namespace korvida::tool {

// args: X Y MM (radius) or X Y MM [ANGLE] (chamfer; without ANGLE a
// symmetric chamfer). X and Y in model units, MM and ANGLE as the bar's
// fields read them (a decimal comma or point). False when they do not
// read; otherwise `refused` holds the refusal, empty when done.
bool edit_corner(SelectionEditContext& ctx, bool rounding, const std::vector<std::string>& args, QString& refused);

} // namespace korvida::tool
