// korvida-tool edit … copies: the multiple copy of the selection with the
// copy bars' values as arguments.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "edit/selection_edits.h"

namespace korvida::tool {

// The usage lines of the copies command, for edit's own usage text.
extern const char* const kCopiesUsage;

// Runs "copies grid|circle|guide ARGS" on the selection of ctx; false when
// the arguments do not fit (usage), else `refused` holds the command's
// refusal or stays empty.
bool edit_copies(SelectionEditContext& ctx, const std::vector<std::string>& args, QString& refused);

} // namespace korvida::tool
