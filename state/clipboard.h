// The editor's clipboard of object copies. Each entry owns its points, lead
// arcs and shape record in plain memory, not in the vector pool, so that no
// reset of the pool (New, Open, a reader that gives up) can leave it naming
// chains of another drawing; New and Open empty it all the same.
#pragma once

#include <cstdint>
#include <vector>

#include "model/records.h"

namespace korvida {

struct ClipboardEntry {
    DrawObject object;              // the record as copied, selected flag included
    std::vector<PathVector> points; // header entry first
    std::vector<PathVector> lead_in;
    std::vector<PathVector> lead_out;
    CircleShape circle; // kind 3
    RectShape rect;     // kind 7
};

} // namespace korvida
