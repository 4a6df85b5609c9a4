// The rows of the undo list: the state before the oldest command still in
// the ring, then one row per command that can be undone, then the undone
// commands that can be redone (ghosted), and the jump to the state of a row.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/undo.h"

namespace korvida {

struct UndoListRow {
    QString description;
    int32_t icon = 0; // image 1..11; 0 none
    bool ghosted = false;
};

// The rows from top to bottom; nothing while a command has recorded only its
// first slot (the list is not rebuilt then).
std::optional<std::vector<UndoListRow>> undo_list_rows(const UndoRing& ring);

// Undoes or redoes as many commands as it takes to reach the state of list
// row `row` (1 = the oldest state). The first call refreshes the windows,
// the others are quiet. Returns the number of calls made.
int undo_to_row(UndoContext& ctx, int row);

} // namespace korvida
