// The cursor shapes the canvas shows; the commands and the tools choose one,
// the canvas widget maps it to the platform's cursor.
#pragma once

#include <cstdint>

namespace korvida {

// The size cursors point along the diagonals (NESW: lower left to upper
// right); the turn cursors show a turn at the frame corner they name.
enum class CanvasCursor : uint8_t {
    Default,
    Arrow,
    Cross,
    SizeAll,
    Magnify,
    SizeNESW,
    SizeNWSE,
    TurnLowerLeft,
    TurnLowerRight,
    TurnUpperRight,
    TurnUpperLeft,
};

} // namespace korvida
