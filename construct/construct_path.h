// What the shapes' paths share: the tool byte of a construct, and the
// sampling of circles, arcs and ellipses into chords.
#pragma once

#include <cstdint>
#include <vector>

#include "model/records.h"

namespace korvida {

// Chord length used when the option's value cannot make a chord step (zero,
// negative or not a number): the options' default of 0.1 mm.
inline constexpr double kDefaultArcSegmentLength = 4000.0;
// Most chords one arc is sampled into. A full circle of 0.5 m radius at
// 0.01 mm chords needs about 315 000; beyond this the step grows instead.
inline constexpr int32_t kMaxArcChords = 1 << 20;

// A construct's tool kept within 1..10, as the object's tool byte holds it.
uint8_t construct_tool(int32_t tool);

// What turning a circle construct into its path changed in the construct:
// a negative radius makes the shape mirrored, the record is rewritten to the
// same shape with positive radii and normalised angles.
struct CirclePathResult {
    std::vector<PathVector> list; // header, then points from angle B down to A
    bool mirrored = false;        // the record's angles or direction changed
};

// Samples the circle, arc or ellipse of `shape` into chords of about
// `segment_length` model units, from its end angle back to its start angle
// (clockwise in the model). Normalises `shape` when a radius is negative.
// Radii must be non-zero (the shape is not empty).
CirclePathResult circle_vectors(CircleShape& shape, double segment_length);

// x raised by 360 for as long as it is below 0 (without a step per turn for
// values many turns below).
double raise_to_positive_turn(double degrees);

} // namespace korvida
