// Fuzz target of the DXF reader: any bytes as a DXF file, imported into
// tables of its own. An accepted drawing must pass check_model; a refused one
// must leave the drawing as it was.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/dxf_reader.h"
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
    // Coarse chords keep huge curves quick; the arithmetic is the same.
    environment.arc_segment_length = [] { return 400000.0; };
    ScriptedUserPort port;
    UndoRing undo;
    MachineState machine;
    SelectionTree selections;
    ModelHooks hooks;
    ImportTarget target{drawing, pool, layers, document, state, environment, undo, machine, selections, hooks};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int result = import_dxf_text(text, QStringLiteral("fuzz.dxf"), 40.0, target, port);
    if (result == 0 && !check_model(drawing, pool).empty())
        std::abort();
    if (result != 0 && drawing.last_object_index != -1)
        std::abort();
    return 0;
}
