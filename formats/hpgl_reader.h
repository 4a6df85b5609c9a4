// HPGL import: the pen-down paths of a plot file become contour objects whose
// tool is the pen they were drawn with. Straight moves (PA, PR, PU, PD), arcs
// (AA, AR) and circles (CI) are read; IP and SC scale. Coordinates stay in
// plotter units (times 1000); the file unit of the parameters sizes them.
#pragma once

#include <QString>
#include <string_view>

#include "formats/import_frame.h"
#include "platform/byte_string.h"
#include "platform/user_port.h"

namespace korvida {

// Replaces the target's drawing with the file's paths; returns 0. A file
// without a pen-down move leaves an empty, closed drawing. Progress goes to
// the port, and so does a message when moves outside the drawing's range were
// skipped. A file that is empty, binary (random bytes) or cannot be read, or
// not even half of whose commands are HPGL's (text of another kind), is
// refused with a message: -1, and the drawing stays as it was.
int import_hpgl(const QString& path, ImportTarget& target, UserPort& port);

// The reading itself, of text already in memory; `name` is the file the
// message names. 0 or -1 as above.
int import_hpgl_text(std::string_view text, ImportTarget& target, UserPort& port, const QString& name = QString());

} // namespace korvida
