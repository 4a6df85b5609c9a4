// Rounding one corner of an object with an arc of a given radius, or cutting
// it off with a chamfer of a given length and angle. The arc is a run of
// points one degree apart (the object's path has no arc element); the
// object becomes a plain contour, loses its lead arcs and the change is one
// undo step "Ecke anfasen/abrunden".
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "edit/selection_edits.h"
#include "model/geometry.h"
#include "model/records.h"

namespace korvida {

// The corner bar's values as numbers.
struct CornerEdit {
    bool rounding = true;   // "Radius", else "Fase"
    double radius_mm = 25;  // "Radius"
    double length_mm = 25;  // "Länge": taken as whole millimetres (half to even)
    double angle_deg = 0;   // "Winkel": the chamfer's angle with the leg before the corner
    bool symmetric = false; // "symmetrische Fase": the angle follows from the corner
};

// A new chain for the object whose chain (header first) is `chain`, with the
// corner at point `node` (1 .. n-1; 1 and n-1 are the closing corner of a
// closed object). An empty refusal means done.
struct CornerResult {
    std::vector<PathVector> chain;
    double chamfer_angle_deg = 0; // the angle a symmetric chamfer took
    QString refusal;
};

CornerResult corner_chain(const std::vector<PathVector>& chain, int32_t node, const CornerEdit& edit);

// The change itself on the object in `slot`: the new chain, kind 0, the lead
// arcs off, the undo step pair; the pick segments, snap points, extents and
// the object list follow. A refusal (the legs run on in a straight line or
// point the same way, a value or point outside the model range, a new point
// beyond a neighbouring point) changes nothing and records no step. On
// success `chamfer_angle_deg` holds the angle a symmetric chamfer took.
CornerResult round_or_chamfer_corner(SelectionEditContext& ctx, int32_t slot, int32_t node, const CornerEdit& edit);

// The corner of the current object nearest to the model point `at`: its
// point index, -1 when the object has no corner one can round.
int32_t nearest_corner(const DrawObject& object, const std::vector<PathVector>& chain, IntPoint at);

} // namespace korvida
