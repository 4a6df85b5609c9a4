// korvida-tool edit ... order: the milling order of one tool's objects.
#pragma once

#include <QString>
#include <optional>

#include "document/drawing_samples.h"
#include "tools/korvida-tool/command.h"

namespace korvida::tool {

// "order auto [TOOL]": the automatic nearest-neighbour sort of tool TOOL's
// objects (1..10; without it the lowest tool the drawing uses, the window's
// first entry), applied to the drawing order as the undo step
// "Fräsreihenfolge ändern". args are the words after "order". Gives
// std::nullopt for arguments it does not take (usage), an empty text when
// done, else why nothing was changed.
std::optional<QString> order_command(samples::OwnedDrawing& d, const Args& args);

} // namespace korvida::tool
