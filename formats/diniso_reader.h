// DIN/ISO G-code import: a program's tool path becomes a new drawing of
// kind-2 objects. Every run of rapid moves (G0) is one rapid-travel object,
// every run of cutting moves (G1, G2, G3) with one tool and one feed is one
// cutting object; arcs are flattened into chords. The drawing is then a
// DIN/ISO document: shown and run, not edited.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "formats/import_frame.h"
#include "platform/byte_string.h"
#include "platform/user_port.h"

namespace korvida {

struct OptionValues;

// The units of the options page "DIN-ISO": "Einheit" (length) and
// "Einheit Vorschub" (feed), each with its user factor.
struct DinIsoUnits {
    int32_t scale_mode = 1;    // 0 inch, 1 mm, 2 by G20/G21 (inch until G21), 3 user factor
    double scale_factor = 1.0; // user factor: one file unit in mm
    int32_t speed_mode = 1;    // 0 inch/min, 1 mm/min, 2 mm/s, 3 user factor
    double speed_factor = 1.0; // user factor: one feed unit in mm/s

    // The one place the window and `korvida-tool import` take the units
    // from: the options as loaded (their built-in values without a file).
    static DinIsoUnits from_options(const OptionValues& options);
    // File length unit to 1/40 mm at the start of a program.
    double length_factor() const;
    // File feed unit to 1/40 mm per second.
    double feed_factor() const;
};

// Bounds that keep any program finite. A program that reaches one is read up
// to there, and the user is told.
struct DinIsoLimits {
    // Lines carried out, subprogram repeats included.
    int64_t max_lines = 100'000'000;
    // Points of the whole drawing.
    int64_t max_points = 50'000'000;
    // Entries of one object, header included; a longer path goes on in a
    // new object that starts where the full one ends.
    int32_t max_object_entries = 1'000'001;
    // Not a bound: programs of at least this many bytes that call no
    // subprogram are read on worker threads (the same drawing).
    size_t threads_from_bytes = 1'000'000;
    // Not a bound either: program files of at least this many bytes that
    // call no subprogram are read in pieces of about piece_bytes (the first
    // few shorter) instead of being held whole (the same drawing).
    uint64_t pieces_from_bytes = 16'000'000;
    size_t piece_bytes = 2'000'000;
    // Not a bound: the stretches of whole lines of about this many bytes
    // that workers read ahead of the line being carried out.
    size_t batch_bytes = 64 * 1024;
};

// What one reading found beside the drawing.
struct DinIsoReport {
    int32_t skipped_moves = 0;    // targets outside the drawing area
    bool too_deep = false;        // subprograms nested deeper than 100
    bool too_long = false;        // a limit of DinIsoLimits was reached
    bool too_many_labels = false; // subprograms beyond the 101 the label table holds
    int overruled_unit_word = 0;  // 20 or 21: a G20 / G21 the options' forced unit overruled
    int64_t binary_lines = 0;     // lines of binary data, not read (random bytes after the program's start)
};

// Reads the file and replaces the target's drawing with its path; returns 0.
// A program without a move gives an empty DIN/ISO document. A file that is
// empty, binary (random bytes) or cannot be read, or text most of whose
// lines are no program lines (a letter, base64), is refused with a message
// after a look at its start: -1, and the drawing stays as it was. Further on,
// each line gets the same look: a line of binary data is passed over, and
// the user is told how many were. A reading cut short is reported through
// the port.
int import_din_iso(const QString& path, const DinIsoUnits& units, ImportTarget& target, UserPort& port,
                   const DinIsoLimits& limits = {});

// The reading of a program already in memory; shared by the entry above, the
// fuzz target and the benchmark. The text is cleaned in place.
DinIsoReport import_din_iso_text(std::string& text, const QString& name, const DinIsoUnits& units, ImportTarget& target,
                                 UserPort& port, const DinIsoLimits& limits = {});

} // namespace korvida
