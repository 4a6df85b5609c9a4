// The default parameter file a fresh installation writes with "Save as
// Default": the parameter window's built-in values, without a window. The
// developer tool writes it for a new program folder, and tests of the main
// window start from it.
#pragma once

#include <QString>
#include <cstdint>

namespace korvida {

struct ParamStore;
struct MachineState;
struct ParamBlock;

// Writes the built-in values to `path`; false when the file cannot be written.
bool write_builtin_default_params(const QString& path);

// The same values into a store: the parameters a drawing saved right after a
// first start carries (tool texts, tool colours and all).
void fill_builtin_default_params(ParamStore& store);

// The machine state of the built-in values, as the parameter window converts
// them (switch and signal levels included).
MachineState builtin_default_machine();

// A parameter file read as the parameter window reads it, converted into the
// machine state (switch and signal levels, speeds, tools). False, with the
// built-in values left in both, when the file is missing or unreadable.
bool read_params_converted(const QString& path, ParamStore& store, MachineState& machine);

// The built-in values with a drawing's own parameters (tools, speeds, offset,
// zero and reference points) taken as opening the drawing takes them, then
// converted: what the program mills the drawing with on its built-in values.
// `layout` is the drawing file's version. False, with the conversion's
// message in `why`, when the drawing's values do not convert; the built-in
// values are in `machine` then.
bool builtin_params_with_drawing(const ParamBlock& block, int32_t layout, ParamStore& store, MachineState& machine,
                                 QString* why);

} // namespace korvida
