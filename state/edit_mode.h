// `edit_mode`, the editor's interaction mode: one value for the whole program
// that the canvas handlers, the commands, the input bars and the status bar
// read and set. Each tool owns some of these values as its stages and says
// what each means (canvas/tools/tool_stages.h); the numbers are the program's
// own and stay as they are, but no code reads meaning into them.
#pragma once

#include <cstdint>

namespace korvida {

enum class EditMode : int16_t {
    Idle = 0,    // no tool active
    Startup = 1, // before the first New or Open; behaves like Idle with a drawing open
    ZoomWindow = 2,
    Select = 3,

    // CAM picks: the start point, the milling direction, the lead arcs and
    // the zero and reference points.
    StartPoint = 4,
    StartPointChanging = 5,
    DirectionPick = 6,
    LeadArcPick = 8,      // pick the object
    LeadArcShape = 9,     // shape the arc with the cursor
    LeadArcApplying = 10, // the arc is being applied
    LeadArcRightHeld = 12,
    ReferencePoint = 20,

    // The transform frame: hover, move, scale and rotation drags.
    TransformFrame = 30, // frame shown, nothing under the cursor
    TransformMove = 31,
    TransformCorner1 = 32, // cursor on a corner grip
    TransformCorner2 = 33,
    TransformCorner3 = 34,
    TransformCorner4 = 35,
    TransformRotateZone = 36,
    TransformScale1 = 37, // scale drag from corner grip 1 .. 4
    TransformScale2 = 38,
    TransformScale3 = 39,
    TransformScale4 = 40,
    TransformRotate = 41,

    // Circle by centre and radius.
    CircleCentre = 100,
    CircleRadius = 101,
    CircleClickHeld = 102,
    CircleMade = 116,

    // Grips of the one selected circle, arc or ellipse.
    CircleGripMove = 105,
    CircleGripTop = 106,
    CircleGripBottom = 107,
    CircleGripLeft = 108,
    CircleGripRight = 109,
    CircleGripTopLeft = 110,
    CircleGripBottomLeft = 111,
    CircleGripTopRight = 112,
    CircleGripBottomRight = 113,
    CircleGripStartAngle = 114,
    CircleGripEndAngle = 115,

    // Arc by centre, radius and angles.
    ArcCentre = 117,
    ArcRadius = 118,
    ArcClickHeld = 119,
    ArcEndAngle = 120,
    ArcMade = 125,

    // Tangent arc.
    TangentArcSegment = 126, // waiting for a segment
    TangentArcPicked = 127,
    TangentArcFollow = 128,
    TangentArcClickHeld = 129,
    TangentArcMade = 131,

    // Line, and the end drags of the one selected line.
    LineFirst = 132,
    LineSecond = 133,
    LineClickHeld = 134,
    LineDragP1 = 135,
    LineDragP2 = 136,
    LineMade = 137,

    // Rectangle, and the grips of the one selected rectangle.
    RectFirst = 138,
    RectSecond = 139,
    RectClickHeld = 140,
    RectGripMove = 143,
    RectGripCorner1 = 144,
    RectGripCorner2 = 145,
    RectGripCorner3 = 146,
    RectGripCorner4 = 147,
    RectMade = 148,
    RectSelected = 149, // its bar open

    // Polyline.
    PolylineFirst = 150,
    PolylineSecond = 151,
    PolylineFurther = 152,
    PolylineEnded = 154,

    // Drill hole, and the drag of the one selected drill hole.
    DrillPoint = 155,
    DrillHeld = 156,
    DrillDrag = 157,
    DrillMade = 158,
    DrillSelected = 159, // its bar open

    // Arc through two end points and a centre distance.
    TwoPointFirst = 160,
    TwoPointSecond = 161,
    TwoPointClickHeld = 162,
    TwoPointCentre = 163,
    TwoPointMade = 165,

    // Measuring.
    MeasureShown = 167,
    MeasureFirst = 168,
    MeasureFollow = 169,
    MeasureSecondPressed = 170,

    // Picks for the input bars, the text tool and pan.
    RelativePoint = 171,    // the transform bar's relative point
    GridCopyCentre = 172,   // "Nutzen XY"
    CircleCopyCentre = 173, // "Anordnung Kreis"
    ContourCopyGuide = 174, // "auf Kontur"
    CornerPick = 176,       // "Radius oder Fase"
    TextBox = 177,
    ContourOffset = 179, // the bar open; the canvas only keeps selection off
    Pan = 181,

