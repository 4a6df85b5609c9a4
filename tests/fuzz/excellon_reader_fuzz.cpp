// Fuzz target of the Excellon reader: any bytes as a drill file, imported into
// tables of its own; the drawing must pass check_model and hold only tools
// 1..10.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/excellon_reader.h"
#include "model/check_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvida;
    DrawingModel drawing;
    VectorPool pool;
    ToolLayers layers;
    DocumentState document;
    ImportState state;
    ImportEnvironment environment;
    UndoRing undo;
    MachineState machine;
    SelectionTree selections;
    ModelHooks hooks;
    machine.file_unit_factor = size > 0 && (data[0] & 2) ? 0.04 : 1.0;
    ImportTarget target{drawing, pool, layers, document, state, environment, undo, machine, selections, hooks};
    import_excellon_text(std::string_view(reinterpret_cast<const char*>(data), size), target);
    if (!check_model(drawing, pool).empty())
        std::abort();
    for (int32_t p = 0; p <= drawing.last_object_index; ++p)
        if (drawing.object_at(p).tool < 1 || drawing.object_at(p).tool > 10)
            std::abort();
    return 0;
}
