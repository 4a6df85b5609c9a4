// Fuzz target of the HPGL reader: any bytes as a plot file, imported into
// tables of its own (with and without smoothing); the drawing must pass
// check_model and hold only tools 1..10.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/hpgl_reader.h"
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
    const int32_t glatt = size > 0 && (data[0] & 1) ? 2 : 0;
    environment.hpgl_glatt = [glatt] { return glatt; };
    ScriptedUserPort port;
    UndoRing undo;
    MachineState machine;
    SelectionTree selections;
    ModelHooks hooks;
    ImportTarget target{drawing, pool, layers, document, state, environment, undo, machine, selections, hooks};
    import_hpgl_text(std::string_view(reinterpret_cast<const char*>(data), size), target, port);
    if (!check_model(drawing, pool).empty())
        std::abort();
    for (int32_t p = 0; p <= drawing.last_object_index; ++p)
        if (drawing.object_at(p).tool < 1 || drawing.object_at(p).tool > 10)
            std::abort();
    return 0;
}
