// Checks of the drawing model's invariants, used by tests after every command
// and by the file reader before it accepts a drawing.
#pragma once

#include <string>
#include <vector>

#include "model/drawing.h"
#include "model/vector_pool.h"

namespace korvida {

// The pool's invariants; one text per violation, empty when all hold.
std::vector<std::string> check_vector_pool(const VectorPool& pool);

// The drawing's invariants (and the pool's); empty when all hold.
std::vector<std::string> check_model(const DrawingModel& model, const VectorPool& pool);

} // namespace korvida
