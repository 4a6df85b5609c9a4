// The default parameter file a fresh installation writes with "Save as
// Default": the parameter window's built-in values, without a window. The
// developer tool writes it for a new program folder, and tests of the main
// window start from it.
#pragma once

#include <QString>

namespace korvida {

struct ParamStore;

// Writes the built-in values to `path`; false when the file cannot be written.
bool write_builtin_default_params(const QString& path);

// The same values into a store: the parameters a drawing saved right after a
// first start carries (tool texts, tool colours and all).
void fill_builtin_default_params(ParamStore& store);

} // namespace korvida
