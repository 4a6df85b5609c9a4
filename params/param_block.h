// The parameter block: the stored form of the parameter dialog, written whole
// into the default parameter file and as a subset (tools, axis speeds and the
// drawing's coordinates) at the start of every drawing file.
//
// Reading is all-or-nothing: the block is parsed and checked first (text
// lengths and counts against the bytes that are there), and only a complete
// block replaces the stored values.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "params/machine_state.h"
#include "params/param_hooks.h"
#include "params/param_texts.h"
#include "platform/flags.h"

namespace korvida {

class ByteReader;

// Variants of the block.
inline constexpr bool kParamFullBlock = false;    // the default parameter file
inline constexpr bool kParamDrawingSubset = true; // inside a drawing file

// Layouts the reader understands: 1 current; 0 drawing files of version 0
// (9 fields per tool, no park position).
inline constexpr int32_t kParamLayoutCurrent = 1;
inline constexpr int32_t kParamLayoutOld = 0;

// The default parameter file's name in the program folder.
inline constexpr const char* kDefaultParamFile = "fraes_default.par";

// One block as read, before it replaces anything.
struct ParamBlock {
    ParamTexts param_texts;
    MacroTable macro_table;
    QStringList message_list;
    std::array<double, 3> drawing_offset {};
    std::array<double, 3> zero_point {};
    std::array<double, 8> ref_points {};
    std::array<double, 3> park_position {};
};

// Appends the block of the given variant.
void write_param_block(std::string& out, bool flag, const ParamStore& params, const MachineState& machine);

// Parses a block of the given variant and layout; false when it is cut short
// or holds impossible lengths (the reader then stands on a failed state).
bool parse_param_block(ByteReader& in, bool flag, int32_t layout, ParamBlock& block);

// Puts a parsed block in place, in the reader's order: the stored texts (the
// drawing subset only its four members; layout 0 keeps tool field 9), the
// I/O staging table rebuilt, update_param, process_param, verarbeite_makro;
// drawing offset and zero point, berechne_param_np; reference points; in
// layout 1 the park position. Without `follow_up` the block is only stored.
void apply_param_block(const ParamBlock& block, bool flag, int32_t layout, ParamStore& params, MachineState& machine,
                       ParamFollowUp* follow_up);

// parse_param_block, then apply_param_block when it succeeded.
bool read_param_block(ByteReader& in, bool flag, int32_t layout, ParamStore& params, MachineState& machine,
                      ParamFollowUp* follow_up);

// The default parameter file: the full block, layout 1. Writing goes to a
// temporary file that replaces the target only when complete; reading changes
// nothing unless the whole file is a valid block. Both return success.
bool write_param_file(const QString& path, const ParamStore& params, const MachineState& machine);
bool read_param_file(const QString& path, ParamStore& params, MachineState& machine, ParamFollowUp* follow_up);

} // namespace korvida
