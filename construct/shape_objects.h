// The shape objects, one per kind; the table in shape_table.cpp lists them.
#pragma once

#include "construct/shape.h"

namespace korvida {

const Shape& drill_shape();
const Shape& circle_shape();
const Shape& line_shape();
const Shape& polyline_shape();
const Shape& rect_shape();

} // namespace korvida
