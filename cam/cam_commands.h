// The milling attributes of objects set by pointing: the start point of an
// object, the reversal of the milling direction of the selection, the
// lead-in and lead-out arcs, and the drawing's zero and reference points.
// Each command records its undo pair (before and after) and repaints what it
// changed through the canvas port; the canvas keeps the editor modes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "canvas/canvas_port.h"
#include "document/undo.h"
#include "edit/radius_compensation.h"
#include "platform/user_port.h"

namespace korvida {

class ParamDialogModel;

struct CamContext {
    UndoContext undo;
    CanvasPort& canvas;
    UserPort& user;
    // The reversal recomputes the compensated paths; none: they stay dropped.
    const RadiusCompensation* compensation = nullptr;
    // The parameter dialog whose "Nullpunkt in Datei" a zero-point change
    // sets; none (tools, tests without the dialog): only the offset follows.
    ParamDialogModel* parameters = nullptr;
};

// The node of the start-point pick on an open object that means its first
// point (its last point is count - 1).
inline constexpr int32_t kFirstPointNode = -1;

// Makes vertex `node` of the object in `slot` its first point: a closed
// ring is rotated to begin and end there (node 2..count-1 of its chain), an
// open object is reversed when its last point (count - 1) is picked and
// stays when its first (kFirstPointNode) is. The object loses its lead arcs
// and becomes a plain contour. Undo step "Startpunkt ändern", which saves the
// object selected or not (undo restores it either way). False (nothing
// recorded) for a drill hole, a slot outside the drawing or a node that is
// no start candidate.
bool change_start_point(CamContext& ctx, int32_t slot, int32_t node);

// The question before the reversal drops arcs.
QString reverse_arcs_question();

// Reverses the points of every selected object that is not a drill hole;
// after the question (only when some selected object has a lead arc) "Nein"
// changes nothing and records nothing. The objects lose their arcs, become
// plain contours and get their compensated paths anew; a compensation that
// fell back to the centre path is reported. Undo step "Fräsrichtung ändern".
// False when refused.
bool reverse_direction(CamContext& ctx);

// The lead-in (lead_in) or lead-out arc of the current object towards the
// model point `pick`; with further selected objects, after "Bögen für alle
// selektierten Objekte setzen?", "Ja" gives each selected object that is not
// a drill hole the arc at the same offset from its own anchor, "Nein" only
// the current one. side_correction (radians) is the preview's turn. Undo
// step "Anbogen setzen" / "Abbogen setzen". False without a current object
// or when the pick lies on its anchor (no arc).
bool set_lead_arcs(CamContext& ctx, IntPoint pick, bool lead_in, double side_correction);

// Which point set_reference_point sets: 0 "NP" (zero point X and Y), 1..4
// R1..R4, 5 "NPx", 6 "NPy". In a side view (plane 1 XZ, 2 YZ) only "NP"
// applies and sets the zero point's Z from the point's vertical coordinate.
// A zero-point change makes "Nullpunkt in Datei" "User defined" and the
// drawing offset follow. Undo step "Ref.pkt setzen", also for a choice that
// changes nothing. True when the zero point changed.
bool set_reference_point(CamContext& ctx, int choice, int view_plane, IntPoint point);

} // namespace korvida
