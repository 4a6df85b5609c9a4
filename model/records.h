// The plain records of the drawing: points, path vectors, drawing objects and
// the construction parameters of circles and rectangles. All lengths are
// 32-bit model units (1 mm = 40000 units).
#pragma once

#include <cstdint>

#include "model/units.h"
#include "platform/flags.h"

namespace korvida {

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend constexpr bool operator==(const IntPoint&, const IntPoint&) = default;
};

// Codes of a PathVector.
enum PathCode : int32_t {
    CODE_FREE = 0,
    CODE_FIRST = 1,        // first point of a path
    CODE_FOLLOWING = 2,    // following point
    CODE_DRILL_SECOND = 3, // second point of a drill hole
    CODE_HEADER = 4,       // chain header; x holds the owning object's tool
};

// One slot of the vector pool (16 bytes in the drawing file).
struct PathVector {
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    friend constexpr bool operator==(const PathVector&, const PathVector&) = default;
};

// One cell of an object's radius-compensation directory (the chain at
// offset_chain): laid out as a PathVector with code 0, x = head slot of one
// compensated contour's point chain (points only, no header), y = its number
// of points, z 0.
struct CompensatedContourEntry {
    int32_t contour_chain = 0;
    int32_t point_count = 0;

    PathVector to_cell() const { return PathVector {0, contour_chain, point_count, 0}; }
    static CompensatedContourEntry from_cell(const PathVector& v) { return {v.x, v.y}; }
};

// Object kinds. 6 is not used.
enum ObjectKind : uint8_t {
    KIND_CONTOUR = 0,
    KIND_DRILL = 1,
    KIND_DINISO = 2,
    KIND_CIRCLE = 3,
    KIND_LINE = 4,
    KIND_POLYLINE = 5,
    KIND_RECT = 7,
};

// Radius compensation of an object.
enum RadiusComp : uint8_t {
    COMP_NONE = 0,    // "Keine"
    COMP_INSIDE = 1,  // "Innen (links)"
    COMP_OUTSIDE = 2, // "Aussen (rechts)"
};

// One drawing object; the fields in the order the drawing file stores them.
struct DrawObject {
    int32_t number = 0;
    int32_t vector_chain = 0;
    int32_t vector_count = 0;
    uint8_t tool = 1;
    double feed = 0.0; // 1/40 mm per second; 0 = the tool's feed; -1 = rapid (DIN/ISO)
    ByteFlag closed;
    ByteFlag selected;
    ByteFlag active;
    ByteFlag rapid;
    int32_t min_x = 0;
    int32_t max_x = 0;
    int32_t min_y = 0;
    int32_t max_y = 0;
    int32_t min_z = 0;
    int32_t max_z = 0;
    PathVector first_vector;
    PathVector last_vector;
    ByteFlag lead_in_on;
    ByteFlag lead_out_on;
    int32_t lead_in_chain = 0;
    int32_t lead_out_chain = 0;
    int32_t lead_in_count = 0;
    int32_t lead_out_count = 0;
    uint8_t kind = KIND_CONTOUR;
    ByteFlag marked;
    int32_t shape_index = 0;
    int32_t reserved = 0;
    // Fields 28..31 are missing from records of file version 0.
    int32_t offset_count = 0;
    int32_t offset_chain = 0;
    uint8_t radius_comp = COMP_NONE;
    ByteFlag offsets_valid;
};

// Construction parameters of a kind-3 object (circle, arc or ellipse).
struct CircleShape {
    IntPoint centre;
    IntPoint reserved_point;
    int32_t radius_a = 0;     // semi-axis along x
    int32_t radius_b = 0;     // semi-axis along y
    double start_angle = 0.0; // degrees, counter-clockwise from +x
    double end_angle = 0.0;
    Flag16 clockwise; // -1 = the arc runs clockwise ("UZS")
    int16_t tool = 0;
    Flag16 edit_flag;
};

// Construction parameters of a kind-7 object (rectangle).
struct RectShape {
    IntPoint corner1;
    IntPoint corner2;
    int16_t tool = 0;
    Flag16 edit_flag;
};

} // namespace korvida
