// The construction layer's routines as the command layer, the canvas tools
// and the bars call them, and the canvas side that draws a construct's
// preview. The program implements the routines over its tables; every one
// does nothing by default, so callers run without a program (tests, tools).
#pragma once

#include <cstdint>
#include <optional>

#include "state/shape_kind.h"

namespace korvida {

struct SpiralRequest; // construct/spiral.h

// Draws the preview of a construct on the canvas; drawn twice, it is gone.
class ConstructPainter {
public:
    virtual ~ConstructPainter() = default;
    // grips: the selected display with its grips, else the rubber band in
    // the tool's colour.
    virtual void draw_construct_preview(ShapeKind /*kind*/, bool /*grips*/) { }
};

class ConstructRoutines : public ConstructPainter {
public:
    // The construct's values in its input bar.
    virtual void show_construct_values(ShapeKind /*kind*/) { }
    // Collects the snap points afresh (collect) or adds the construct's
    // points, and indexes those on the canvas.
    virtual void build_snap_points(bool /*collect*/) { }
    // The construct becomes an object (see construct_commit.h).
    virtual void commit_construct(ShapeKind /*kind*/, bool /*no_draw*/) { }
    virtual void clear_construct() { }
    // The circle bar's box "UZS": checked = clockwise.
    virtual bool clockwise_box() const { return false; }
    // A milling spiral appended to the drawing (construct/spiral.h); its
    // slot, none when the request was refused.
    virtual std::optional<int32_t> make_spiral(const SpiralRequest& /*request*/) { return std::nullopt; }
};

} // namespace korvida
