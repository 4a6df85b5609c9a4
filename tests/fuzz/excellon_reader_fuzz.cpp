// Fuzz target of the Excellon reader: any bytes as a drill file, imported into
// tables of its own; the drawing must pass check_model and hold only tools
// 1..10.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/excellon_reader.h"
#include "tests/support/import_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvida;
    test::ImportRig rig;
    rig.owned.machine.file_unit_factor = size > 0 && (data[0] & 2) ? 0.04 : 1.0;
    ImportTarget target = rig.target();
    import_excellon_text(std::string_view(reinterpret_cast<const char*>(data), size), target, rig.port);
    if (!rig.sound())
        std::abort();
    return 0;
}
