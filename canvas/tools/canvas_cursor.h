// The cursor shapes the canvas shows; the commands and the tools choose one,
// the canvas widget maps it to the platform's cursor.
#pragma once

#include <cstdint>

namespace korvida {

// SizeNwse and SizeNesw: the diagonal size arrows of a rectangle's corners.
enum class CanvasCursor : uint8_t { Default, Arrow, Cross, SizeAll, Magnify, SizeNwse, SizeNesw };

} // namespace korvida
