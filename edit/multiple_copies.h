// Multiple copies of the selection in one undo step: a grid of columns and
// rows, places on a circle, or places along another object of the drawing
// (the guide). The copies are moved, never turned, become the new selection
// and carry no radius compensation; circles and rectangles get shape records
// of their own. The clipboard afterwards holds the objects that were copied.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "edit/selection_edits.h"

namespace korvida {

// The arrangements, numbered as the copy command's mode.
enum class CopyArrangement : uint8_t { Grid = 0, Circle = 1, Guide = 2 };

// The most places (grid columns × rows, circle or guide places) one command
// makes: typed counts would otherwise let one OK ask for more copies than
// memory holds.
inline constexpr int64_t kMaxCopyPlaces = 1000;
// The largest angle, in degrees, that the circle takes: beyond it a double
// no longer tells one degree from the next.
inline constexpr double kMaxCopyAngle = 1e6;

// The typed values, lengths already in model units. Counts of 0 or less
// make no copies.
struct MultipleCopies {
    CopyArrangement mode = CopyArrangement::Grid;
    int64_t columns = 1; // grid
    int64_t rows = 1;
    int32_t pitch_x = 0;
    int32_t pitch_y = 0;
    int64_t places = 1;         // circle and guide
    double step = 0;            // circle, degrees; 0 takes the raised start angle
    double start_angle = 0;     // degrees, clockwise from +x
    double end_angle = 360;     // only raises the start angle above it
    int32_t radius = 0;         // circle
    int32_t guide_position = 0; // guide: its position in the drawing order
    int32_t spacing = 0;        // guide: the distance along it, never negative
};

// The start angle raised by whole turns until it lies above the end angle
// (unchanged when it already does): 0 and 360 give 720.
double raised_start_angle(double start, double end);

// Where a place lies from the target, in model units: whole numbers but on
// the circle, whose copies round each point on its own.
struct PlaceShift {
    double x = 0;
    double y = 0;
};

// The places in the order the copies are made; empty for counts of 0 or
// less. `guide` is the guide's chain (header first) in the guide mode. The
// caller has checked the counts against kMaxCopyPlaces.
std::vector<PlaceShift> copy_places(const MultipleCopies& copies, const std::vector<PathVector>& guide);

// The length of a guide's chain (header first) in whole model units, the
// running sum rounded after every segment.
double guide_length(const std::vector<PathVector>& chain);

// Copies the selection (as "Kopieren" does) and appends the copies: the
// centre of the selection's joint box goes onto target + each place. Records
// the undo step "Objekt einfügen" also when nothing is selected or the
// counts make no copies. Empty result: done; otherwise the refusal's message
// (too many places, an angle beyond kMaxCopyAngle, a negative spacing, a
// guide that is not in the drawing, a copy outside the model range), and
// the drawing, the clipboard and the undo ring are as they were.
QString insert_multiple_copies(SelectionEditContext& ctx, const MultipleCopies& copies, IntPoint target);

} // namespace korvida
