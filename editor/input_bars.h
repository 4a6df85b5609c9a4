// The input bars of the main window and the frame of the reference-point
// buttons: the one table of bars. A new bar adds its enumerator and its row
// here; everything else it brings (its values, its commands, its widget) it
// registers from its own files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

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

struct InputBarEntry {
    InputBar bar;
    const char* old_id; // the frame's name in the old window layout; the widget's object name
};

// The bars in their order: bar, old id.
inline constexpr InputBarEntry kInputBars[] = {
    {InputBar::ReferencePoints, "Frame1"},
    {InputBar::Transform, "Frame2"},
    {InputBar::GridCopy, "Frame3"}, // "Nutzen XY"
    {InputBar::Circle, "Frame4"},   // circle and arc
    {InputBar::Line, "Frame5"},
    {InputBar::Rectangle, "Frame6"},
    {InputBar::CircleCopy, "Frame7"},     // "Anordnung Kreis"
    {InputBar::Drill, "Frame8"},          // drill hole
    {InputBar::ContourCopy, "Frame9"},    // "auf Kontur"
    {InputBar::Corner, "Frame10"},        // "Radius oder Fase"
    {InputBar::ContourOffset, "Frame12"}, // "Kontur"
    {InputBar::Spiral, "Frame13"},        // "Spirale"
};
static_assert(std::size(kInputBars) == kInputBarCount);

} // namespace korvida
