// The computing side of the transform frame: which grip or turn zone the
// pointer is over, the frame moved, scaled about its centre (optionally
// keeping its aspect) and turned, and the move, scales and ghost that carry
// the selection's box onto the frame at a release. No drawing here.
#pragma once

#include <cstdint>

#include "canvas/canvas_view.h"
#include "canvas/tools/canvas_cursor.h"
#include "state/edit_mode.h"

namespace korvida {

// Where the pointer is over the frame: the resting stage (30, 32..36) and
// the cursor that goes with it.
struct FrameHover {
    EditMode mode = EditMode::TransformFrame;
    CanvasCursor cursor = CanvasCursor::SizeAll;
};

// `m` the plain model point, `k` the model length of 4 pixels. Corner grips
// (half-width k) before turn zones (half-width 8 k), each c1, c2, c3, c4;
// all bounds strict, so a pointer exactly k (8 k) off a corner misses.
FrameHover frame_hover(const SelectionFrame& f, IntPoint m, int32_t k);

// The move drag: corners, start corners and centre by d.
void move_frame(SelectionFrame& f, IntPoint d);

// The scale drag with the grip of `drag` (37 c2, 38 c3, 39 c4, 40 c1) at
// the snapped point m; the frame's angle `rotation` in degrees. The centre
// stays, the dragged corner follows m (with keep_aspect: the point of the
// frame's diagonal through the centre nearest along the grip's cross line).
void scale_frame(SelectionFrame& f, EditMode drag, IntPoint m, double rotation, bool keep_aspect);

// The angle a turn drag reaches: `start` plus the pointer's turn about the
// centre pixel q from the press pixel to (x, y), in degrees, reduced by
// whole turns while above 360 (never below).
double turned_angle(double start, IntPoint q, IntPoint press, double x, double y);
// Every corner turned about the centre counter-clockwise by delta degrees.
void turn_frame(SelectionFrame& f, double delta);

// The ghost outline's parameters (see the canvas' drag preview).
struct GhostParams {
    IntPoint offset;
    IntPoint centre;
    double angle = 0.0;
    double scale_x = 1.0;
    double scale_y = 1.0;
    bool mirror_y = false;
    bool mirror_x = false;
};

// The selection's box as the release takes it.
struct SelectionBox {
    double min_x = 1e9, min_y = 1e9, max_x = -1e9, max_y = -1e9;
};

// What a release computes: the move from the box centre to the frame centre
// and the ghost, whose scales are also the transform's. scale_y has the
// divisor min y - max y, so a real y scale is negative.
struct FrameRelease {
    IntPoint move;
    GhostParams ghost;
};
FrameRelease frame_release(const SelectionFrame& f, const SelectionBox& box, double rotation, bool mirror_y,
                           bool mirror_x);

} // namespace korvida