    // Node editing.
    NodeEdit = 1000,         // no selected node under the cursor
    NodeOverSelected = 1001, // the cursor over a selected node
    NodeDrag = 1002,

    // The one selected line or circle, its bar open.
    LineSelected = 1201,
    CircleSelected = 1202,
};

// The number as the program's documents and its bars know it.
constexpr int16_t edit_mode_code(EditMode m)
{
    return static_cast<int16_t>(m);
}

// Every value, for the tests that walk them all (the stage table's owners
// must own each exactly once); a new enumerator joins it.
inline constexpr EditMode kEditModes[] = {
    EditMode::Idle,
    EditMode::Startup,
    EditMode::ZoomWindow,
    EditMode::Select,
    EditMode::StartPoint,
    EditMode::StartPointChanging,
    EditMode::DirectionPick,
    EditMode::LeadArcPick,
    EditMode::LeadArcShape,
    EditMode::LeadArcApplying,
    EditMode::LeadArcRightHeld,
    EditMode::ReferencePoint,
    EditMode::TransformFrame,
    EditMode::TransformMove,
    EditMode::TransformCorner1,
    EditMode::TransformCorner2,
    EditMode::TransformCorner3,
    EditMode::TransformCorner4,
    EditMode::TransformRotateZone,
    EditMode::TransformScale1,
    EditMode::TransformScale2,
    EditMode::TransformScale3,
    EditMode::TransformScale4,
    EditMode::TransformRotate,
    EditMode::CircleCentre,
    EditMode::CircleRadius,
    EditMode::CircleClickHeld,
    EditMode::CircleMade,
    EditMode::CircleGripMove,
    EditMode::CircleGripTop,
    EditMode::CircleGripBottom,
    EditMode::CircleGripLeft,
    EditMode::CircleGripRight,
    EditMode::CircleGripTopLeft,
    EditMode::CircleGripBottomLeft,
    EditMode::CircleGripTopRight,
    EditMode::CircleGripBottomRight,
    EditMode::CircleGripStartAngle,
    EditMode::CircleGripEndAngle,
    EditMode::ArcCentre,
    EditMode::ArcRadius,
    EditMode::ArcClickHeld,
    EditMode::ArcEndAngle,
    EditMode::ArcMade,
    EditMode::TangentArcSegment,
    EditMode::TangentArcPicked,
    EditMode::TangentArcFollow,
    EditMode::TangentArcClickHeld,
    EditMode::TangentArcMade,
    EditMode::LineFirst,
    EditMode::LineSecond,
    EditMode::LineClickHeld,
    EditMode::LineDragP1,
    EditMode::LineDragP2,
    EditMode::LineMade,
    EditMode::RectFirst,
    EditMode::RectSecond,
    EditMode::RectClickHeld,
    EditMode::RectGripMove,
    EditMode::RectGripCorner1,
    EditMode::RectGripCorner2,
    EditMode::RectGripCorner3,
    EditMode::RectGripCorner4,
    EditMode::RectMade,
    EditMode::RectSelected,
    EditMode::PolylineFirst,
    EditMode::PolylineSecond,
    EditMode::PolylineFurther,
    EditMode::PolylineEnded,
    EditMode::DrillPoint,
    EditMode::DrillHeld,
    EditMode::DrillDrag,
    EditMode::DrillMade,
    EditMode::DrillSelected,
    EditMode::TwoPointFirst,
    EditMode::TwoPointSecond,
    EditMode::TwoPointClickHeld,
    EditMode::TwoPointCentre,
    EditMode::TwoPointMade,
    EditMode::MeasureShown,
    EditMode::MeasureFirst,
    EditMode::MeasureFollow,
    EditMode::MeasureSecondPressed,
    EditMode::RelativePoint,
    EditMode::GridCopyCentre,
    EditMode::CircleCopyCentre,
    EditMode::ContourCopyGuide,
    EditMode::CornerPick,
    EditMode::TextBox,
    EditMode::ContourOffset,
    EditMode::Pan,
    EditMode::NodeEdit,
    EditMode::NodeOverSelected,
    EditMode::NodeDrag,
    EditMode::LineSelected,
    EditMode::CircleSelected,
};

} // namespace korvida
