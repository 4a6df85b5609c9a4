// Excellon import: every line of a drill file that gives an X or a Y
// coordinate becomes a drill hole with the tool of the last T word. Whole
// numbers are file units (the file unit of the parameters sizes them), with
// leading or trailing zeros as the header says or as the first coordinates
// show; numbers with a decimal point are millimetres or inches where the file
// says which (METRIC, INCH, M71, M72), file units otherwise.
#pragma once

#include <QString>
#include <string_view>

#include "formats/import_frame.h"
#include "platform/byte_string.h"
#include "platform/user_port.h"

namespace korvida {

// How whole numbers are written: 1 = five digits with their trailing zeros
// left out (leading zeros kept), 2 = as written.
enum class DrillZeroFormat { TrailingOmitted = 1, AsWritten = 2 };

// The zero format of a drill file: from its header ("METRIC,LZ", "INCH,TZ")
// where it says, else guessed from the first coordinate that ends or starts
// with "0" (numbers of zeros alone decide nothing); as written when nothing
// decides. With leading zeros kept, a whole number is read as having all
// its digits (five unless the header gives a format such as 2:4; a sign is
// no digit).
DrillZeroFormat drill_zero_format(std::string_view text);

// Replaces the target's drawing with the file's holes; returns 0. A drill
// file without coordinates leaves an empty, closed drawing; an empty file is
// refused as below. Holes with a
// coordinate beyond the drawing's range or one that is no plain number
// (1e308, NaN, inf, 0x1F) are skipped, and the port tells the user how many.
// A file not even half of whose lines are a drill file's (another format,
// random bytes) is refused with a message: -1, and the drawing stays as it
// was.
int import_excellon(const QString& path, ImportTarget& target, UserPort& port);
int import_excellon_text(std::string_view text, ImportTarget& target, UserPort& port, const QString& name = QString());

} // namespace korvida
