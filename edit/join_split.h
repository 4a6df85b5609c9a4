// Joining the selected objects into one path, and cutting the current object
// into pieces at its crossings with the rest of the drawing or at its
// selected nodes. Each replaces its sources by new plain contours with one
// undo step pair; the sources keep their slots for undo. A piece with fewer
// than two distinct points is never made.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "canvas/canvas_view.h"
#include "edit/selection_edits.h"
#include "platform/user_port.h"

namespace korvida {

// Joins the selected objects end to end, starting at the most isolated end
// and always appending the object whose nearer end lies closest; undo step
// "Objekte zusammenfügen". The new object is the selection and the current
// object. Nothing without a selection; a refusal's message when a jump
// between two ends would span more than the 32-bit model range.
QString join_objects(SelectionEditContext& ctx);

// A crossing of the object's segment `segment` (0 from points 1 to 2) with
// another object, rounded to whole model units.
struct PathCrossing {
    int32_t segment = 0;
    IntPoint point;
};

// The crossings of the path `chain` (entry 0 the header) of object `slot`
// with the segments of other objects in `list`, in the order the full cross
// test of every object segment against every list segment would find them;
// a grid over the list passes over pairs whose boxes are apart. Progress goes
// to `progress` (0..100); nullopt when the user ended the search there.
std::optional<std::vector<PathCrossing>> find_path_crossings(std::span<const PathVector> chain, int32_t slot,
                                                             std::span<const PickSegment> list, UserPort& progress);
// The same by testing every pair: the reference the grid must agree with.
std::vector<PathCrossing> find_path_crossings_all_pairs(std::span<const PathVector> chain, int32_t slot,
                                                        std::span<const PickSegment> list);

enum class SplitOutcome {
    Split,     // the pieces replaced the object
    Nothing,   // no current object, a drill hole, or no crossing
    Cancelled, // the user ended the search
};

// Cuts the current object at its crossings with the objects in `list` (the
// pick segment list); undo step "Objekt trennen". Nothing changes and no step
// is recorded unless it returns Split.
SplitOutcome split_at_intersections(SelectionEditContext& ctx, std::span<const PickSegment> list, UserPort& progress);

// Cuts the current object at the nodes selected in node editing; undo step
// "an Knoten trennen". False (nothing changed, nothing recorded) without a
// current object or without a node that cuts.
bool split_at_nodes(SelectionEditContext& ctx);

} // namespace korvida
