// Reading a foreign file (or a drawing file) for the tool's commands: the
// reader picked by the file's extension as Open picks it, or by --format,
// with the values the program's dialogs would give (DXF unit, HPGL
// smoothing, file unit).
#pragma once

#include <QString>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "document/drawing_file.h"
#include "document/drawing_samples.h"
#include "formats/drawing_kinds.h"
#include "params/param_conversion.h"
#include "state/options.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {

struct ImportOptions {
    std::string format;                           // hpgl, excellon, dxf, diniso, fdt; empty: by extension
    DxfUnitChoice unit;                           // the DXF unit dialog's choice
    int32_t glatt = 0;                            // "Glättungsfaktor bei HPGL Dateien"
    QString file_unit = QStringLiteral("1/40mm"); // "Maßeinheit in Datei"
    // The DIN/ISO units as the window reads them without an options file;
    // --scale-mode and --speed-mode choose others.
    DinIsoUnits diniso = DinIsoUnits::from_options(built_in_options());
    // A number or a unit that did not read (told on stderr): the command
    // ends with the usage exit code.
    bool bad_number = false;
};

inline const char* const IMPORT_OPTIONS_USAGE =
    "[--format hpgl|excellon|dxf|diniso|fdt] [--unit UNIT] [--user N] [--glatt N] [--file-unit UNIT] "
    "[--scale-mode N] [--speed-mode N]";

// The DXF unit dialog's units by their texts, or by a short name; false for
// any other word (told on stderr).
inline bool take_dxf_unit(const std::string& word, DxfUnitChoice& unit)
{
    static const struct {
        const char* name;
        const char* unit_text;
    } kUnits[] = {
        {"inch", "Zoll"},     {"foot", "Fuß"},      {"m", "Meter"},
        {"cm", "Zentimeter"}, {"mm", "Millimeter"}, {"user", "Benutzerspezifisch"},
    };
    for (const auto& u : kUnits)
        if (word == u.name || word == u.unit_text) {
            unit.unit_text = QString::fromUtf8(u.unit_text);
            return true;
        }
    std::fprintf(stderr,
                 "korvida-tool: --unit: '%s' is no unit of the DXF unit dialog (Zoll, Fuß, Meter, Zentimeter, "
                 "Millimeter, Benutzerspezifisch; or inch, foot, m, cm, mm, user)\n",
                 word.c_str());
    return false;
}

// Takes the option at args[i] (and its value); false when it is none of them.
inline bool take_import_option(const Args& args, size_t& i, ImportOptions& o)
{
    const std::string& a = args[i];
    if (i + 1 >= args.size())
        return false;
    const QString value = QString::fromUtf8(args[i + 1]);
    if (a == "--format")
        o.format = args[i + 1];
    else if (a == "--unit")
        o.bad_number = !take_dxf_unit(args[i + 1], o.unit) || o.bad_number;
    else if (a == "--user")
        o.unit.user_value = value;
    else if (a == "--glatt" || a == "--scale-mode" || a == "--speed-mode") {
        const bool glatt = a == "--glatt";
        const auto n = whole_arg(a, args[i + 1], 0, glatt ? INT32_MAX : 3);
        o.bad_number = o.bad_number || !n;
        const auto v = static_cast<int32_t>(n.value_or(0));
        (glatt ? o.glatt : a == "--scale-mode" ? o.diniso.scale_mode : o.diniso.speed_mode) = v;
    } else if (a == "--file-unit")
        o.file_unit = value;
    else
        return false;
    ++i;
    return true;
}

// The reader Open takes for the file without a file type chosen before:
// the one its ending names, else the drawing file's. A file of any other
// ending (".txt") gets Open's verdict, not the guess of another reader.
inline std::string format_of(const QString& path)
{
    switch (file_type_for(path, kFilterDrawing)) {
    case kFilterHpgl:
    case kFilterHp:
        return "hpgl";
    case kFilterExcellon:
        return "excellon";
    case kFilterDxf:
        return "dxf";
    case kFilterDiniso:
        return "diniso";
    default:
        return "fdt";
    }
}

// Reads the file into the drawing; messages go to stderr. 0 when read.
inline int read_input_file(const QString& path, const ImportOptions& o, samples::OwnedDrawing& d)
{
    if (o.bad_number)
        return kUsageExit;
    const std::string format = o.format.empty() ? format_of(path) : o.format;
    if (const double f = file_unit_factor_of(o.file_unit); f != 0)
        d.machine.file_unit_factor = f;
    ImportState state;
    OptionValues options;
    options.hpgl_glatt = o.glatt;
    ImportEnvironment environment;
    environment.options = &options;
    ImportTarget target {d.model,     d.pool, d.tool_layers, d.document,   state,
                         environment, d.undo, d.machine,     d.selections, d.hooks};
    ScriptedUserPort port;
    int result = 0;
    if (format == "fdt") {
        result = load_drawing_file(path, d.targets(), port, ModelHooks {}, nullptr) ? 0 : -1;
    } else {
        // The reader and the rule for what counts as a drawing of its kind
        // are Open's.
        const struct {
            const char* format;
            int file_type;
        } kFormats[] = {
            {"hpgl", kFilterHpgl}, {"excellon", kFilterExcellon}, {"dxf", kFilterDxf}, {"diniso", kFilterDiniso}};
        const auto* kind =
            std::find_if(std::begin(kFormats), std::end(kFormats), [&](const auto& f) { return format == f.format; });
        if (kind == std::end(kFormats)) {
            std::fprintf(stderr, "unknown format '%s'\n", format.c_str());
            return 2;
        }
        DrawingReadChoices choices;
        choices.dxf_unit = o.unit;
        choices.diniso = o.diniso;
        result = read_drawing(kind->file_type, path, choices, target, port);
    }
    for (const auto& m : port.messages)
        std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
    return result == 0 ? 0 : 1;
}

} // namespace korvida::tool
