// The user options: the public values of the options window `frmOption`, the
// program-wide arc resolution, and their options file (sections HPGL,
// DIN-ISO, Fangraster, Kreisauflösung, Antasten, intern). The dialog binds to
// `OptionFields`; the rest of the program reads the program's `OptionValues`.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/flags.h"
#include "platform/private_profile.h"

namespace korvida {

struct OptionValues {
    int32_t hpgl_glatt = 0;          // HPGL smoothing threshold, 1/40 mm; 0 = off
    bool ignore_speed = false;       // feeds of DIN/ISO files are ignored
    int32_t grid_size = 0;           // snap grid spacing, model units
    int32_t speed_mode = 0;          // DIN/ISO feed unit: 0 inch/min, 1 mm/min, 2 mm/s, 3 user factor
    double speed_factor = 0.0;       // user factor to mm/s
    int32_t scale_mode = 0;          // DIN/ISO length unit: 0 inch, 1 mm, 2 by G20/G21, 3 user factor
    double scale_factor = 0.0;       // one file unit in mm
    int32_t fraes_form_posx = 0;     // milling window's left, twips
    int32_t fraes_form_posy = 0;     // milling window's top, twips
    int32_t manager_posx = 0;        // splitter x, main-window pixels
    double arc_segment_length = 0.0; // straight piece of a broken arc, model units
    // The probing window's offset fields (mm, as typed); it binds to these.
    QString versatz_x;
    QString versatz_y;
};

// What the options window shows: its five number fields, the check box and
// the two groups of option buttons (index of the selected one, -1 none).
struct OptionFields {
    QString hpgl_smoothing;        // "Glättungsfaktor bei HPGL Dateien"
    QString grid_spacing_mm;       // "Abstand der Fangpunkte"
    QString arc_segment;           // "Segmentlänge", 1/100 mm
    QString feed_factor;           // feed factor of DIN/ISO files
    QString length_factor;         // length factor of DIN/ISO files
    bool ignore_file_feed = false; // "Geschwindigkeit in Datei ignorieren"
    int feed_unit = 1;             // 0 inch/min, 1 mm/min, 2 mm/s, 3 user factor
    int length_unit = 1;           // 0 inch, 1 mm, 2 the program's G20/G21, 3 user factor
};

// LoadOptions without the windows: reads every key (missing, unreadable or
// geometry-breaking values give the default), fills the values and the
// fields. The caller moves the splitter to manager_posx.
void load_options(const PrivateProfile& file, OptionValues& values, OptionFields& fields);

// The values the program runs with while no options file holds any: what
// load_options makes of an empty file. The tools read files with them.
OptionValues built_in_options();

// The first step of SaveOptions: takes the fields into the values. A grid
// spacing, segment length or user unit factor of 0 or less, or one too large
// for the model's units, and a smoothing beyond 32 bits are refused: the
// values stay as they were and the message to show comes back.
std::optional<QString> take_option_fields(const OptionFields& fields, OptionValues& values);

// Writes every key of the values into the file's text, in the program's order.
void write_options(const OptionValues& values, PrivateProfile& file);

// The checks of the number fields on every change of their text.
enum class PointRule {
    ToComma, // the grid field: "." becomes the decimal comma
    Drop,    // the other fields: "." is deleted
};
struct FieldCheck {
    QString text;        // what the field shows now
    bool beep = false;   // the typed text was refused
    bool select = false; // the text is "0": select it so typing replaces it
};
// last_accepted is the field's last accepted text; it is updated.
FieldCheck check_option_field(const QString& typed, PointRule rule, QString& last_accepted);
// A field left holding only "-" becomes "0".
QString finish_option_field(const QString& text);

} // namespace korvida
