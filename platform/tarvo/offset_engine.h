// The inner working of the contour-offset library: chains the segments,
// builds the raw offset path of each chain with its round joins and caps
// remembered as arcs, lets Clipper resolve the overlaps, and turns Clipper's
// loops back into straight and arc elements.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/tarvo/tarvo.h"

namespace korvida::tarvo_engine {

struct OffsetOutput {
    std::vector<OffsetResultPoint> points;
    std::vector<OffsetContourRange> ranges;
};

// Limits that keep a hostile input from running away: pocket rings, raw
// offset points made for the rings of one call (a pocket stops after the ring
// that passes it), and result elements of one call.
inline constexpr int32_t kMaxPocketRings = 10000;
inline constexpr size_t kMaxPocketWork = 20000000;
inline constexpr size_t kMaxResultElements = 4000000;

OffsetOutput run_offset(std::span<const OffsetSegment> segments, double distance, double pocket_step, uint8_t side);

} // namespace korvida::tarvo_engine
