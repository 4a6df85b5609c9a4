// Fuzz target of the HPGL reader: any bytes as a plot file, imported into
// tables of its own (with and without smoothing); the drawing must pass
// check_model and hold only tools 1..10.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/hpgl_reader.h"
#include "tests/support/import_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvida;
    test::ImportRig rig;
    const int32_t glatt = size > 0 && (data[0] & 1) ? 2 : 0;
    rig.options.hpgl_glatt = glatt;
    ImportTarget target = rig.target();
    import_hpgl_text(std::string_view(reinterpret_cast<const char*>(data), size), target, rig.port);
    if (!rig.sound())
        std::abort();
    return 0;
}
