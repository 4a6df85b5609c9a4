// The spiral bar's values and actions: the distance between turns, the
// allowance left at the rim, the direction and the tool of a milling spiral
// that fills the selected circle. The bar keeps the selected circle's state
// while it is open; OK makes the spiral and shows the circle's bar again.
#pragma once

#include "editor/command_layer.h"
#include "editor/spiral_bar_values.h"

namespace korvida {

// Each opening shows the first tool again.
void spiral_bar_opened(SpiralBarValues& v);

enum class SpiralBarResult {
    Ignored, // no current circle with its bar open: nothing happens
    Refused, // the values make no spiral: said why, the bar stays open
    Made,
};

// OK: the spiral for the current circle, then the circle's bar again.
SpiralBarResult apply_spiral_bar(CommandContext& c, const SpiralBarValues& v);
// X: the circle's bar again.
void close_spiral_bar(CommandContext& c);

} // namespace korvida
