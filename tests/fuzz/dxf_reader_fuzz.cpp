// Fuzz target of the DXF reader: any bytes as a DXF file, imported into
// tables of its own. An accepted drawing must pass check_model; a refused one
// must leave the drawing as it was.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/dxf_reader.h"
#include "tests/support/import_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvida;
    test::ImportRig rig;
    // Coarse chords keep huge curves quick; the arithmetic is the same.
    rig.options.arc_segment_length = 400000.0;
    ImportTarget target = rig.target();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int result = import_dxf_text(text, QStringLiteral("fuzz.dxf"), 40.0, target, rig.port);
    if (result == 0 && !check_model(rig.owned.model, rig.owned.pool).empty())
        std::abort();
    if (result != 0 && rig.owned.model.last_object_index != -1)
        std::abort();
    return 0;
}
