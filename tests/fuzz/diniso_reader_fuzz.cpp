// Fuzz target of the DIN/ISO reader: any bytes as a program, imported into
// tables of its own with every unit mode. The drawing must pass check_model
// and be a DIN/ISO document.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/diniso_reader.h"
#include "tests/support/import_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvida;
    test::ImportRig rig;
    // Coarse chords keep huge arcs quick; the arithmetic is the same.
    rig.options.arc_segment_length = 40000.0;
    ImportTarget target = rig.target();
    DinIsoUnits units;
    if (size > 0) {
        units.scale_mode = data[0] % 5;
        units.speed_mode = (data[0] / 5) % 5;
        units.scale_factor = 0.5;
        units.speed_factor = 2.0;
    }
    // Small bounds: a run stays well inside the time limit per input.
    DinIsoLimits limits;
    limits.max_lines = 200'000;
    limits.max_points = 400'000;
    limits.max_object_entries = 5000;
    std::string text(reinterpret_cast<const char*>(data), size);
    import_din_iso_text(text, QStringLiteral("fuzz.iso"), units, target, rig.port, limits);
    if (!check_model(rig.owned.model, rig.owned.pool).empty() || !rig.owned.document.diniso_document)
        std::abort();
    return 0;
}
