// How much of the drawing's raw stream a save holds at once.
#pragma once

#include <cstddef>

#include "document/drawing_file.h"

namespace korvida {

// The most bytes of raw stream written between two hand-overs to the
// packer: what a save holds of the stream besides the packed chunks.
size_t largest_stream_piece(const DrawingTargets& src);

} // namespace korvida
