// The canvas' tools as one table: which tool a command starts, at which
// stage, and how the canvas builds it. The canvas handlers ask the tool that
// owns the current `edit_mode` (canvas_events.h); a new tool is one class
// and one row here. The view tools (selection, zoom window, pan), the
// transform frame and node editing are the command layer's
// (editor/canvas_tools.h) and are not rows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "canvas/tools/canvas_tool_env.h"
#include "state/shape_kind.h"

namespace korvida {

enum class ToolId : uint8_t {
    Circle,
    Arc,
    TwoPointArc,
    TangentArc,
    Line,
    Polyline,
    Rectangle,
    Drill,
    Text,
    Spiral,
    Measure,
    LineEnds,
    CircleGrips,
    RectGrips,
    DrillDrag,
    CamPicks,
    ReferencePoint,
    BarPicks,
    CornerPick,
    GridCentrePick,
    CircleCentrePick,
    GuidePick,
    ContourOffsetBar,
};

struct ToolRow {
    ToolId id;
    const char* name; // in traces and tests
    // The button of the drawing tools' flyout that starts the tool (1 … 9),
    // 0 where another command does (named in `started_by`).
    int draw_flyout_button;
    const char* started_by;
    // The stage the starting command sets; none where the command leaves
    // `edit_mode` as it is. A built tool's first stage.
    std::optional<EditMode> start;
    // Builds the tool; nullptr for one that works without the canvas (the
    // spiral, made from its bar), whose row holds its place.
    std::unique_ptr<CanvasTool> (*make)(const CanvasToolEnv& env);
    // The shape a drawing tool draws; the bar that shows that shape
    // (editor/input_bars.h) holds the tool's tool choice. None for the others.
    std::optional<ShapeKind> shape = std::nullopt;
};

std::span<const ToolRow> tool_table();
const ToolRow* tool_row(ToolId id);
// The stage the drawing tools' flyout button k starts; none for a button
// without a tool.
std::optional<EditMode> draw_flyout_start(int k);
// The shape the drawing tools' flyout button k draws; none for a button
// without a tool or a tool without a shape of its own.
std::optional<ShapeKind> draw_flyout_shape(int k);

} // namespace korvida
