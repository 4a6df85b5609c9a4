// Edits of the selected objects' points and records: node deletion, removing
// lead arcs, closing an object, drill holes at centres, the clipboard (copy,
// cut, paste) and the transform of the selection. Each records its undo step
// pair and refreshes what it changed; a command that would put a point
// outside the 32-bit model range is refused with a message and changes
// nothing.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "edit/selection_edits.h"
#include "model/geometry.h"
#include "state/clipboard.h"

namespace korvida {

// Deletes the selected nodes of the current object in node editing; undo step
// "Knoten löschen". The object becomes a plain contour without lead arcs.
// Refused (false, nothing changed) when no node is selected or fewer than two
// points would stay.
bool delete_selected_nodes(SelectionEditContext& ctx);

// Drops the lead arcs of every selected object (fresh one-slot chains).
void remove_lead_arcs(SelectionEditContext& ctx);

// Closes an open object: only the flag when its ends meet, else the first
// point is appended; undo step "Objekt schliessen".
void close_object(SelectionEditContext& ctx, int32_t slot);

// A drill hole at the mean point of every selected object, with its tool;
// undo step "MP zu Bohrloch". Nothing without a current object or while the
// current object is itself a drill hole.
void centre_to_drill_hole(SelectionEditContext& ctx);

// The clipboard: copy keeps the selected objects, cut also takes them out of
// the drawing ("Objekt ausschneiden"), paste appends copies centred on the
// target point as the new selection ("Objekt einfügen").
void copy_selection(SelectionEditContext& ctx);
void cut_selection(SelectionEditContext& ctx);
// Empty result: done (or nothing to paste); otherwise the refusal's message.
QString paste_clipboard(SelectionEditContext& ctx, IntPoint target);

// The shift, rounded to whole units, that carries the centre of the entries'
// joint box onto the target; none for no entries.
DPoint centre_shift(std::span<const ClipboardEntry> entries, IntPoint target);

// Scale (offsets from the reference point times scale_x and -scale_y, with
// optional mirroring), move, then turn by angle degrees counter-clockwise
// about the moved reference point.
struct TransformParams {
    int32_t move_x = 0;
    int32_t move_y = 0;
    int32_t ref_x = 0;
    int32_t ref_y = 0;
    double angle = 0.0;
    double scale_x = 1.0;
    double scale_y = -1.0; // -1 keeps the height
    bool mirror_y = false;
    bool mirror_x = false;
};

// Transforms every selected object with its lead arcs; undo step "Objekt
// transformieren". Only an exact pure move keeps circles and rectangles with
// their shape records; every other transform makes them plain contours.
QString transform_selection(SelectionEditContext& ctx, const TransformParams& params);

// The refusal of a command whose result leaves the model range.
QString out_of_range_message();

} // namespace korvida
