// The input bars of the main window and the frame of the reference-point
// buttons: the one table of bars. A new bar adds its enumerator and its row
// here; everything else it brings (its values, its commands, its widget) it
// registers from its own files. Its row also says which shape's objects it
// shows and on which occasions other commands close it: no command lists bars.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "state/shape_kind.h"

namespace korvida {

// The frames whose visibility the commands switch, in the order the
// commands hide them.
enum class InputBar : uint8_t {
    ReferencePoints,
    Transform,
    GridCopy,
    Circle,
    Line,
    Rectangle,
    CircleCopy,
    Drill,
    ContourCopy,
    Corner,
    ContourOffset,
    Spiral,
    Count,
};
inline constexpr size_t kInputBarCount = static_cast<size_t>(InputBar::Count);

// The occasions on which commands close bars other than their own. A
// command closes "the bars that close when X" (close_bars,
// editor/command_modes.h): those whose row names X, in the table's order.
enum class BarClosing : uint8_t {
    ToolChosen,       // a CAD or CAM toolbar tool chosen, a drawing tool started
    SelectModeStarts, // entering the select mode, before the selected object's bar opens
    SelectModeSet,    // the select mode set, after it: the line bar goes again
    NodeEditStarts,   // entering node editing
    SelectionStep,    // a selection on the canvas, a property bar opened from it
    ViewChanged,      // zoom, pan, view plane: the canvas drawn anew
    EditBarOpens,     // the radius and chamfer or the contour bar opens
    CopiesMade,       // a copy, contour or spiral bar's OK ran
    DrawingEnds,      // New or Open: the bars that work on the drawing before
    DrawingStarts,    // the next drawing shown: no bar shows an object of the one before
    BarOpensFromMenu, // a bar opened by its menu entry or toolbar button
    Count,
};

// A set of occasions, one bit each.
using BarClosings = uint16_t;
static_assert(static_cast<size_t>(BarClosing::Count) <= 16);

constexpr BarClosings closes_on(std::initializer_list<BarClosing> occasions)
{
    BarClosings set = 0;
    for (const BarClosing o : occasions)
        set = static_cast<BarClosings>(set | (1u << static_cast<unsigned>(o)));
    return set;
}

struct InputBarEntry {
    InputBar bar;
    const char* old_id; // the frame's name in the old window layout; the widget's object name
    // The shape whose objects and drawing tools the bar shows (its values,
    // its tool choice); none for a command's bar.
    std::optional<ShapeKind> shape = std::nullopt;
    // The occasions on which other commands close the bar.
    BarClosings closes = 0;

    constexpr bool closes_when(BarClosing occasion) const
    {
        return (closes & (1u << static_cast<unsigned>(occasion))) != 0;
    }
};

namespace input_bar_rows {
using enum BarClosing;
// A shape's bar shows one object or one drawing tool's values: every command
// that starts something else closes it.
inline constexpr BarClosings kShapeBar = closes_on({ToolChosen, SelectModeStarts, NodeEditStarts, SelectionStep,
                                                    ViewChanged, EditBarOpens, DrawingStarts, BarOpensFromMenu});
// A command's bar works on the drawing: a new drawing closes it, and so does
// another bar opened from the menu.
inline constexpr BarClosings kCommandBar = closes_on({DrawingEnds, BarOpensFromMenu});

// The bars in their order: bar, old id, the shape it shows, when it closes.
inline constexpr InputBarEntry kInputBars[] = {
    {InputBar::ReferencePoints, "Frame1", std::nullopt, closes_on({SelectModeSet, NodeEditStarts})},
    {InputBar::Transform, "Frame2", std::nullopt, closes_on({BarOpensFromMenu})},
    {InputBar::GridCopy, "Frame3", std::nullopt, kCommandBar | closes_on({CopiesMade})}, // "Nutzen XY"
    {InputBar::Circle, "Frame4", ShapeKind::Circle, kShapeBar},                          // circle and arc
    {InputBar::Line, "Frame5", ShapeKind::Line, kShapeBar | closes_on({SelectModeSet})},
    {InputBar::Rectangle, "Frame6", ShapeKind::Rect, kShapeBar},
    {InputBar::CircleCopy, "Frame7", std::nullopt, kCommandBar | closes_on({CopiesMade})},  // "Anordnung Kreis"
    {InputBar::Drill, "Frame8", ShapeKind::Drill, kShapeBar},                               // drill hole
    {InputBar::ContourCopy, "Frame9", std::nullopt, kCommandBar | closes_on({CopiesMade})}, // "auf Kontur"
    // "Radius oder Fase": on the object a selection or node editing changes.
    {InputBar::Corner, "Frame10", std::nullopt,
     kCommandBar | closes_on({SelectModeStarts, NodeEditStarts, SelectionStep, ViewChanged, EditBarOpens})},
    {InputBar::ContourOffset, "Frame12", std::nullopt, kCommandBar | closes_on({EditBarOpens, CopiesMade})}, // "Kontur"
    {InputBar::Spiral, "Frame13", std::nullopt, kCommandBar | closes_on({CopiesMade})}, // "Spirale"
};
} // namespace input_bar_rows
using input_bar_rows::kInputBars;

static_assert(std::size(kInputBars) == kInputBarCount);

} // namespace korvida
