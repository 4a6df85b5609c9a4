// The cursor shapes the canvas shows; the commands and the tools choose one,
// the canvas widget maps it to the platform's cursor.
#pragma once

#include <cstdint>

namespace korvida {

// The size arrows of grips and of the transform frame: diagonal (Nwse,
// Nesw), vertical (Ns), horizontal (We); UpArrow for an angle grip; the turn
// cursors show a turn at the frame corner they name.
enum class CanvasCursor : uint8_t {
    Default,
    Arrow,
    Cross,
    SizeAll,
    Magnify,
    SizeNwse,
    SizeNesw,
    SizeNs,
    SizeWe,
    UpArrow,
    TurnLowerLeft,
    TurnLowerRight,
    TurnUpperRight,
    TurnUpperLeft,
};

} // namespace korvida
