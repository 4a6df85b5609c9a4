// The undo list's rows and its jumps through the undo ring.
#include "sidelists/undo_list.h"

namespace korvida {

std::optional<std::vector<UndoListRow>> undo_list_rows(const UndoRing& ring)
{
    if (ring.undo_index % 2 != 0)
        return std::nullopt;
    std::vector<UndoListRow> rows(1);
    // Index of the oldest command's first slot. The ring wraps, so a negative difference continues
    // from its upper end.
    int k = ring.undo_index - ring.undo_count;
    if (k < 0)
        k += kUndoSlots;
    // undo_count counts slots, two per command, while redo_count counts commands. With undo_count
    // 4 and redo_count 1, i takes 0, 2 and 4: two normal rows and one ghosted.
    for (int i = 0; i <= 2 * ring.redo_count + ring.undo_count - 1; i += 2) {
        UndoListRow row;
        if (k >= 0 && static_cast<size_t>(k) < ring.undo_ring.size()) {
            const UndoInfo& info = ring.undo_ring[static_cast<size_t>(k)].info;
            row.description = info.description;
            row.icon = info.icon > 0 ? info.icon : 0;
        }
        row.ghosted = i >= ring.undo_count;
        rows.push_back(row);
        k += 2;
        if (k >= kUndoSlots)
            k = 0;
    }
    return rows;
}

int undo_to_row(UndoContext& ctx, int row)
{
    // Row 1 gives 0, row 3 gives 4. With undo_count 6, a jump to row 2 has target 2 and takes two
    // undos. The current row gives no calls.
    const int target = 2 * (row - 1); // undo_count in the state of the row
    int calls = 0;
    if (target > ctx.ring.undo_count) {
        const int n = (target - ctx.ring.undo_count) / 2;
        for (int i = 0; i < n && ctx.ring.redo_count > 0; ++i, ++calls)
            perform_redo(ctx, calls != 0);
    } else if (row >= 1) {
        const int n = (ctx.ring.undo_count - target) / 2;
        for (int i = 0; i < n && ctx.ring.undo_count >= 2; ++i, ++calls)
            perform_undo(ctx, calls != 0);
    }
    return calls;
}

} // namespace korvida
