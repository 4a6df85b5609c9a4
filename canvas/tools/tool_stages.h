// What a stage of `edit_mode` means beyond its tool's own handlers. Each tool
// lists its stages with their facts (CanvasTool::stages); the commands, the
// side windows, the Esc key and the canvas' drawing ask the stage's tool here
// instead of keeping lists or ranges of stage values of their own. The
// values stay opaque: what a stage is follows from its row, never from its
// number or its neighbours.
#pragma once

#include <cstdint>
#include <span>

#include "state/edit_mode.h"

namespace korvida {

enum class StageFact : uint16_t {
    ShapeMade = 1 << 0,       // a drawing tool has just committed its shape
    UnderWay = 1 << 1,        // a command is under way: a side window's click selects nothing
    HoldsCommands = 1 << 2,   // the object and CAM commands stay off until the stage ends
    BlocksSelection = 1 << 3, // select all and invert selection do nothing
    // Deleting the selection returns the editor to object selection: the
    // stage would be left without its object.
    DeleteEndsInSelection = 1 << 4,
    Transform = 1 << 5,     // the transform frame is shown
    TransformDrag = 1 << 6, // the frame's move, scale or rotation drag
    ScaleDrag = 1 << 7,
    // The transform's preview draws the selected objects; they are not
    // drawn on their own.
    FramePreviewDrawsSelected = 1 << 8,
    CircleGrip = 1 << 9, // a grip of the one selected circle or arc
    RectGrip = 1 << 10,  // a grip of the one selected rectangle
    // A grip or drag of the one selected shape: the shape's preview follows.
    Grip = 1 << 11,
    BarOpen = 1 << 12, // the one selected shape's bar is open
};

class StageFacts {
public:
    constexpr StageFacts() = default;
    constexpr StageFacts(StageFact f) : bits_(static_cast<uint16_t>(f)) { }
    constexpr StageFacts operator|(StageFacts o) const { return StageFacts(static_cast<uint16_t>(bits_ | o.bits_)); }
    constexpr bool has(StageFact f) const { return (bits_ & static_cast<uint16_t>(f)) != 0; }

private:
    constexpr explicit StageFacts(uint16_t bits) : bits_(bits) { }
    uint16_t bits_ = 0;
};

constexpr StageFacts operator|(StageFact a, StageFact b)
{
    return StageFacts(a) | StageFacts(b);
}

// How the Esc key ends a stage: one of the endings of their own, a row of
// the common ending's chain, or the common ending with none of its rows.
enum class EscEnding : uint8_t {
    Common,
    // Their own endings.
    ReferencePoint,
    StartPoint,
    DirectionPick,
    LeadArcPick,
    LeadArcShape,
    TransformFrame,
    // Rows of the common ending.
    CircleBar, // the circle's bar or a grip: the bar drops
    LineBar,
    RectBar,
    Idle, // back to object selection
    RelativePoint,
    CentrePick, // a copy bar's centre pick
    CornerPick,
};

// One stage of a tool: its `edit_mode` value, its facts and its Esc ending.
struct Stage {
    EditMode mode;
    StageFacts facts = {};
    EscEnding escape = EscEnding::Common;
};

// The facts a drawing tool's steps share: its first pick and its "made"
// stage block the selection commands and count as a command under way.
inline constexpr StageFacts kDrawingStep = StageFact::UnderWay | StageFact::BlocksSelection;
inline constexpr StageFacts kShapeMade = kDrawingStep | StageFact::ShapeMade;

// A tool that owns stages: the canvas' tools (tool_table.h) and the command
// layer's (selection, zoom window, pan, the transform frame, node editing).
struct StageOwner {
    const char* name;
    std::span<const Stage> stages;
};
std::span<const StageOwner> stage_owners();

// The stage's row in the tool that owns it; nullptr for a value that no tool
// owns.
const Stage* stage_of(EditMode m);
bool stage_has(EditMode m, StageFact fact);
EscEnding escape_ending(EditMode m);

// The facts read most, by name.
inline bool in_transform(EditMode m)
{
    return stage_has(m, StageFact::Transform);
}
inline bool is_transform_drag(EditMode m)
{
    return stage_has(m, StageFact::TransformDrag);
}
// The frame shown, the cursor on no grip or on one: where a press starts a drag.
inline bool is_transform_hover(EditMode m)
{
    return in_transform(m) && !is_transform_drag(m);
}
inline bool is_circle_grip(EditMode m)
{
    return stage_has(m, StageFact::CircleGrip);
}
inline bool is_rect_grip(EditMode m)
{
    return stage_has(m, StageFact::RectGrip);
}

} // namespace korvida
